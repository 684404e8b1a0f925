' Events: an error trapped and resumed, a timer ticking every half second
' and F1 caught by ON KEY while the program waits for Esc.
10 TITLE "Events"
20 ON ERROR GOTO 900
30 ON TIMER(.5) GOSUB 500: TIMER ON
40 ON KEY(1) GOSUB 600: KEY(1) ON
50 PRINT "Press F1 for a message, Esc to end."
60 ERROR 53
70 RATE 100: K$ = INKEY$: IF K$ <> CHR$(27) THEN GOTO 70
80 TIMER OFF: LOCATE 12, 1: PRINT "Ticks:"; T; "F1 presses:"; F
90 END
500 T = T + 1: LOCATE 1, 70: PRINT "tick"; T
510 RETURN
600 F = F + 1: LOCATE 5 + F, 1: PRINT "F1 was pressed"
610 RETURN
900 LOCATE 3, 1: PRINT "Error"; ERR; "in line"; ERL; "was handled"
910 RESUME NEXT
