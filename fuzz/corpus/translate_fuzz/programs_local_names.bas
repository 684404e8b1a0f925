' DEF FN (single-line and block, EXIT DEF), STATIC variables and STATIC
' procedures, the SHARED statement (variables and arrays of the module).
DEF FNsquare (x) = x * x
DEF FNjoin$ (a$, b$) = a$ + "-" + b$
DEF FNclamp% (n%, top%)
  uses = uses + 1
  IF n% > top% THEN FNclamp% = top%: EXIT DEF
  FNclamp% = n%
END DEF
DEF FNpi# = 3.14159265358979#
DIM list(3)
OPEN "result.txt" FOR OUTPUT AS #1
x = 5: y = 2
PRINT #1, FNsquare(3); FNsquare(x + 1); x; FNjoin$("a", "b")
PRINT #1, FNclamp%(7, 4); FNclamp%(2, 4); uses; FNpi#
' The argument goes by value: the caller's variable keeps its value.
n% = 9: PRINT #1, FNclamp%(n%, 4); n%
FOR i = 1 TO 3: Counter: NEXT
PRINT #1, Tally%; Tally%; Tally%
CALL Keep: Keep
total = 1: list(2) = 7
CALL UseShared: PRINT #1, total; list(3); made$
CLOSE
SYSTEM

SUB Counter
  STATIC count AS INTEGER, label$
  count = count + 1: label$ = label$ + "*"
  PRINT #1, count; label$
END SUB

FUNCTION Tally% STATIC
  t% = t% + 10
  Tally% = t%
END FUNCTION

SUB Keep STATIC
  s$ = s$ + "k": PRINT #1, s$
END SUB

SUB UseShared
  SHARED total, list(), made$
  total = total + list(2)
  list(3) = 3
  made$ = "made"
  y = 100
END SUB
