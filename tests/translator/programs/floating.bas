' Floating arithmetic in extended precision, rounded where a value is
' stored: the reading of two crossed cylinders depends on it (with SINGLE
' intermediates the fifth pair divides by zero), and so do A! + 1 - A! and
' the DOUBLE sum below.
OPEN "result.txt" FOR OUTPUT AS #1
A! = 16777216
B! = A! + 1 - A!
PRINT #1, B!; INT(A! + .5 - A!); (A! + 1) > A!
' DOUBLE arithmetic keeps the extended bits: 2^-55 here, not 2^-54.
X# = .1#: Y# = .3#
PRINT #1, X# * 3 - Y#
PI = 3.141593
FOR K = 1 TO 6
  READ P1, A1, P2, A2
  Sphere1 = 0: Cyl1 = -P1: Axis1 = A1
  IF Cyl1 < 0 THEN Sphere1 = Sphere1 + Cyl1: Cyl1 = -Cyl1: Axis1 = (Axis1 + 90) MOD 180
  Sphere2 = 0: Cyl2 = -P2: Axis2 = A2
  IF Cyl2 < 0 THEN Sphere2 = Sphere2 + Cyl2: Cyl2 = -Cyl2: Axis2 = (Axis2 + 90) MOD 180
  IF Cyl1 > Cyl2 THEN SWAP Sphere1, Sphere2: SWAP Cyl1, Cyl2: SWAP Axis1, Axis2
  AxisDiff = (Axis2 - Axis1) MOD 180
  Rotation = ATN(Cyl2 * SIN(2 * AxisDiff * PI / 180) / (Cyl1 + Cyl2 * COS(2 * AxisDiff * PI / 180))) / 2 * 180 / PI
  ResultSphere = Cyl1 * SIN(Rotation * PI / 180) ^ 2 + Cyl2 * SIN((AxisDiff - Rotation) * PI / 180) ^ 2
  ResultCyl = Cyl1 + Cyl2 - 2 * ResultSphere
  ResultAxis = (Axis1 + Rotation + 180) MOD 180
  IF INT(ABS(ResultCyl * 1000)) = 0 THEN ResultAxis = 0
  ResultSphere = Sphere1 + Sphere2 + ResultSphere
  NegCyl = -ResultCyl
  SecondMeridian = (ResultAxis + 90) MOD 180
  IF INT(ABS(NegCyl * 1000)) = 0 THEN SecondMeridian = 0
  SecondPower = ResultSphere + ResultCyl
  PRINT #1, USING "###.## along ###  ###.## along ###"; ResultSphere; ResultAxis; SecondPower; SecondMeridian
NEXT
CLOSE #1
SYSTEM
' The lenses as shown: power, axis; power, axis.
DATA -2, 10, -2, 100
DATA -1, 30, -2, 30
DATA -1, 0, -1, 45
DATA 3, 20, -1, 65
DATA -1, 0, -2, 60
DATA -6, 175, 4, 5
