' Arrays: DIM with bounds and types, implicit arrays, several dimensions,
' dynamic arrays (REDIM, PRESERVE, ERASE, '$DYNAMIC), LBOUND and UBOUND,
' whole arrays and elements passed to procedures, DIM SHARED arrays.
DECLARE SUB Fill (x%())
DIM a%(1 TO 5), n$(3), m#(-2 TO 2, 1 TO 3)
DIM SHARED g(4) AS LONG
DIM w(2) AS STRING, c&(1, 1, 1)
OPEN "result.txt" FOR OUTPUT AS #1
FOR i = 1 TO 5: a%(i) = i * i: NEXT
n$(0) = "zero": n$(3) = n$(0) + "!"
m#(-2, 3) = 1.5: m#(2, 1) = m#(-2, 3) * 2
PRINT #1, a%(3); n$(0); n$(3); "["; n$(1); "]"; m#(-2, 3); m#(2, 1); m#(0, 2)
PRINT #1, LBOUND(m#); UBOUND(m#); LBOUND(m#, 2); UBOUND(m#, 2); LBOUND(a%); UBOUND(n$)
' Used before any DIM: 0 TO 10 in each dimension.
b(10) = 7: k%(3, 10) = 2: PRINT #1, b(10); b(0); k%(3, 10); UBOUND(b); UBOUND(k%, 2)
c&(1, 1, 1) = 100000: PRINT #1, c&(1, 1, 1) + c&(0, 1, 0)
a%(2.5) = -1: PRINT #1, a%(2)
w(2) = "two": PRINT #1, w(2); LEN(w(0))
Fill a%(): PRINT #1, a%(1); a%(5); g(4)
Bump a%(1): Bump (a%(1)): PRINT #1, a%(1)
' Bounds from variables make a dynamic array.
n = 3: DIM d$(n TO n + 1): d$(n + 1) = "dyn": PRINT #1, d$(4); LBOUND(d$)
REDIM e(2): e(2) = 5: REDIM PRESERVE e(4): e(4) = 6: PRINT #1, e(2); e(4); UBOUND(e)
REDIM e(1 TO 3): PRINT #1, e(2); LBOUND(e)
ERASE e: REDIM e(0): PRINT #1, UBOUND(e)
' ERASE of a static array: its elements back to 0 and "".
ERASE a%, n$: PRINT #1, a%(5); "["; n$(0); "]"; UBOUND(a%)
x% = 1: x%(1) = 2: PRINT #1, x%; x%(1)
t = Total(g())
PRINT #1, t
CALL Twice: Twice
'$DYNAMIC
DIM z(3)
ERASE z: REDIM z(5): PRINT #1, UBOUND(z)
CLOSE
SYSTEM

SUB Fill (x%())
  FOR j = LBOUND(x%) TO UBOUND(x%): x%(j) = x%(j) + 1: NEXT
  g(4) = 44
END SUB

SUB Bump (v%)
  v% = v% + 100
END SUB

FUNCTION Total (arr() AS LONG)
  FOR j = LBOUND(arr) TO UBOUND(arr): s& = s& + arr(j): NEXT
  Total = s&
END FUNCTION

SUB Twice
  ' A local array is new at each call.
  DIM l(3): l(1) = l(1) + 1: PRINT #1, l(1);
  q(2) = q(2) + 1: PRINT #1, q(2)
END SUB
