' Recursive SUBs and FUNCTIONs: factorials, Fibonacci numbers, the greatest
' common divisor, the Towers of Hanoi and the permutations of a word.
DECLARE FUNCTION Factorial# (N%)
DECLARE FUNCTION Fib& (N%)
DECLARE FUNCTION Gcd& (A&, B&)
DECLARE SUB Hanoi (N%, Source$, Target$, Spare$)
DECLARE SUB Permute (Done$, Rest$)

DIM SHARED Moves AS LONG, Shown AS INTEGER, Count AS INTEGER

PRINT "FACTORIALS:";
FOR I% = 0 TO 10 STEP 5
  PRINT I%; "!="; Factorial#(I%);
NEXT I%
PRINT
PRINT "FIBONACCI:";
FOR I% = 1 TO 12
  PRINT Fib&(I%);
NEXT I%
PRINT
PRINT "GCD(1071, 462) ="; Gcd&(1071, 462)
Moves = 0: Shown = 0
CALL Hanoi(3, "A", "C", "B")
PRINT
PRINT "HANOI WITH 3 DISCS TOOK"; Moves; "MOVES"
Moves = 0: Shown = 99
Hanoi 10, "A", "C", "B"
PRINT "HANOI WITH 10 DISCS TOOK"; Moves; "MOVES"
Count = 0
PRINT "PERMUTATIONS OF CAT:";
Permute "", "CAT"
PRINT
PRINT "THERE WERE"; Count
END

FUNCTION Factorial# (N%)
  IF N% <= 1 THEN Factorial# = 1 ELSE Factorial# = N% * Factorial#(N% - 1)
END FUNCTION

FUNCTION Fib& (N%)
  IF N% <= 2 THEN
    Fib& = 1
  ELSE
    Fib& = Fib&(N% - 1) + Fib&(N% - 2)
  END IF
END FUNCTION

FUNCTION Gcd& (A&, B&)
  IF B& = 0 THEN Gcd& = A& ELSE Gcd& = Gcd&(B&, A& MOD B&)
END FUNCTION

SUB Hanoi (N%, Source$, Target$, Spare$)
  IF N% = 0 THEN EXIT SUB
  Hanoi N% - 1, Source$, Spare$, Target$
  Moves = Moves + 1
  IF Shown < 7 THEN PRINT Source$; ">"; Target$; " ";: Shown = Shown + 1
  Hanoi N% - 1, Spare$, Target$, Source$
END SUB

SUB Permute (Done$, Rest$)
  IF LEN(Rest$) = 0 THEN
    PRINT " "; Done$;
    Count = Count + 1
    EXIT SUB
  END IF
  FOR K% = 1 TO LEN(Rest$)
    Permute Done$ + MID$(Rest$, K%, 1), LEFT$(Rest$, K% - 1) + MID$(Rest$, K% + 1)
  NEXT K%
END SUB
