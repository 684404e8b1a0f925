' Cannon: three rounds of artillery on the 640 x 480 screen. A hill stands
' between the cannon and a house; type an angle and a speed, watch the shell
' fly with the wind, and hit the house in as few shots as you can. The best
' five scores are kept in the sequential file cannon.hi.
DEFINT A-Z
DECLARE SUB DrawField ()
DECLARE SUB Shoot (Angle, Speed, Result, Landed)
DECLARE SUB Explode (X, Y, Big)
  ' Rings of fire and a rumble; the scorched rings stay.
DECLARE SUB Status (Text$)
DECLARE SUB LoadScores ()
DECLARE SUB SaveScores ()
DECLARE SUB ShowScores (Mark)

CONST GROUND = 440, HILLCOLOUR = 6, HOUSECOLOUR = 12
CONST ROUNDS = 3, SHOTS = 5, MAXSCORES = 5
CONST HIT = 1, TOOSHORT = 2, TOOLONG = 3, LOST = 4
CONST PI = 3.141593

DIM SHARED HouseX, HillX, HillHeight, Wind!
DIM SHARED HiName$(1 TO MAXSCORES + 1), HiScore(1 TO MAXSCORES + 1), HiCount

RANDOMIZE TIMER
SCREEN 12
Total = 0
FOR Round = 1 TO ROUNDS
  HouseX = 360 + INT(RND * 240)
  HillX = 160 + INT(RND * 120)
  HillHeight = 40 + INT(RND * 80)
  Wind! = INT(RND * 11) - 5
  DrawField
  Points = 0
  FOR Shot = 1 TO SHOTS
    LOCATE 1, 1
    PRINT USING "ROUND # OF #   SHOT # OF #   WIND ##   SCORE ###"; Round; ROUNDS; Shot; SHOTS; Wind!; Total
    LOCATE 2, 1: PRINT SPACE$(79);
    LOCATE 2, 1: INPUT "ANGLE (1-89), SPEED (10-100)"; Angle, Speed
    IF Angle < 1 OR Angle > 89 OR Speed < 10 OR Speed > 100 THEN
      Status "THE CANNON CANNOT DO THAT"
      Shot = Shot - 1
    ELSE
      Shoot Angle, Speed, Result, Landed
      SELECT CASE Result
        CASE HIT
          Points = 100 - 20 * (Shot - 1)
          Status "A HIT WITH SHOT" + STR$(Shot) + ":" + STR$(Points) + " POINTS"
          PLAY "MB T200 O3 L16 CEG>C8"
          EXIT FOR
        CASE TOOSHORT: Status "SHORT BY" + STR$(HouseX - Landed)
        CASE TOOLONG: Status "LONG BY" + STR$(Landed - HouseX)
        CASE LOST: Status "THE SHELL FLEW OFF THE FIELD"
      END SELECT
    END IF
  NEXT Shot
  IF Points = 0 THEN Status "OUT OF SHELLS: NO POINTS"
  Total = Total + Points
  SLEEP 1
NEXT Round

LoadScores
Place = HiCount + 1
FOR I = HiCount TO 1 STEP -1
  IF Total > HiScore(I) THEN Place = I
NEXT I
CLS
LOCATE 2, 1: PRINT "YOUR SCORE:"; Total
IF Place <= MAXSCORES THEN
  INPUT "A PLACE AMONG THE BEST! YOUR NAME"; Who$
  IF HiCount < MAXSCORES THEN HiCount = HiCount + 1
  FOR I = HiCount TO Place + 1 STEP -1
    HiName$(I) = HiName$(I - 1): HiScore(I) = HiScore(I - 1)
  NEXT I
  HiName$(Place) = UCASE$(LEFT$(Who$, 12)): HiScore(Place) = Total
  SaveScores
ELSE
  PRINT "NOT AMONG THE BEST FIVE THIS TIME."
  Place = 0
END IF
ShowScores Place
END

