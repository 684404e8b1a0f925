' ON ERROR GOTO, RESUME in every form, ERR and ERL, ERROR n; the run-time
' errors of arrays, READ and arithmetic trapped; an error inside a SUB
' handled by the module's handler; ON TIMER GOSUB with TIMER ON / OFF (and
' ending a SLEEP); the
' KEY(n) switches with ON KEY GOSUB (the test presses F1 once the screen
' shows "ready").
DIM a(5)
OPEN "result.txt" FOR OUTPUT AS #1
ON ERROR GOTO handler
10 a(6) = 1: PRINT #1, "after 9"
20 REDIM a(3)
30 READ x, y
40 ERROR 200
50 d = 0: q = 5 / d: PRINT #1, "q"; q
60 i% = 32767: i% = i% + 1
70 REDIM b(2, 2): REDIM PRESERVE b(3, 2)
divisor = 0
80 PRINT #1, 10 \ divisor
90 r = 12 MOD divisor: PRINT #1, "retry"; r
Risky
100 ERROR 5: PRINT #1, "not here"
110 PRINT #1, "resumed at 110"
130 ON ERROR GOTO 0
' Event routines: the timer fires while the loop waits.
ON TIMER(.05) GOSUB tick
TIMER ON
start! = TIMER
DO WHILE ticks < 3 AND TIMER - start! < 20: LOOP
' The events come through a loop whose body checks only in an inner loop
' that does not run.
ticks = 0
DO WHILE ticks < 2
  WHILE ticks < 0: ticks = 0: WEND
LOOP
TIMER OFF
PRINT #1, "ticks"; ticks >= 2
' A trapped event ends SLEEP as a key does.
ON TIMER(1) GOSUB tick
TIMER ON
start! = TIMER: ticks = 0
SLEEP 30
TIMER OFF
PRINT #1, "slept"; TIMER - start! < 15; ticks
ON KEY(1) GOSUB pressed
KEY(1) ON: PRINT "ready"
start! = TIMER
DO WHILE presses < 1 AND TIMER - start! < 20: LOOP
KEY(1) STOP: KEY(1) OFF
PRINT #1, "presses"; presses
PRINT #1, "done"
CLOSE
SYSTEM
DATA 1, oops

handler:
PRINT #1, "error"; ERR; "at"; ERL
IF ERR = 5 THEN RESUME 110
IF ERR = 11 AND ERL = 90 THEN divisor = 4: RESUME
RESUME NEXT

tick:
ticks = ticks + 1
RETURN

pressed:
presses = presses + 1
RETURN

SUB Risky
  DIM s(2)
  PRINT #1, "in sub": s(3) = 1: PRINT #1, "sub goes on"
END SUB
