' The runtime's own TCP/IP words on the loopback: OPENHOST on a free port,
' OPENCLIENT, OPENCONNECTION (0 while nobody waits), STREAMCONNECTED and
' STREAMADDRESS$; a message goes with PRINT # and comes with INPUT # or
' LINE INPUT #, raw
' bytes go with PUT # and come with GET #, and closing one end disconnects
' the other. Waits go at RATE's pace. EXTERNALADDRESS$ is "" when no
' address-echo service is set.
OPEN "result.txt" FOR OUTPUT AS #1
RANDOMIZE TIMER
DO
  P$ = LTRIM$(STR$(20000 + INT(RND * 40000)))
  H& = OPENHOST("TCP/IP:" + P$)
  TRIES% = TRIES% + 1
LOOP UNTIL H& <> 0 OR TRIES% = 50
PRINT #1, H& < 0; OPENCONNECTION(H&)
C& = OPENCLIENT("TCP/IP:" + P$ + ":127.0.0.1")
DO: K& = OPENCONNECTION(H&): RATE 100: LOOP UNTIL K& <> 0
PRINT #1, C& < 0; K& < 0; STREAMCONNECTED(C&); STREAMCONNECTED(K&)
PRINT #1, STREAMADDRESS$(C&) = "TCP/IP:" + P$ + ":127.0.0.1"; STREAMADDRESS$(K&) = STREAMADDRESS$(C&)
PRINT #C&, "hello"
DO: INPUT #K&, M$: RATE 100: LOOP UNTIL M$ <> ""
PRINT #1, M$
' LINE INPUT # that finds no message, then one that does; what it took is
' not read again.
LINE INPUT #K&, L$
PRINT #C&, "one, two"
N% = 0: DO: LINE INPUT #K&, L$: N% = N% + 1: RATE 100: LOOP UNTIL L$ = "one, two" OR N% = 300
PRINT #1, L$
PRINT #C&, "three"
M$ = "": DO: INPUT #K&, M$: RATE 100: LOOP UNTIL M$ <> ""
PRINT #1, M$
X$ = "abc": PUT #C&, , X$
Y$ = SPACE$(3)
DO: GET #K&, , Y$: RATE 100: LOOP UNTIL Y$ = "abc"
PRINT #1, Y$
CLOSE #C&
DO: RATE 100: LOOP UNTIL STREAMCONNECTED(K&) = 0
PRINT #1, STREAMCONNECTED(K&)
PRINT #1, "["; EXTERNALADDRESS$; "]"
CLOSE
SYSTEM
