' A record keeper: the parts of a small workshop, kept in a random-access
' file of TYPE records, one record per part. A deleted part keeps its place
' in the file, marked free, and the next part added takes it.
' Commands: A adds, L lists, C changes, D deletes, Q quits.
DEFINT A-Z
TYPE Part
  InUse AS INTEGER
  Label AS STRING * 20
  Quantity AS INTEGER
  Price AS SINGLE
END TYPE
DECLARE SUB AddPart ()
DECLARE SUB ListParts ()
DECLARE SUB ChangePart ()
DECLARE SUB DeletePart ()
DECLARE FUNCTION Records ()
DECLARE FUNCTION AskRecord (Verb$)

DIM SHARED P AS Part

OPEN "parts.dat" FOR RANDOM AS #1 LEN = LEN(P)
PRINT "WORKSHOP PARTS:"; Records; "RECORDS ON FILE"
DO
  PRINT
  LINE INPUT "A)DD L)IST C)HANGE D)ELETE Q)UIT? "; Cmd$
  SELECT CASE UCASE$(LTRIM$(Cmd$))
    CASE "A": AddPart
    CASE "L": ListParts
    CASE "C": ChangePart
    CASE "D": DeletePart
    CASE "Q": EXIT DO
    CASE ELSE: PRINT "NO SUCH COMMAND: "; Cmd$
  END SELECT
LOOP
CLOSE #1
PRINT "FILE CLOSED"
END

SUB AddPart
  ' The first free record, or a new one at the end.
  Slot = Records + 1
  FOR R = 1 TO Records
    GET #1, R, P
    IF NOT P.InUse THEN Slot = R: EXIT FOR
  NEXT R
  LINE INPUT "NAME: "; Text$
  IF LEN(Text$) = 0 THEN PRINT "NOTHING ADDED": EXIT SUB
  INPUT "QUANTITY, PRICE"; Count, Price!
  P.InUse = -1
  P.Label = Text$
  P.Quantity = Count
  P.Price = Price!
  PUT #1, Slot, P
  PRINT "ADDED AS RECORD"; Slot
END SUB

FUNCTION AskRecord (Verb$)
  ' Asks for a record in use; 0 when there is none such.
  AskRecord = 0
  PRINT "RECORD TO "; Verb$;
  INPUT R
  IF R < 1 OR R > Records THEN PRINT "NO RECORD"; R: EXIT FUNCTION
  GET #1, R, P
  IF NOT P.InUse THEN PRINT "RECORD"; R; "IS DELETED": EXIT FUNCTION
  AskRecord = R
END FUNCTION

SUB ChangePart
  R = AskRecord("CHANGE")
  IF R = 0 THEN EXIT SUB
  PRINT "NOW: "; RTRIM$(P.Label); ","; P.Quantity; "AT"; P.Price
  LINE INPUT "NEW NAME (ENTER KEEPS IT): "; Text$
  IF LEN(Text$) > 0 THEN P.Label = Text$
  INPUT "QUANTITY, PRICE"; Count, Price!
  P.Quantity = Count
  P.Price = Price!
  PUT #1, R, P
  PRINT "RECORD"; R; "CHANGED"
END SUB

SUB DeletePart
  R = AskRecord("DELETE")
  IF R = 0 THEN EXIT SUB
  P.InUse = 0
  PUT #1, R, P
  PRINT "RECORD"; R; "DELETED"
END SUB

SUB ListParts
  CLS
  PRINT "REC  PART                   QTY     PRICE      VALUE"
  Shown = 0
  Total# = 0
  FOR R = 1 TO Records
    GET #1, R, P
    IF P.InUse THEN
      Value# = P.Quantity * CDBL(P.Price)
      PRINT USING "###  \                  \ ##### ####.## ###,###.##"; R; P.Label; P.Quantity; P.Price; Value#
      Shown = Shown + 1
      Total# = Total# + Value#
    END IF
  NEXT R
  PRINT STRING$(52, "-")
  PRINT USING "## PARTS IN USE OF ## RECORDS         $$###,###.##"; Shown; Records; Total#
END SUB

FUNCTION Records
  Records = LOF(1) \ LEN(P)
END FUNCTION
