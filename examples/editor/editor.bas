' A line editor: the text is an array of lines. Commands: A appends lines
' until a line with a single period, L lists, I n inserts before line n,
' D n deletes line n, F text finds, W file writes, R file reads, N forgets
' the text, Q quits.
DEFINT A-Z
CONST MAXLINES = 200
DIM SHARED Text$(1 TO MAXLINES), Lines
DECLARE SUB ListText ()
DECLARE SUB AddLines (Before)

PRINT "LINE EDITOR. COMMANDS: A L I D F W R N Q"
' The keyboard status byte of the BIOS data area: bit 6 is Caps Lock, which
' turns what is typed into capitals.
DEF SEG = 0
IF PEEK(&H417) AND 64 THEN PRINT "(CAPS LOCK IS ON)"
DEF SEG
DO
  LINE INPUT "* "; Cmd$
  Cmd$ = LTRIM$(RTRIM$(Cmd$))
  Verb$ = UCASE$(LEFT$(Cmd$, 1))
  Arg$ = LTRIM$(MID$(Cmd$, 2))
  SELECT CASE Verb$
    CASE "A": AddLines Lines + 1
    CASE "L": ListText
    CASE "I"
      N = VAL(Arg$)
      IF N < 1 OR N > Lines + 1 THEN PRINT "NO LINE"; N ELSE AddLines N
    CASE "D"
      N = VAL(Arg$)
      IF N < 1 OR N > Lines THEN
        PRINT "NO LINE"; N
      ELSE
        FOR K = N TO Lines - 1: Text$(K) = Text$(K + 1): NEXT K
        Lines = Lines - 1
      END IF
    CASE "F"
      Found = 0
      FOR K = 1 TO Lines
        IF INSTR(UCASE$(Text$(K)), UCASE$(Arg$)) > 0 THEN PRINT K; Text$(K): Found = Found + 1
      NEXT K
      PRINT Found; "FOUND"
    CASE "W"
      OPEN Arg$ FOR OUTPUT AS #1
      FOR K = 1 TO Lines: PRINT #1, Text$(K): NEXT K
      CLOSE #1
      PRINT Lines; "LINES WRITTEN TO "; Arg$
    CASE "R"
      OPEN Arg$ FOR INPUT AS #1
      Lines = 0
      DO WHILE NOT EOF(1) AND Lines < MAXLINES
        Lines = Lines + 1
        LINE INPUT #1, Text$(Lines)
      LOOP
      CLOSE #1
      PRINT Lines; "LINES READ FROM "; Arg$
    CASE "N": Lines = 0
    CASE "Q": EXIT DO
    CASE ""
    CASE ELSE: PRINT "WHAT IS "; Cmd$; "?"
  END SELECT
LOOP
END

SUB AddLines (Before)
  DO
    LINE INPUT "> "; New$
    IF New$ = "." THEN EXIT SUB
    IF Lines = MAXLINES THEN PRINT "THE TEXT IS FULL": EXIT SUB
    FOR K = Lines TO Before STEP -1: Text$(K + 1) = Text$(K): NEXT K
    Text$(Before) = New$
    Lines = Lines + 1
    Before = Before + 1
  LOOP
END SUB

SUB ListText
  FOR K = 1 TO Lines
    PRINT USING "### "; K;
    PRINT Text$(K)
  NEXT K
  IF Lines = 0 THEN PRINT "THE TEXT IS EMPTY"
END SUB
