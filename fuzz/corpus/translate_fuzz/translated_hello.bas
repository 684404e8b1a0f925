' A BASIC program built by CMake through basicrt_add_program.
DECLARE FUNCTION Greeting$ (who$)
CLS
COLOR 14
PRINT "Hello from BASIC"
COLOR 7
INPUT "What is your name"; person$
FOR i% = 1 TO 3
  PRINT i%; Greeting$(person$)
NEXT
LOCATE 10, 5
PRINT USING "Three times ##.# is ###.##"; 1.5; 4.5
END

FUNCTION Greeting$ (who$)
  Greeting$ = "Hello, " + who$ + "!"
END FUNCTION
