' Procedures: SUB and FUNCTION with arguments by reference and by value,
' recursion, DIM SHARED, locals, EXIT SUB, string parameters and results.
DECLARE SUB Swap2 (a%, b%)
DECLARE FUNCTION Fact& (n%)
DIM SHARED total AS LONG
DIM count AS INTEGER
OPEN "result.txt" FOR OUTPUT AS #1
x% = 1: y% = 2: CALL Swap2(x%, y%): PRINT #1, x%; y%
Swap2 x%, (y%): PRINT #1, x%; y%
PRINT #1, Fact&(10); Fact&(1)
PRINT #1, Join$("ab", "cd"); Join$(Join$("x", "y"), "z"); Twice$("ab")
CALL AddTo(5): AddTo 7: PRINT #1, total;
SetCount: PRINT #1, count
w$ = "hi": Shout w$: PRINT #1, w$;
Shout (w$): PRINT #1, w$
Early 1: Early -1
PRINT #1, Half(7); Half(-7)
Empty: PRINT #1, Nothing%; Same$("q")
CLOSE
SYSTEM

SUB Swap2 (a%, b%)
  t% = a%: a% = b%: b% = t%
END SUB

FUNCTION Fact& (n%)
  IF n% <= 1 THEN Fact& = 1: EXIT FUNCTION
  Fact& = n% * Fact&(n% - 1)
END FUNCTION

FUNCTION Join$ (a$, b$)
  Join$ = a$ + "-" + b$
END FUNCTION

FUNCTION Twice$ (t$)
  Twice$ = t$ + t$
END FUNCTION

SUB AddTo (n AS INTEGER)
  total = total + n
END SUB

SUB SetCount
  count = 99
END SUB

SUB Shout (s$)
  s$ = UCASE$(s$) + "!"
END SUB

SUB Early (n%)
  IF n% > 0 THEN EXIT SUB
  PRINT #1, "neg"
END SUB

FUNCTION Half% (v%)
  Half% = v% / 2
END FUNCTION

SUB Empty
END SUB

FUNCTION Nothing%
END FUNCTION

FUNCTION Same$ (a AS STRING)
  Same$ = a
END FUNCTION
