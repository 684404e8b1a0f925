' Control flow: FOR with STEP and a NEXT closing two loops, DO and WHILE
' loops, EXIT, block IF, SELECT CASE, GOTO, GOSUB, ON ... GOTO / GOSUB.
OPEN "result.txt" FOR OUTPUT AS #1
FOR i = 1 TO 10 STEP 3: PRINT #1, i;: NEXT: PRINT #1,
FOR i = 3 TO 1 STEP -1: PRINT #1, i;: NEXT i: PRINT #1,
FOR i = 1 TO 2: FOR j = 1 TO 2: PRINT #1, i * 10 + j;: NEXT j, i: PRINT #1,
FOR i = 5 TO 1: PRINT #1, "never": NEXT: PRINT #1, "after"; i
n = 0: DO WHILE n < 3: n = n + 1: LOOP: PRINT #1, n;
DO: n = n + 1: LOOP UNTIL n >= 5: PRINT #1, n;
DO UNTIL n = 7: n = n + 1: LOOP: PRINT #1, n;
DO
  n = n + 1
  IF n = 9 THEN EXIT DO
LOOP
PRINT #1, n;
WHILE n > 0: n = n - 4: WEND: PRINT #1, n
FOR k = 1 TO 4
  IF k = 1 THEN
    PRINT #1, "one";
  ELSEIF k = 2 THEN
    PRINT #1, "two";
  ELSE
    PRINT #1, "many";
  END IF
NEXT
PRINT #1,
FOR k = 0 TO 6
  SELECT CASE k
    CASE 0: PRINT #1, "zero ";
    CASE 1, 2: PRINT #1, "small ";
    CASE 3 TO 4: PRINT #1, "mid ";
    CASE IS >= 6: PRINT #1, "big ";
    CASE ELSE: PRINT #1, "other ";
  END SELECT
NEXT
PRINT #1,
a$ = "pear"
SELECT CASE a$
  CASE "apple": PRINT #1, "A"
  CASE "pear", "plum": PRINT #1, "P"
END SELECT
c = 0
100 c = c + 1
IF c < 3 THEN GOTO 100
PRINT #1, c;
ON 2 GOSUB s1, s2, s3
k = 3: ON k GOTO t1, t2, t3
t1: PRINT #1, "t1": GOTO done
t2: PRINT #1, "t2": GOTO done
t3: PRINT #1, "t3"
done:
FOR i = 1 TO 10: IF i = 4 THEN EXIT FOR
NEXT: PRINT #1, i
if c = 3 then print #1, "lower case" else print #1, "no"
j% = 0
again:
j% = j% + 1
IF j% < 3 THEN GOTO again
IF j% = 0 THEN RETURN
PRINT #1, j%
OPEN "lines.txt" FOR OUTPUT AS #2: PRINT #2, "first": PRINT #2, "second": CLOSE #2
OPEN "lines.txt" FOR INPUT AS #2
WHILE NOT EOF(2): LINE INPUT #2, l$: PRINT #1, "[" + l$ + "]";: WEND: PRINT #1,
CLOSE #2
CLOSE #1
SYSTEM
s1: PRINT #1, "s1";: RETURN
s2: PRINT #1, "s2";: RETURN
s3: PRINT #1, "s3";: RETURN
