' The runtime's own image and colour words: RGB, RGBA and the parts of a
' colour on a 32-bit image and on a palette screen; NEWIMAGE, COPYIMAGE,
' DESTINATIONIMAGE and SOURCEIMAGE (statements and functions), DISPLAYIMAGE,
' PUTIMAGE whole, stretched and onto another image, FREEIMAGE, and LOADIMAGE
' of a missing file; POINT gives a 32-bit pixel's colour whole.
OPEN "result.txt" FOR OUTPUT AS #1
S& = NEWIMAGE(64, 48, 32)
SCREEN S&
C& = RGB(255, 128, 1)
PRINT #1, HEX$(C&); " "; HEX$(RGBA(1, 2, 3, 4)); COLORRED(C&); COLORGREEN(C&); COLORBLUE(C&); COLORALPHA(C&)
PRINT #1, COLORALPHA(RGBA(1, 2, 3, 4)); DISPLAYIMAGE = S&; DESTINATIONIMAGE = S&; SOURCEIMAGE = S&
P& = NEWIMAGE(8, 4, 256)
PRINT #1, RGB(255, 255, 255, P&); RGB(0, 0, 170, P&); COLORBLUE(1, P&)
' Draw into a small 32-bit image, then copy it onto the screen.
I& = NEWIMAGE(4, 4, 32)
DESTINATIONIMAGE I&
PSET (1, 1), C&
PRINT #1, DESTINATIONIMAGE = I&; IMAGEWIDTH
DESTINATIONIMAGE S&
K& = COPYIMAGE(I&)
PUTIMAGE 10, 10, K&
PUTIMAGE 20, 20, 27, 27, I&
PRINT #1, POINT(11, 11) = C&; POINT(10, 10) = C&; POINT(22, 22) = C&; POINT(23, 23) = C&; POINT(21, 21) = C&
SOURCEIMAGE I&
PRINT #1, POINT(1, 1) = C&; SOURCEIMAGE = I&
SOURCEIMAGE S&
D& = NEWIMAGE(8, 8, 32): PUTIMAGE 2, 3, I&, D&: SOURCEIMAGE D&
PRINT #1, POINT(3, 4) = C&; POINT(2, 3) = C&: SOURCEIMAGE S&
FREEIMAGE K&: FREEIMAGE I&
PRINT #1, LOADIMAGE("missing.png"); LOADIMAGE("missing.png", 32)
ON ERROR GOTO failed
FREEIMAGE K&
PUTIMAGE 0, 0, D&, P&
CLOSE
SYSTEM
failed: PRINT #1, "error"; ERR: RESUME NEXT
