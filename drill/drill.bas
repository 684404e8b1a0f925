TITLE "Vandrelle"
' Cylinder addition over model eye: a retinoscopy drill for trainees.
FontSize = 25
FontSize = 20
' The drill's screen: 1060 x 600 pixels, 32 bits a pixel.
ScreenHandle& = NEWIMAGE(1060, 600, 32)
SCREEN ScreenHandle&
' An italic monospace TrueType font from the system's font folder; when
' it cannot be loaded, FONT reports an invalid handle.
FontPath$ = ENVIRON$("SYSTEMROOT") + "\fonts\lucon.ttf"



FontHandle& = LOADFONT(FontPath$, FontSize, "MONOSPACE")
FontHandle& = LOADFONT(FontPath$, FontSize, "MONOSPACE, italic")





FONT FontHandle&


WINDOWMOVE CENTER
MOUSEHIDE

RANDOMIZE TIMER
PI = 3.141593
' Every other variable of the drill is SINGLE.
DEFSNG A-Z
CLS
LOCATE 7, 25: PRINT "Cylinder addition over model eye"
LOCATE 10, 34: PRINT "by Tormelin"
LOCATE 13, 36: PRINT "12/24/1999"
LOCATE 23, 27: PRINT "Press any key to continue..."
KeyPressed$ = INPUT$(1)
CLS
LOCATE 6, 25: PRINT "Set the model eye as emmetropia"
LOCATE 10, 25: PRINT "Prepare Cylindrical Trial Lenses"
LOCATE 13, 27: PRINT "-1D to -6D   and  +1D to +6D"
LOCATE 23, 11: PRINT "Press <Esc> to terminate...       Any other key to continue..."
KeyPressed$ = INPUT$(1)

IF KeyPressed$ = CHR$(27) THEN
    CLS
    LOCATE 7, 25: PRINT "Cylinder addition over model eye"
    LOCATE 10, 34: PRINT "by Tormelin"
    LOCATE 13, 36: PRINT "12/24/1999"
    LOCATE 21, 38: PRINT "Bye..."
    KeyPressed$ = INPUT$(1)
    CLS
    END
END IF



CLS
NextExercise:
' The two lenses placed over the model eye, drawn at random: a power of
' 1 to 6 dioptres of either sign and an axis of 0 to 175 degrees in steps
' of 5. The drill works with neutralising values: a lens shown as -2.00 D
' needs +2.00 D to neutralise it.




Sphere1 = 0
' The first lens.


Cyl1 = INT(RND * 6 + 1)
IF RND > .5 THEN Cyl1 = -Cyl1
ShownPower1 = -Cyl1
Axis1 = INT(RND * 36) * 5
ShownAxis1 = Axis1
' A minus cylinder becomes a sphere plus a cylinder at the other axis.
IF Cyl1 < 0 THEN
    Sphere1 = Sphere1 + Cyl1
    Cyl1 = -Cyl1
    Axis1 = (Axis1 + 90) MOD 180
END IF

Sphere2 = 0
' The second lens.


Cyl2 = INT(RND * 6 + 1)
IF RND > .5 THEN Cyl2 = -Cyl2
ShownPower2 = -Cyl2
Axis2 = INT(RND * 36) * 5
ShownAxis2 = Axis2

IF Cyl2 < 0 THEN
    Sphere2 = Sphere2 + Cyl2
    Cyl2 = -Cyl2
    Axis2 = (Axis2 + 90) MOD 180
END IF
' The weaker cylinder first (the lenses shown keep the order drawn).
IF Cyl1 > Cyl2 THEN
    SWAP Sphere1, Sphere2
    SWAP Cyl1, Cyl2
    SWAP Axis1, Axis2
END IF
' Obliquely crossed cylinders: the resulting sphere, cylinder and axis.
IF Cyl1 = 0 THEN
    IF Cyl2 = 0 THEN
        ResultSphere = Sphere1 + Sphere2
        ResultCyl = 0
        ResultAxis = 0
    ELSE
        ResultSphere = Sphere1 + Sphere2
        ResultCyl = Cyl2
        ResultAxis = Axis2
    END IF
ELSE
    AxisDiff = (Axis2 - Axis1) MOD 180
    Rotation = ATN(Cyl2 * SIN(2 * AxisDiff * PI / 180) / (Cyl1 + Cyl2 * COS(2 * AxisDiff * PI / 180))) / 2 * 180 / PI
    ResultSphere = Cyl1 * SIN(Rotation * PI / 180) ^ 2 + Cyl2 * SIN((AxisDiff - Rotation) * PI / 180) ^ 2
    ResultCyl = Cyl1 + Cyl2 - 2 * ResultSphere
    ResultAxis = (Axis1 + Rotation + 180) MOD 180
    IF INT(ABS(ResultCyl * 1000)) = 0 THEN ResultAxis = 0
    ResultSphere = Sphere1 + Sphere2 + ResultSphere
END IF
' The reading along the second principal meridian.
NegCyl = -ResultCyl
SecondMeridian = (ResultAxis + 90) MOD 180
IF INT(ABS(NegCyl * 1000)) = 0 THEN SecondMeridian = 0
SecondPower = ResultSphere + ResultCyl
CLS
PRINT: PRINT: PRINT: PRINT: PRINT
PRINT USING "     The 1st cylinder over model eye is          ##.## D    axis  ### degree"; ShownPower1; ShownAxis1
PRINT: PRINT
PRINT USING "     The 2nd cylinder over model eye is          ##.## D    axis  ### degree"; ShownPower2; ShownAxis2
PRINT: PRINT: PRINT
LOCATE 24, 1: PRINT "     Press any key for the answer..."
KeyPressed$ = INPUT$(1)
' The answer: the lenses again, and the reading along both principal
' meridians.
CLS
PRINT: PRINT: PRINT: PRINT: PRINT
PRINT USING "     The 1st cylinder over model eye is          ##.## D    axis  ### degree"; ShownPower1; ShownAxis1
PRINT: PRINT
PRINT USING "     The 2nd cylinder over model eye is          ##.## D    axis  ### degree"; ShownPower2; ShownAxis2
PRINT: PRINT: PRINT



PRINT USING "     The retinoscopic reading is                ###.## D   along  ### degree"; ResultSphere; ResultAxis
PRINT
PRINT USING "                                                ###.## D   along  ### degree"; SecondPower; SecondMeridian
LOCATE 24, 1: PRINT "     Press <Esc> to terminate...       Any other key to continue..."
KeyPressed$ = INPUT$(1)
IF KeyPressed$ = CHR$(27) THEN
    CLS
    LOCATE 7, 25: PRINT "Cylinder addition over model eye"
    LOCATE 10, 34: PRINT "by Tormelin"
    LOCATE 13, 36: PRINT "12/24/1999"
    LOCATE 21, 38: PRINT "Bye..."
    KeyPressed$ = INPUT$(1)
    CLS
    END
END IF
CLS: GOTO NextExercise
