' The Lamplighter's House: a small adventure whose rooms, exits and lamps
' come from DATA tables. Walk with N, S, E, W; LOOK; TAKE; QUIT.
DEFINT A-Z
CONST ROOMS = 5, LAMPS = 3
DIM RoomName(1 TO ROOMS) AS STRING, Desc(1 TO ROOMS) AS STRING
DIM Exits(1 TO ROOMS, 1 TO 4)
DIM LampName(1 TO LAMPS) AS STRING, LampRoom(1 TO LAMPS)

FOR R = 1 TO ROOMS
  READ RoomName(R), Desc(R)
  FOR D = 1 TO 4: READ Exits(R, D): NEXT D
NEXT R
FOR I = 1 TO LAMPS: READ LampName(I), LampRoom(I): NEXT I

Here = 1: Moves = 0: Lit = 0
PRINT "THE LAMPLIGHTER'S HOUSE"
PRINT
GOSUB Describe
DO
  INPUT "> ", Cmd$
  Cmd$ = UCASE$(LTRIM$(RTRIM$(Cmd$)))
  Moves = Moves + 1
  D = 0
  SELECT CASE LEFT$(Cmd$, 1)
    CASE "N": D = 1
    CASE "S": D = 2
    CASE "E": D = 3
    CASE "W": D = 4
    CASE "L": GOSUB Describe
    CASE "T": GOSUB TakeLamps
    CASE "Q": EXIT DO
    CASE ELSE: PRINT "I DON'T KNOW HOW TO "; Cmd$; "."
  END SELECT
  IF D > 0 THEN
    IF Exits(Here, D) = 0 THEN
      PRINT "YOU CAN'T GO THAT WAY."
    ELSE
      Here = Exits(Here, D)
      GOSUB Describe
    END IF
  END IF
LOOP UNTIL Lit = LAMPS
IF Lit = LAMPS THEN PRINT "ALL THE LAMPS ARE LIT IN"; Moves; "MOVES."
PRINT "GOODBYE."
END

Describe:
PRINT RoomName(Here); ": "; Desc(Here)
FOR I = 1 TO LAMPS
  IF LampRoom(I) = Here THEN PRINT "THERE IS AN UNLIT "; LampName(I); " HERE."
NEXT I
RETURN

TakeLamps:
Found = 0
FOR I = 1 TO LAMPS
  IF LampRoom(I) = Here THEN
    LampRoom(I) = 0: Lit = Lit + 1: Found = 1
    PRINT "YOU LIGHT THE "; LampName(I); "."
  END IF
NEXT I
IF Found = 0 THEN PRINT "THERE IS NOTHING TO LIGHT HERE."
RETURN

' Rooms: name, description, exits north, south, east, west (0: none).
DATA "HALL", "A DARK HALL. DOORS LEAD NORTH AND EAST.", 2, 0, 3, 0
DATA "LIBRARY", "SHELVES OF DUSTY BOOKS. DOORS LEAD SOUTH AND EAST.", 0, 1, 4, 0
DATA "KITCHEN", "A COLD STOVE. A STAIR LEADS SOUTH, DOWN TO THE CELLAR.", 4, 5, 0, 1
DATA "STUDY", "A DESK UNDER A ROUND WINDOW. DOORS LEAD SOUTH AND WEST.", 0, 3, 0, 2
DATA "CELLAR", "DAMP STONE WALLS. THE STAIR GOES BACK NORTH.", 3, 0, 0, 0
' Lamps: name, room.
DATA "OIL LAMP", 2, "CANDLE", 4, "LANTERN", 5
