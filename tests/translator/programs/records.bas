' Records and fixed-length strings: TYPE with number, STRING * n and nested
' record fields; record variables and arrays of records; whole records
' assigned and swapped; LEN of a record; GET and PUT of records on a RANDOM
' file and of bytes on a BINARY one; fixed-length strings padded and cut.
TYPE Point
  x AS INTEGER
  y AS SINGLE
END TYPE
TYPE Person
  who AS STRING * 6
  age AS INTEGER
  salary AS DOUBLE
  home AS Point
END TYPE
DIM p AS Person, q AS Person
DIM people(1 TO 3) AS Person
DIM code AS STRING * 4, codes(2) AS STRING * 3
OPEN "result.txt" FOR OUTPUT AS #1
p.who = "Ann": p.age = 30: p.salary = 1234.5: p.home.x = 7: p.home.y = 2.5
PRINT #1, "["; p.who; "]"; p.age; p.salary; p.home.x; p.home.y; LEN(p); LEN(p.who)
p.who = "Alexandra": PRINT #1, "["; p.who; "]"
q = p: q.age = q.age + 1: PRINT #1, q.who; q.age; p.age
FOR i = 1 TO 3
  people(i).who = CHR$(64 + i) + "x"
  people(i).age = i * 10
  people(i).home.x = i
NEXT
SWAP people(1), people(3)
PRINT #1, people(1).who; people(1).age; people(3).who; people(3).age; people(1).home.x
SWAP p.age, q.age: PRINT #1, p.age; q.age
code = "abcdefg": PRINT #1, "["; code; "]"; LEN(code)
code = "xy": PRINT #1, "["; code; "]"
codes(0) = "one": codes(2) = "three": SWAP codes(0), codes(2)
PRINT #1, codes(0); "|"; codes(2); "|"; LEN(codes(1))
MID$(code, 2) = "QQ": PRINT #1, "["; code; "]"
OPEN "people.dat" FOR RANDOM AS #2 LEN = LEN(p)
FOR i = 1 TO 3: PUT #2, i, people(i): NEXT
PUT #2, , p
GET #2, 2, q: PRINT #1, q.who; q.age; LOF(2); LOC(2)
GET #2, 4, q: PRINT #1, q.who; q.age
CLOSE #2
OPEN "bytes.bin" FOR BINARY AS #3
n% = 513: s$ = "hello": code = "wxyz"
PUT #3, , n%: PUT #3, , s$: PUT #3, 1, code
GET #3, 5, n%: t$ = SPACE$(3): GET #3, 2, t$
PRINT #1, n%; t$; LOF(3)
CLOSE #3
KILL "people.dat": KILL "bytes.bin"
CLOSE
SYSTEM
