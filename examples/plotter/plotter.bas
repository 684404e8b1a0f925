' A plotter of functions on the 640 x 480 screen: the graph lives in a
' viewport with its own window of coordinates, its axes carry ticks and
' printed labels, the places where the curve crosses the x axis are ringed
' in yellow and its peaks in red. Keys 1 to 3 choose a function, Esc ends.
DEFINT A-Z
DECLARE FUNCTION F! (Which, X!)
DECLARE SUB Plot (Which)
DECLARE SUB Axes ()
DECLARE SUB LabelAt (X!, Y!, Text$, Below)

' The viewport on the screen, in pixels.
CONST VLEFT = 96, VTOP = 48, VRIGHT = 591, VBOTTOM = 399
DIM SHARED Title$(1 TO 3), XMin!(1 TO 3), XMax!(1 TO 3), YMin!(1 TO 3), YMax!(1 TO 3)
DIM SHARED XLo!, XHi!, YLo!, YHi!

' Each function: its name and the part of the plane to show.
DATA "Y = SIN(X)", -6.5, 6.5, -1.5, 1.5
DATA "Y = X^3 / 10 - X", -5, 5, -4, 4
DATA "Y = EXP(-X / 4) * COS(2 * X)", 0, 10, -1.2, 1.2
FOR I = 1 TO 3
  READ Title$(I), XMin!(I), XMax!(I), YMin!(I), YMax!(I)
NEXT I

SCREEN 12
Plot 1
DO
  K$ = INPUT$(1)
  SELECT CASE K$
    CASE "1" TO "3": Plot VAL(K$)
    CASE CHR$(27): EXIT DO
  END SELECT
LOOP
VIEW
WINDOW
LOCATE 30, 1: PRINT "PLOTTER ENDED"; SPACE$(30);
END

FUNCTION F! (Which, X!)
  SELECT CASE Which
    CASE 1: F! = SIN(X!)
    CASE 2: F! = X! ^ 3 / 10 - X!
    CASE ELSE: F! = EXP(-X! / 4) * COS(2 * X!)
  END SELECT
END FUNCTION

SUB Plot (Which)
  XLo! = XMin!(Which): XHi! = XMax!(Which)
  YLo! = YMin!(Which): YHi! = YMax!(Which)
  VIEW
  WINDOW
  CLS
  LOCATE 1, 1: PRINT Title$(Which);
  VIEW (VLEFT, VTOP)-(VRIGHT, VBOTTOM), 0, 15
  WINDOW (XLo!, YLo!)-(XHi!, YHi!)
  Axes

  ' One point per pixel column, joined by lines. A sign change between two
  ' columns is a crossing of the x axis; a column higher than both its
  ' neighbours is a peak.
  Steps = VRIGHT - VLEFT
  Crossings = 0
  Peaks = 0
  FOR I = 0 TO Steps
    X! = XLo! + (XHi! - XLo!) * I / Steps
    Y! = F!(Which, X!)
    IF I = 0 THEN
      PSET (X!, Y!), 10
    ELSE
      LINE -(X!, Y!), 10
      IF (Y! >= 0) <> (LastY! >= 0) THEN
        Zero! = LastX! - LastY! * (X! - LastX!) / (Y! - LastY!)
        CIRCLE (Zero!, 0), (XHi! - XLo!) / 80, 14
        Crossings = Crossings + 1
      END IF
      IF I > 1 AND LastY! > Y! AND LastY! > BeforeY! THEN
        CIRCLE (LastX!, LastY!), (XHi! - XLo!) / 60, 12
        Peaks = Peaks + 1
        IF Peaks = 1 THEN PeakX! = LastX!: PeakY! = LastY!
      END IF
    END IF
    BeforeY! = LastY!
    LastX! = X!: LastY! = Y!
  NEXT I

  LOCATE 27, 1
  PRINT "CROSSINGS OF THE X AXIS:"; Crossings; " PEAKS:"; Peaks
  IF Peaks > 0 THEN PRINT USING "FIRST PEAK AT X = ##.## Y = ##.##"; PeakX!; PeakY!
  LOCATE 30, 1: PRINT "KEYS 1-3 CHOOSE A FUNCTION, ESC ENDS";
END SUB

SUB Axes
  ' The axes where they fall inside the window, else along its edges, with
  ' a tick at every whole number.
  AxisY! = 0: IF AxisY! < YLo! OR AxisY! > YHi! THEN AxisY! = YLo!
  AxisX! = 0: IF AxisX! < XLo! OR AxisX! > XHi! THEN AxisX! = XLo!
  LINE (XLo!, AxisY!)-(XHi!, AxisY!), 7
  LINE (AxisX!, YLo!)-(AxisX!, YHi!), 7
  TickX! = (YHi! - YLo!) / 60
  TickY! = (XHi! - XLo!) / 90
  FOR T = INT(XLo!) TO INT(XHi!)
    LINE (T, AxisY! - TickX!)-(T, AxisY! + TickX!), 7
  NEXT T
  FOR T = INT(YLo!) TO INT(YHi!)
    LINE (AxisX! - TickY!, T)-(AxisX! + TickY!, T), 7
  NEXT T
  ' Labels: the x range under the bottom edge, the y range left of the
  ' left edge.
  LabelAt XLo!, YLo!, LTRIM$(STR$(XLo!)), -1
  LabelAt XLo! + (XHi! - XLo!) / 2, YLo!, "X", -1
  LabelAt XHi!, YLo!, LTRIM$(STR$(XHi!)), -1
  LabelAt XLo!, YLo!, LTRIM$(STR$(YLo!)), 0
  LabelAt XLo!, (YLo! + YHi!) / 2, LTRIM$(STR$((YLo! + YHi!) / 2)), 0
  LabelAt XLo!, YHi!, LTRIM$(STR$(YHi!)), 0
END SUB

SUB LabelAt (X!, Y!, Text$, Below)
  ' A label beside a point of the window: centred under it, or to the left
  ' of it. PMAP gives the point's pixel inside the viewport; text cells are
  ' 8 x 16 pixels.
  Column = (VLEFT + PMAP(X!, 0)) \ 8 + 1
  Row = (VTOP + PMAP(Y!, 1)) \ 16 + 1
  IF Below THEN
    Row = Row + 1
    Column = Column - LEN(Text$) \ 2
  ELSE
    Column = Column - LEN(Text$) - 1
  END IF
  IF Column < 1 THEN Column = 1
  LOCATE Row, Column: PRINT Text$;
END SUB
