' Chat client: connects to the chat server (chat_server.bas), sends each
' line typed at the prompt and shows the server's answer to it. /quit says
' goodbye and ends; an empty line sends nothing.
'
' Lines travel as plain text ended by a line feed. The port is the command
' line's (chat 47213), else the environment variable CHAT_PORT, else 47213;
' the server's machine is CHAT_HOST, else 127.0.0.1.
DEFINT A-Z
DECLARE FUNCTION PortSetting$ ()
DECLARE FUNCTION Connect& (Address$)
DECLARE FUNCTION ShowAnswer (Server&)
DECLARE FUNCTION TakeLine (Stream&, Text$)
DECLARE SUB SendLine (Stream&, Text$)

CONST WAITSECONDS = 10

' What the server sent beyond its last whole line.
DIM SHARED Pending$

Port$ = PortSetting$
IF Port$ = "" THEN PRINT "NO PORT: GIVE ONE FROM 1 TO 65535": END
Host$ = LTRIM$(RTRIM$(ENVIRON$("CHAT_HOST")))
IF Host$ = "" THEN Host$ = "127.0.0.1"

PRINT "CHAT CLIENT"
PRINT "CONNECTING TO "; Host$; " PORT "; Port$
Server& = Connect&("TCP/IP:" + Port$ + ":" + Host$)
IF Server& = 0 THEN PRINT "NO CHAT SERVER ANSWERS": END
PRINT "CONNECTED TO "; STREAMADDRESS$(Server&)

Talking = ShowAnswer(Server&)
DO WHILE Talking
  LINE INPUT "> "; Text$
  Word$ = UCASE$(LTRIM$(RTRIM$(Text$)))
  IF Word$ <> "" THEN
    SendLine Server&, Text$
    IF Word$ <> "/QUIT" THEN Sent = Sent + 1
    Talking = ShowAnswer(Server&)
    IF Word$ = "/QUIT" THEN EXIT DO
  END IF
LOOP
CLOSE #Server&
IF Talking THEN
  PRINT "DISCONNECTED AFTER"; Sent; "LINE(S)"
ELSE
  PRINT "THE CONNECTION IS LOST"
END IF
END

' A stream to the server, or 0 when it does not answer within WAITSECONDS
' (it may still be starting).
FUNCTION Connect& (Address$)
  FOR Try = 1 TO WAITSECONDS * 10
    Server& = OPENCLIENT(Address$)
    IF Server& <> 0 THEN EXIT FOR
    RATE 10
  NEXT Try
  Connect& = Server&
END FUNCTION

' Waits for the server's next line and shows it: -1 when one came, 0 when
' the server went away or said nothing for WAITSECONDS. STREAMCONNECTED is
' asked before reading: once it answers 0, every byte the server sent has
' arrived, so a read that then finds no line means the server has gone.
FUNCTION ShowAnswer (Server&)
  Start! = TIMER
  DO
    Alive = STREAMCONNECTED(Server&)
    IF TakeLine(Server&, Answer$) THEN
      PRINT "SERVER: "; Answer$
      ShowAnswer = -1
      EXIT FUNCTION
    END IF
    IF Alive = 0 THEN EXIT DO
    Waited! = TIMER - Start!
    IF Waited! < 0 THEN Waited! = Waited! + 86400
    RATE 50
  LOOP UNTIL Waited! > WAITSECONDS
  ShowAnswer = 0
END FUNCTION

SUB SendLine (Stream&, Text$)
  Out$ = Text$ + CHR$(10)
  PUT #Stream&, , Out$
END SUB

' Adds what the stream has received to Pending$ and takes its first whole
' line into Text$ (without the line feed, or a carriage return before it):
' -1 when there was one, else 0.
FUNCTION TakeLine (Stream&, Text$)
  GET #Stream&, , Received$
  Pending$ = Pending$ + Received$
  Ending = INSTR(Pending$, CHR$(10))
  IF Ending = 0 THEN TakeLine = 0: EXIT FUNCTION
  Text$ = LEFT$(Pending$, Ending - 1)
  Pending$ = MID$(Pending$, Ending + 1)
  IF RIGHT$(Text$, 1) = CHR$(13) THEN Text$ = LEFT$(Text$, LEN(Text$) - 1)
  TakeLine = -1
END FUNCTION

' The port as text, or "" when the setting is not a port number.
FUNCTION PortSetting$
  P$ = LTRIM$(RTRIM$(COMMAND$))
  IF P$ = "" THEN P$ = LTRIM$(RTRIM$(ENVIRON$("CHAT_PORT")))
  IF P$ = "" THEN P$ = "47213"
  N# = VAL(P$)
  IF N# < 1 OR N# > 65535 OR LTRIM$(STR$(N#)) <> P$ THEN
    PortSetting$ = ""
  ELSE
    PortSetting$ = P$
  END IF
END FUNCTION
