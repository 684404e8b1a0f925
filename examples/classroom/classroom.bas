' The classroom's menu: asks the pupil's name once, shows the rounds played
' so far and chains to the quiz, which chains back here with the scores.
' The values travel in the COMMON list, in the same order in both programs.
COMMON SHARED Pupil$, Rounds%, Total%, Scores%()
DIM Scores%(1 TO 5)

CLS
COLOR 14: PRINT "THE CLASSROOM": COLOR 7
PRINT
IF Rounds% = 0 THEN
  LINE INPUT "YOUR NAME: "; Pupil$
  IF Pupil$ = "" THEN Pupil$ = "PUPIL"
ELSE
  PRINT "WELCOME BACK, "; Pupil$
END IF
PRINT
PRINT "ROUNDS PLAYED:"; Rounds%
FOR R% = 1 TO Rounds%
  PRINT "  ROUND"; R%; "SCORED"; Scores%(R%); "OF 3"
NEXT R%
PRINT
IF Rounds% < UBOUND(Scores%) THEN PRINT "1  TAKE A QUIZ"
PRINT "2  LEAVE WITH A REPORT"
DO
  INPUT "CHOICE"; Choice%
LOOP UNTIL Choice% = 2 OR (Choice% = 1 AND Rounds% < UBOUND(Scores%))
IF Choice% = 1 THEN CHAIN "quiz"

CLS
PRINT "REPORT FOR "; Pupil$
PRINT USING "##  ROUNDS,  ##  OF ##  ANSWERS RIGHT"; Rounds%; Total%; 3 * Rounds%
IF Rounds% > 0 THEN PRINT USING "AVERAGE ##.## A ROUND"; Total% / Rounds%
PRINT "GOODBYE"
END
