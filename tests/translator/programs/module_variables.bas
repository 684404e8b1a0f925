' The module's simple variables as other code sees them: a GOSUB
' subroutine, a DEF FN, a SUB through SHARED and a SUB through an argument
' by reference, each reading what the module's code has just changed; loops
' whose test and NEXT have no statement check of their own.
DEF FNahead% (d%) = count% + d%
OPEN "result.txt" FOR OUTPUT AS #1
count% = 4: PRINT #1, FNahead%(1);
count% = 5: GOSUB bump: PRINT #1, total&;
Twice total&: PRINT #1, total&;
seen! = 1.5: CALL Report: PRINT #1, seen!
' A counter changed in its loop's body: NEXT steps from the new value.
FOR i% = 1 TO 10: steps% = steps% + 1: IF i% = 3 THEN i% = 8
NEXT: PRINT #1, steps%; i%
FOR x# = 1 TO 0 STEP -.25: sum# = sum# + x#: NEXT: PRINT #1, sum#; x#
DO UNTIL k% >= 5 OR k% = -1: k% = k% + 2: LOOP: PRINT #1, k%;
DO: k% = k% - 3: LOOP WHILE k% > 0 AND NOT k% = 1: PRINT #1, k%;
WHILE (k% < 4): k% = k% + 1: WEND: PRINT #1, k%
CLOSE
SYSTEM

bump:
total& = total& + count% * 10
RETURN

SUB Twice (n&)
  n& = n& * 2
END SUB

SUB Report
  SHARED seen!
  seen! = seen! * 2
END SUB
