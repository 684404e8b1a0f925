' The quiz that the classroom's menu chains to: three sums a round (each
' round the next three of the DATA list), then back to the menu with the
' round's score added to the COMMON values it received.
COMMON SHARED Pupil$, Rounds%, Total%, Scores%()

CLS
Round% = Rounds% + 1
COLOR 11: PRINT "QUIZ FOR "; Pupil$; ", ROUND"; Round%: COLOR 7
PRINT
' Skip the rounds already played.
FOR I% = 1 TO 3 * Rounds%: READ A%, B%: NEXT I%
Score% = 0
FOR Q% = 1 TO 3
  READ A%, B%
  PRINT "QUESTION"; Q%; ":"; A%; "*"; B%;
  INPUT "= ", Answer%
  IF Answer% = A% * B% THEN
    PRINT "  RIGHT": Score% = Score% + 1
  ELSE
    PRINT "  NO, IT IS"; A% * B%
  END IF
NEXT Q%
Rounds% = Round%
Scores%(Round%) = Score%
Total% = Total% + Score%
PRINT
PRINT "SCORE"; Score%; "OF 3.  BACK TO THE MENU..."
CHAIN "classroom"

DATA 7, 8, 6, 9, 12, 12
DATA 3, 17, 25, 4, 9, 9
DATA 11, 11, 8, 13, 14, 6
DATA 19, 3, 7, 7, 15, 15
DATA 2, 99, 16, 16, 13, 13
