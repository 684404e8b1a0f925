' NEXT that takes the counter past its type is Overflow (6) on NEXT's line,
' counting up or down; the handler sees the variables as the loop left them.
OPEN "result.txt" FOR OUTPUT AS #1
ON ERROR GOTO handler
10 FOR i% = 32765 TO 32767: n = n + 1: NEXT
20 PRINT #1, "up"; n
30 FOR j& = -2147483647 TO -2147483648# STEP -1: n = n + 1: NEXT
40 PRINT #1, "down"; n
CLOSE
SYSTEM

handler:
PRINT #1, "error"; ERR; "at"; ERL; "after"; n
IF ERL = 10 THEN RESUME 20
RESUME 40
