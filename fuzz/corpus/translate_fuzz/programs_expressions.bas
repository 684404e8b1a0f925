' Expressions: precedence, integer and floating division, rounding when a
' float is stored in an integer, logical operators, comparisons, strings.
CONST PI = 3.14159, N% = 10
DEFLNG L
OPEN "result.txt" FOR OUTPUT AS #1
PRINT #1, 2 + 3 * 4; (2 + 3) * 4; -2 ^ 2; 2 ^ -1
PRINT #1, 7 \ 2; -7 \ 2; 7 MOD 3; -7 MOD 3; 7.5 \ 2
a% = 2.5: b% = 3.5: c% = -2.5: d& = 1.5
PRINT #1, a%; b%; c%; d&
PRINT #1, NOT 0; 5 AND 3; 5 OR 3; 5 XOR 3; 5 EQV 3; 0 IMP 0
PRINT #1, 3 > 2; 2 > 3; "abc" < "abd"; "B" = "B"
PRINT #1, NOT 1 = 2; 1 OR 2 AND 0
x! = 1 / 3: y# = 1 / 3#
PRINT #1, x!; y#
s$ = "Hello, " + "World"
PRINT #1, s$; LEN(s$); LEFT$(s$, 5); RIGHT$(s$, 5); MID$(s$, 8, 3); INSTR(s$, "World")
PRINT #1, UCASE$("abc"); LCASE$("DEF"); "[" + LTRIM$("  x ") + "]"; "[" + RTRIM$(" y  ") + "]"; STR$(42); VAL("3.25"); CHR$(65); ASC("a")
PRINT #1, STRING$(3, "*"); SPACE$(2); "|"; ABS(-5); SGN(-2.5); INT(-2.5); FIX(-2.5); CINT(2.5); CINT(3.5)
lval = 100000
PRINT #1, N% * 2; lval * 3; PI
i% = 100
PRINT #1, i% * 1000&; i% / 8; &HFF; &H10 + 1
PRINT #1, "a", "b"
PRINT #1, CHR$(34) + "\?"; 1D+300; 1.5E-3; -2147483647 - 1; 5 / 2; -(-32767); 32767 + 0&; "a" < "b" AND 2 > 1
CLOSE #1
SYSTEM
