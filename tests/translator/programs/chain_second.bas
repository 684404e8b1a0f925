' Started by chain_first: its COMMON list takes the values by position under
' names of its own; an array arrives sized, and a DIM of it keeps it.
COMMON n%, big&, r!, d#, t$, s()
COMMON w$(), k%, f%
COMMON /private/ hidden%
DIM s(1 TO 3)
OPEN "result.txt" FOR OUTPUT AS #1
PRINT #1, n%; big&; r!; d#
PRINT #1, t$; LEN(t$)
PRINT #1, LBOUND(s); UBOUND(s); s(1); s(2); s(3)
PRINT #1, LBOUND(w$); UBOUND(w$); w$(0); "|"; w$(1); "|"; w$(2)
PRINT #1, k%; f%; hidden%
PRINT #1, "["; COMMAND$; "]"
CLOSE
SYSTEM
