' A program that traps its own errors and goes on: each test case from DATA
' does one risky thing; the handler reports the error and its line and
' resumes after it, or fixes the value and tries the statement again.
DEFINT A-Z
DIM Table(1 TO 5)
ON ERROR GOTO Handler

FOR Test = 1 TO 7
  READ Kind$, A, B
  Result# = 0
  PRINT Kind$; ":";
  SELECT CASE Kind$
    CASE "DIVIDE"
10    Result# = A \ B
    CASE "ROOT"
20    Result# = SQR(A)
    CASE "TABLE"
30    Table(A) = B: Result# = Table(A)
    CASE "GROW"
40    Result# = A * B
    CASE "RAISE"
50    ERROR A
    CASE "RETRY"
60    Result# = 100 \ Divisor
  END SELECT
  PRINT Result#
NEXT Test
ON ERROR GOTO 0
PRINT "ERRORS TRAPPED:"; Trapped
END

Handler:
Trapped = Trapped + 1
PRINT " ERROR"; ERR; "AT LINE"; ERL;
IF ERR = 11 AND ERL = 60 THEN
  PRINT "- DIVISOR SET TO 4, TRYING AGAIN"
  Divisor = 4
  RESUME
END IF
PRINT "- SKIPPED"
RESUME NEXT

DATA "DIVIDE", 7, 2, "DIVIDE", 7, 0, "ROOT", -9, 0, "TABLE", 6, 1
DATA "GROW", 300, 300, "RAISE", 57, 0, "RETRY", 0, 0
