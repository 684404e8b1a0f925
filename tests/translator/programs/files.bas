' Files and the statements around them: OPEN with ACCESS, LOCK and in the
' classic form; WRITE # and INPUT # back, PRINT #
' USING, SEEK, LOC, LOF, EOF, FREEFILE, BINARY and APPEND modes, KILL, NAME,
' MKDIR, CHDIR, RMDIR; SWAP of each type, MID$ as a statement, HEX$, OCT$,
' the MK..$ and CV.. pairs; TAB and SPC in PRINT #.
OPEN "result.txt" FOR OUTPUT AS #1
PRINT #1, "a"; TAB(6); "b"; SPC(3); "c"
PRINT #1, TAB(3); 5
f% = FREEFILE
OPEN "w.txt" FOR OUTPUT AS #f%
WRITE #f%, "a,b", 1, -2.5, 3#, 70000
WRITE #f%,
PRINT #f%, USING "##.## & !"; 3.14159; "ab"; "xyz"
CLOSE #f%
OPEN "w.txt" FOR APPEND AS #2: PRINT #2, "tail": CLOSE #2
OPEN "w.txt" FOR INPUT AS #2
PRINT #1, f%; LOF(2)
WHILE NOT EOF(2): LINE INPUT #2, l$: PRINT #1, "["; l$; "]": WEND
CLOSE #2
OPEN "w.txt" FOR INPUT ACCESS READ SHARED AS #2
INPUT #2, s$, i%, x!, d#, n&
PRINT #1, s$; i%; x!; d#; n&; LOC(2)
CLOSE #2
OPEN "b.bin" FOR BINARY AS #3
PRINT #1, SEEK(3); LOF(3)
CLOSE #3
NAME "w.txt" AS "v.txt"
OPEN "v.txt" FOR INPUT AS #2: LINE INPUT #2, l$: CLOSE #2: PRINT #1, l$
KILL "v.txt"
OPEN "O", #4, "c.txt": PRINT #4, "classic": CLOSE #4
OPEN "c.txt" FOR BINARY ACCESS READ WRITE LOCK WRITE AS 4 LEN = 1: PRINT #1, LOF(4): CLOSE 4
OPEN "I", 4, "c.txt": LINE INPUT #4, l$: CLOSE #4: PRINT #1, l$: KILL "c.txt"
KILL "b.bin"
MKDIR "sub": CHDIR "sub"
OPEN "in.txt" FOR OUTPUT AS #2: WRITE #2, "x": CLOSE #2: KILL "in.txt"
CHDIR "..": RMDIR "sub"
a% = 1: b% = 2: SWAP a%, b%
c& = 3: d& = 4: SWAP c&, d&
e! = 1.5: g! = 2.5: SWAP e!, g!
h# = 1.25: j# = 2.25: SWAP h#, j#
p$ = "one": q$ = "two": SWAP p$, q$
DIM arr%(2): arr%(0) = 7: arr%(2) = 9: SWAP arr%(0), arr%(2)
PRINT #1, a%; b%; c&; d&; e!; g!; h#; j#; p$; q$; arr%(0); arr%(2)
m$ = "abcdef": MID$(m$, 2, 2) = "XYZ": PRINT #1, m$
MID$(m$, 5) = "123456": PRINT #1, m$
MID$(m$, 1) = "": PRINT #1, m$
PRINT #1, HEX$(-1); " "; HEX$(255); " "; HEX$(70000); " "; OCT$(8); " "; HEX$(2.5)
PRINT #1, CVI(MKI$(-2)); CVL(MKL$(100000)); CVS(MKS$(1.5)); CVD(MKD$(1.25#)); LEN(MKD$(0))
CLOSE
SYSTEM
