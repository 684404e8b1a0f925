' Files: five records written with PUT and read back with GET, then two
' lines of text written with PRINT # and read back with LINE INPUT #.
TYPE Score
  Player AS INTEGER
  Points AS LONG
END TYPE
DIM R AS Score: TITLE "Files"

OPEN "scores.dat" FOR RANDOM AS #1 LEN = 6
FOR I% = 1 TO 5: R.Player = I%: R.Points = I% * I% * 125: PUT #1, I%, R: NEXT
CLOSE #1
OPEN "scores.dat" FOR RANDOM AS #1 LEN = 6
FOR I% = 5 TO 1 STEP -1: GET #1, I%, R
  PRINT USING "Record # holds player # with ##,### points"; I%; R.Player; R.Points: NEXT
PRINT "The file holds"; LOF(1); "bytes.": CLOSE #1
OPEN "notes.txt" FOR OUTPUT AS #2: PRINT #2, "Written with PRINT #": PRINT #2, "and read back": CLOSE #2
OPEN "notes.txt" FOR INPUT AS #2
WHILE NOT EOF(2): LINE INPUT #2, L$: PRINT L$: WEND
CLOSE #2: KILL "scores.dat": KILL "notes.txt"
END
