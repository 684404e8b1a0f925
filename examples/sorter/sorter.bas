' Sorts 20,000 numbers two ways and searches them: a shell sort, a
' recursive quicksort of a copy, and a binary search. RANDOMIZE with a
' fixed seed makes every run the same.
DEFLNG A-Z
DECLARE SUB QuickSort (Low&, High&)
DECLARE FUNCTION Find& (Wanted&)
CONST N = 20000
DIM SHARED Numbers(1 TO N) AS LONG, Copy(1 TO N) AS LONG

RANDOMIZE 7
FOR I = 1 TO N
  Numbers(I) = INT(RND * 1000000)
  Copy(I) = Numbers(I)
NEXT I
PRINT "SORTING"; N; "NUMBERS"

' Shell sort, gaps halving.
Gap = N \ 2
DO WHILE Gap > 0
  FOR I = Gap + 1 TO N
    Value = Numbers(I)
    J = I
    DO WHILE J > Gap
      IF Numbers(J - Gap) <= Value THEN EXIT DO
      Numbers(J) = Numbers(J - Gap)
      J = J - Gap
    LOOP
    Numbers(J) = Value
  NEXT I
  Gap = Gap \ 2
LOOP

QuickSort 1, N
Same = -1
FOR I = 1 TO N
  IF Numbers(I) <> Copy(I) THEN Same = 0: EXIT FOR
NEXT I
Ordered = -1
FOR I = 2 TO N
  IF Numbers(I - 1) > Numbers(I) THEN Ordered = 0: EXIT FOR
NEXT I
PRINT "SHELL SORT IN ORDER: "; : IF Ordered THEN PRINT "YES" ELSE PRINT "NO"
PRINT "QUICKSORT AGREES:    "; : IF Same THEN PRINT "YES" ELSE PRINT "NO"
PRINT "SMALLEST"; Numbers(1); " LARGEST"; Numbers(N); " MEDIAN"; Numbers(N \ 2)

DO
  INPUT "FIND (NEGATIVE ENDS)"; Wanted
  IF Wanted < 0 THEN EXIT DO
  Where = Find&(Wanted)
  IF Where = 0 THEN
    PRINT Wanted; "IS NOT THERE"
  ELSE
    PRINT Wanted; "IS NUMBER"; Where; "IN ORDER"
  END IF
LOOP
END

SUB QuickSort (Low&, High&)
  IF Low& >= High& THEN EXIT SUB
  Pivot& = Copy((Low& + High&) \ 2)
  I& = Low&: J& = High&
  DO WHILE I& <= J&
    DO WHILE Copy(I&) < Pivot&: I& = I& + 1: LOOP
    DO WHILE Copy(J&) > Pivot&: J& = J& - 1: LOOP
    IF I& <= J& THEN
      SWAP Copy(I&), Copy(J&)
      I& = I& + 1: J& = J& - 1
    END IF
  LOOP
  QuickSort Low&, J&
  QuickSort I&, High&
END SUB

FUNCTION Find& (Wanted&)
  Low& = 1: High& = N
  DO WHILE Low& <= High&
    Middle& = (Low& + High&) \ 2
    IF Numbers(Middle&) = Wanted& THEN Find& = Middle&: EXIT FUNCTION
    IF Numbers(Middle&) < Wanted& THEN Low& = Middle& + 1 ELSE High& = Middle& - 1
  LOOP
  Find& = 0
END FUNCTION
