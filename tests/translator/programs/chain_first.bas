' COMMON values of every type, an array of numbers and one of strings among
' them, go by position to the program that CHAIN starts; a named block stays
' behind. CHAIN to a program that does not exist is error 53, trappable.
COMMON SHARED count%, total&, ratio!, exact#, title$, scores()
COMMON words$(), items AS INTEGER, failure%
COMMON /private/ hidden%
DIM scores(1 TO 3), words$(2)
count% = -12345: total& = 2000000000: ratio! = .1: exact# = 1# / 3#
title$ = "Hello, " + CHR$(34) + "world" + CHR$(34) + CHR$(200) + "!"
FOR i = 1 TO 3: scores(i) = i * 1.5: NEXT
words$(0) = "zero": words$(2) = "two"
items = 7: hidden% = 99
PRINT "FIRST"
ON ERROR GOTO Missing
CHAIN "no_such_program"
ON ERROR GOTO 0
CHAIN "chain_second"
PRINT "NOT REACHED"
END

Missing:
failure% = ERR
RESUME NEXT