SUB DrawField
  CLS
  ' The hill: a half disc standing on the ground.
  CIRCLE (HillX, GROUND), HillHeight, HILLCOLOUR
  PAINT (HillX, GROUND - 1), HILLCOLOUR, HILLCOLOUR
  LINE (0, GROUND)-(639, 479), 2, BF
  ' The cannon and the house.
  CIRCLE (40, GROUND - 8), 8, 7
  PAINT (40, GROUND - 8), 7, 7
  LINE (HouseX - 12, GROUND - 16)-(HouseX + 12, GROUND - 1), HOUSECOLOUR, BF
  LINE (HouseX - 14, GROUND - 16)-(HouseX, GROUND - 28), HOUSECOLOUR
  LINE -(HouseX + 14, GROUND - 16), HOUSECOLOUR
  ' The wind's arrow.
  IF Wind! <> 0 THEN
    LINE (320, 60)-(320 + Wind! * 8, 60), 11
    CIRCLE (320 + Wind! * 8, 60), 2, 11
  END IF
END SUB

SUB Shoot (Angle, Speed, Result, Landed)
  ' The shell's flight in steps of a twentieth of a second: gravity pulls
  ' it down, the wind (half a unit of speed a second for each point of it)
  ' pushes it sideways. It ends on the house, the hill
  ' or the ground (the colour under it says which), or off the field.
  Radians! = Angle * PI / 180
  X! = 40 + 12 * COS(Radians!): Y! = GROUND - 8 - 12 * SIN(Radians!)
  VX! = Speed * COS(Radians!): VY! = -Speed * SIN(Radians!)
  DO
    X! = X! + VX! * .05: Y! = Y! + VY! * .05
    VX! = VX! + Wind! * .025: VY! = VY! + 9.8 * .05
    IF X! < 0 OR X! > 639 THEN Result = LOST: EXIT SUB
    IF Y! >= 0 THEN
      Under = POINT(X!, Y!)
      IF Under = HOUSECOLOUR THEN
        Result = HIT
        Explode CINT(X!), CINT(Y!), -1
        EXIT SUB
      END IF
      IF Under = HILLCOLOUR OR Under = 2 OR Y! >= GROUND THEN
        Landed = X!
        IF Landed < HouseX THEN Result = TOOSHORT ELSE Result = TOOLONG
        Explode CINT(X!), CINT(Y!), 0
        EXIT SUB
      END IF
      PSET (X!, Y!), 15
    END IF
    SOUND 300 + (GROUND - Y!) * 3, .2
  LOOP
END SUB

SUB Explode (X, Y, Big)
  ' Rings of fire and a rumble; the scorched rings stay.
  IF Big THEN Size = 30 ELSE Size = 10
  FOR R = 2 TO Size STEP 2
    CIRCLE (X, Y), R, 14
    SOUND 60 + R * 4, .3
  NEXT R
END SUB

SUB Status (Text$)
  LOCATE 3, 1: PRINT Text$; SPACE$(79 - LEN(Text$));
END SUB

SUB LoadScores
  ' A missing table is made from the house's own scores first.
  OPEN "cannon.hi" FOR APPEND AS #1
  Empty = LOF(1) = 0
  CLOSE #1
  IF Empty THEN
    OPEN "cannon.hi" FOR OUTPUT AS #1
    FOR I = 1 TO MAXSCORES
      WRITE #1, RTRIM$(MID$("ACE BOB CY  DOT EVE ", 4 * I - 3, 4)), 300 - 60 * I
    NEXT I
    CLOSE #1
  END IF
  OPEN "cannon.hi" FOR INPUT AS #1
  HiCount = 0
  DO WHILE NOT EOF(1) AND HiCount < MAXSCORES
    HiCount = HiCount + 1
    INPUT #1, HiName$(HiCount), HiScore(HiCount)
  LOOP
  CLOSE #1
END SUB

SUB SaveScores
  OPEN "cannon.hi" FOR OUTPUT AS #1
  FOR I = 1 TO HiCount
    WRITE #1, HiName$(I), HiScore(I)
  NEXT I
  CLOSE #1
END SUB

SUB ShowScores (Mark)
  LOCATE 6, 20: PRINT "THE BEST FIVE"
  FOR I = 1 TO HiCount
    LOCATE 7 + I, 20
    PRINT USING "#. \          \ ###"; I; HiName$(I); HiScore(I);
    IF I = Mark THEN PRINT "  <- YOU" ELSE PRINT
  NEXT I
  PLAY "MB T160 O2 L8 GEC"
END SUB
