' DATA, READ and RESTORE: items of every form read into each type and into
' array elements (with OPTION BASE 1), RESTORE to a line number and to a
' label, DATA inside a SUB, quoted items with commas and colons.
OPTION BASE 1
DIM names$(3), scores%(3)
OPEN "result.txt" FOR OUTPUT AS #1
FOR i = 1 TO 3: READ names$(i), scores%(i): NEXT
PRINT #1, names$(1); scores%(1); names$(2); scores%(2); names$(3); scores%(3); LBOUND(names$)
READ a%, b&, c!, d#, e$, f$, g%
PRINT #1, a%; b&; c!; d#; "["; e$; "]["; f$; "]"; g%
READ h%, j&, k#, l$: PRINT #1, h%; j&; k#; l$
RESTORE second: READ m$: PRINT #1, m$
RESTORE 100: READ n%: PRINT #1, n%
RESTORE: READ o$: PRINT #1, o$
RESTORE later: READ p$, q$: PRINT #1, p$; "|"; q$
CLOSE
SYSTEM
DATA Ann, 10, "Bob, Jr.", 20
DATA "  Cy: x  ",30
DATA -5, 70000, 1.5E2, 2.5D-1, plain text , "", 2.5
second:
DATA &HFF, &O17, 1#, O'Brien
100 DATA 3.5: DATA skipped
later:
SUB Nothing
  DATA "in sub", last
END SUB
