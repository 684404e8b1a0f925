' The metacommand reads another file's lines in place: a TYPE, a constant
' and DATA from include/shapes.bi (which reads include/names.bi), used by
' the statements around it.
'$INCLUDE: 'include/shapes.bi'
DIM s AS Shape
OPEN "result.txt" FOR OUTPUT AS #1
FOR i = 1 TO Count
  READ s.sides, s.title
  Describe (s.sides), s.title
NEXT
PRINT #1, Greeting$
CLOSE
SYSTEM

SUB Describe (sides AS INTEGER, title AS STRING)
  PRINT #1, RTRIM$(title); sides; "SIDES"
END SUB
