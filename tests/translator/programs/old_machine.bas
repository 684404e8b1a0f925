' The old machine as far as it is emulated, and the host: DEF SEG, PEEK and
' POKE on the keyboard status byte and the data segment, INP of the video
' status port, OUT (no port takes output: error 5, trapped), SHELL as a
' statement and as a function giving the command's exit status.
OPEN "result.txt" FOR OUTPUT AS #1
ON ERROR GOTO trapped
DEF SEG = 0
POKE &H417, PEEK(&H417) OR 64
PRINT #1, "caps"; (PEEK(&H417) AND 64) <> 0
DEF SEG
POKE 10, 77: PRINT #1, "data"; PEEK(10)
v% = INP(&H3DA): PRINT #1, "port"; v% >= 0 AND v% <= 255
OUT &H3C8, 0
SHELL "echo shell ran > shell.txt"
PRINT #1, "status"; SHELL("exit 3")
OPEN "shell.txt" FOR INPUT AS #2: LINE INPUT #2, l$: CLOSE #2
PRINT #1, l$
CLOSE #1
SYSTEM
trapped:
PRINT #1, "error"; ERR
RESUME NEXT
