' Chat server: listens on a port of this machine, takes one client at a
' time, shows every line the client sends and answers it with the line's
' number, and writes the conversation to chat.log. A client that sends /quit
' is said goodbye to; Esc stops the server.
'
' Lines travel as plain text ended by a line feed (a carriage return before
' it is dropped), so a terminal tool such as netcat can talk to the server.
' The port is the command line's (chat_server 47213), else the environment
' variable CHAT_PORT, else 47213.
DEFINT A-Z
DECLARE FUNCTION PortSetting$ ()
DECLARE FUNCTION EscPressed ()
DECLARE FUNCTION WaitForClient& (Host&)
DECLARE FUNCTION TakeLine (Stream&, Pending$, Text$)
DECLARE SUB SendLine (Stream&, Text$)
DECLARE SUB Converse (Client&, Visitor)
DECLARE SUB Note (Text$)

CONST MAXLINE = 200

DIM SHARED Stopping

Port$ = PortSetting$
IF Port$ = "" THEN PRINT "NO PORT: GIVE ONE FROM 1 TO 65535": END

PRINT "CHAT SERVER"
Host& = OPENHOST("TCP/IP:" + Port$)
IF Host& = 0 THEN
  PRINT "PORT "; Port$; " IS BUSY: CHOOSE ANOTHER IN CHAT_PORT"
  END
END IF
PRINT "LISTENING ON PORT "; Port$; ". ESC STOPS THE SERVER."
OPEN "chat.log" FOR APPEND AS #1

DO
  PRINT "WAITING FOR A CLIENT"
  Client& = WaitForClient&(Host&)
  IF Client& = 0 THEN EXIT DO
  Visitors = Visitors + 1
  Converse Client&, Visitors
LOOP UNTIL Stopping

CLOSE
PRINT "SERVER STOPPED AFTER"; Visitors; "CLIENT(S)"
END

' Talks with one client until it sends /quit, goes away, or Esc is pressed.
SUB Converse (Client&, Visitor)
  Who$ = "CLIENT" + STR$(Visitor)
  Note Who$ + " CONNECTED"
  SendLine Client&, "WELCOME, " + Who$ + ". TYPE /QUIT TO LEAVE."
  DO
    ' Asked before reading: once it answers 0, every byte the client sent
    ' has arrived, so a read that finds no line means the client has gone.
    Alive = STREAMCONNECTED(Client&)
    IF TakeLine(Client&, Pending$, Text$) THEN
      IF UCASE$(LTRIM$(RTRIM$(Text$))) = "/QUIT" THEN
        SendLine Client&, "BYE AFTER" + STR$(Count&) + " LINE(S)"
        Why$ = "QUIT"
        EXIT DO
      END IF
      Count& = Count& + 1
      Number$ = LTRIM$(STR$(Count&))
      Note Number$ + ": " + Text$
      SendLine Client&, "ECHO " + Number$ + ": " + Text$
    ELSEIF Alive = 0 THEN
      Why$ = "WENT AWAY"
      EXIT DO
    ELSEIF EscPressed THEN
      SendLine Client&, "THE SERVER IS CLOSING"
      Why$ = "WAS CUT OFF"
      Stopping = -1
      EXIT DO
    END IF
    RATE 50
  LOOP
  CLOSE #Client&
  Note Who$ + " " + Why$ + " AFTER" + STR$(Count&) + " LINE(S)"
END SUB

FUNCTION EscPressed
  EscPressed = INKEY$ = CHR$(27)
END FUNCTION

' Shows a line of the conversation and writes it to the log.
SUB Note (Text$)
  PRINT Text$
  PRINT #1, Text$
END SUB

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

SUB SendLine (Stream&, Text$)
  Out$ = Text$ + CHR$(10)
  PUT #Stream&, , Out$
END SUB

' Adds what the stream has received to Pending$ and takes its first whole
' line into Text$: -1 when there was one, else 0. A line longer than MAXLINE
' is cut into lines of that length.
FUNCTION TakeLine (Stream&, Pending$, Text$)
  GET #Stream&, , Received$
  Pending$ = Pending$ + Received$
  Ending = INSTR(Pending$, CHR$(10))
  IF Ending = 0 OR Ending > MAXLINE + 1 THEN
    IF LEN(Pending$) <= MAXLINE THEN TakeLine = 0: EXIT FUNCTION
    Text$ = LEFT$(Pending$, MAXLINE)
    Pending$ = MID$(Pending$, MAXLINE + 1)
  ELSE
    Text$ = LEFT$(Pending$, Ending - 1)
    Pending$ = MID$(Pending$, Ending + 1)
    IF RIGHT$(Text$, 1) = CHR$(13) THEN Text$ = LEFT$(Text$, LEN(Text$) - 1)
  END IF
  TakeLine = -1
END FUNCTION

' The next client's connection, or 0 when Esc is pressed first.
FUNCTION WaitForClient& (Host&)
  DO
    Client& = OPENCONNECTION(Host&)
    IF Client& <> 0 THEN EXIT DO
    IF EscPressed THEN EXIT DO
    RATE 20
  LOOP
  WaitForClient& = Client&
END FUNCTION
