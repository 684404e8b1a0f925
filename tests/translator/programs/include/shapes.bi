' Shapes: a record, a count and their DATA.
TYPE Shape
  sides AS INTEGER
  title AS STRING * 12
END TYPE
CONST Count = 3
DATA 3, triangle, 4, square, 6, hexagon
REM $INCLUDE: 'names.bi'
