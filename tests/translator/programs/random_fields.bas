' FIELD binds strings to slices of a RANDOM file's record buffer; LSET and
' RSET set them (padded with spaces or cut to the slice's width), PUT
' writes the buffer and GET reads it back into the bound strings.
OPEN "fields.dat" FOR RANDOM AS #2 LEN = 16
FIELD #2, 6 AS item$, 10 AS price$
DIM names$(2)
names$(1) = "pen": names$(2) = "notebook-large"
FOR i = 1 TO 2
  LSET item$ = names$(i)
  RSET price$ = STR$(i * 1.25)
  PUT #2, i
NEXT
LSET item$ = "": RSET price$ = ""
OPEN "result.txt" FOR OUTPUT AS #1
PRINT #1, "["; item$; "]["; price$; "]"
FOR i = 2 TO 1 STEP -1
  GET #2, i
  PRINT #1, "["; item$; "]["; price$; "]"; LEN(item$); LOF(2)
NEXT
' LSET on a string bound to no file keeps its length.
word$ = "abcdef": LSET word$ = "xy": PRINT #1, "["; word$; "]"
RSET word$ = "longer than six": PRINT #1, "["; word$; "]"
CLOSE
SYSTEM
