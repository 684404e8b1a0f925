' A music box: tunes from a DATA table played in the background with PLAY
' while the menu stays on the screen and answers keys. The program works
' out each tune's length from its notes to draw how far it has got.
' Keys: 1 to 4 play a tune, + and - change the tempo, S sounds a siren,
' Esc closes the box.
DEFINT A-Z
DECLARE FUNCTION TuneSeconds! (Music$, Tempo)
DECLARE FUNCTION NumberAt (Music$, Position)
DECLARE SUB DrawBox ()
DECLARE SUB ShowStatus ()
DECLARE SUB ShowProgress ()

CONST TUNES = 4, BARWIDTH = 40
DIM SHARED TuneName$(1 TO TUNES), Notes$(1 TO TUNES)
DIM SHARED Tempo, Playing, Started#, Length!, Played, PlayedSeconds!

DATA "Brother John", "L4 O3 CDEC CDEC EFL2G L4EFL2G L8GAGFL4EC L8GAGFL4EC CO2GO3L2C L4CO2GO3L2C"
DATA "Scale and back", "L8 O3 CDEFGAB>C<BAGFEDC"
DATA "Little fanfare", "L16 O3 CEG>C P8 <G>L4C P16 L16<CEG>C L2E"
DATA "Cuckoo clock", "L8 O4 E.C P8 E.C P8 E.C P4 L4 <G>C"
FOR I = 1 TO TUNES
  READ TuneName$(I), Notes$(I)
NEXT I

Tempo = 150
DrawBox
ShowStatus
' While no key comes, the progress bar moves once a second.
DO
  K$ = INKEY$
  IF K$ = "" THEN ShowProgress: SLEEP 1
  SELECT CASE UCASE$(K$)
    CASE "1" TO "4"
      Playing = VAL(K$)
      Length! = TuneSeconds!(Notes$(Playing), Tempo)
      Started# = TIMER
      PLAY "MB T" + LTRIM$(STR$(Tempo)) + Notes$(Playing)
      Played = Played + 1
      PlayedSeconds! = PlayedSeconds! + Length!
      ShowStatus
    CASE "+", "-"
      IF K$ = "+" THEN Tempo = Tempo + 30 ELSE Tempo = Tempo - 30
      IF Tempo > 240 THEN Tempo = 240
      IF Tempo < 60 THEN Tempo = 60
      ShowStatus
    CASE "S"
      FOR F = 400 TO 1300 STEP 150: SOUND F, 1: NEXT F
      FOR F = 1300 TO 400 STEP -150: SOUND F, 1: NEXT F
    CASE CHR$(27)
      EXIT DO
  END SELECT
LOOP

COLOR 15, 1
LOCATE 22, 24: PRINT "THE MUSIC BOX IS CLOSED."; SPACE$(BARWIDTH - 24)
LOCATE 23, 24: PRINT SPACE$(BARWIDTH);
LOCATE 23, 24: PRINT USING "TUNES PLAYED: ##  MUSIC: ###.# SECONDS"; Played; PlayedSeconds!
COLOR 7, 0
END

SUB DrawBox
  COLOR 14, 1
  CLS
  LOCATE 2, 20: PRINT CHR$(201); STRING$(38, 205); CHR$(187)
  LOCATE 3, 20: PRINT CHR$(186); "          THE MUSIC BOX               "; CHR$(186)
  LOCATE 4, 20: PRINT CHR$(200); STRING$(38, 205); CHR$(188)
  COLOR 15, 1
  FOR I = 1 TO TUNES
    LOCATE 5 + 2 * I, 24
    PRINT USING "# ... \              \ ##.# S"; I; TuneName$(I); TuneSeconds!(Notes$(I), 120)
  NEXT I
  COLOR 7, 1
  LOCATE 17, 24: PRINT "+ / -  FASTER / SLOWER"
  LOCATE 18, 24: PRINT "S      SIREN"
  LOCATE 19, 24: PRINT "ESC    CLOSE THE BOX"
  LOCATE 15, 24: PRINT "(LENGTHS AT TEMPO 120)"
END SUB

SUB ShowStatus
  COLOR 11, 1
  LOCATE 21, 24: PRINT USING "TEMPO ###   TUNES PLAYED ##"; Tempo; Played
  LOCATE 22, 24
  IF Playing = 0 THEN
    PRINT SPACE$(BARWIDTH)
  ELSE
    PRINT USING "PLAYING \              \ ##.# S"; TuneName$(Playing); Length!
  END IF
  ShowProgress
END SUB

SUB ShowProgress
  ' A bar that fills as the tune plays, from the time since it started.
  IF Playing = 0 THEN EXIT SUB
  Done! = (TIMER - Started#) / Length!
  IF Done! > 1 OR Done! < 0 THEN Done! = 1
  Cells = INT(Done! * BARWIDTH)
  COLOR 10, 1
  LOCATE 23, 24: PRINT STRING$(Cells, 219); STRING$(BARWIDTH - Cells, 176);
END SUB

FUNCTION TuneSeconds! (Music$, Tempo)
  ' The length of a tune in the music language: notes A to G (with # + -),
  ' N, pauses P, lengths L, tempo T, dots; octave and style commands take
  ' no time.
  Beat! = 60 / Tempo
  NoteLength = 4
  Total! = 0
  P = 1
  DO WHILE P <= LEN(Music$)
    C$ = UCASE$(MID$(Music$, P, 1))
    P = P + 1
    SELECT CASE C$
      CASE "A" TO "G", "N", "P"
        IF C$ <> "N" AND C$ <> "P" THEN
          IF INSTR("#+-", MID$(Music$, P, 1)) > 0 AND P <= LEN(Music$) THEN P = P + 1
        END IF
        N = NumberAt(Music$, P)
        IF C$ = "N" OR N = 0 THEN N = NoteLength
        Seconds! = Beat! * 4 / N
        Dot! = Seconds! / 2
        DO WHILE MID$(Music$, P, 1) = "." AND P <= LEN(Music$)
          Seconds! = Seconds! + Dot!
          Dot! = Dot! / 2
          P = P + 1
        LOOP
        Total! = Total! + Seconds!
      CASE "L"
        NoteLength = NumberAt(Music$, P)
      CASE "T"
        Beat! = 60 / NumberAt(Music$, P)
      CASE "O", "M"
        ' An octave number or a style letter: skip it.
        IF C$ = "M" THEN P = P + 1 ELSE N = NumberAt(Music$, P)
    END SELECT
  LOOP
  TuneSeconds! = Total!
END FUNCTION

FUNCTION NumberAt (Music$, Position)
  ' The digits at Position (0 when there are none); Position moves past them.
  Value = 0
  DO WHILE Position <= LEN(Music$)
    D = INSTR("0123456789", MID$(Music$, Position, 1))
    IF D = 0 THEN EXIT DO
    Value = Value * 10 + D - 1
    Position = Position + 1
  LOOP
  NumberAt = Value
END FUNCTION
