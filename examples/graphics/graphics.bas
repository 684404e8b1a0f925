' Graphics: a box crossed by its diagonal, a filled box, a painted circle,
' an ellipse and a cross drawn with DRAW, on a 640 x 400 screen of 32-bit
' colours.
S& = NEWIMAGE(640, 400, 32): SCREEN S&: TITLE "Graphics"
LINE (20, 20)-(300, 180), RGB(255, 255, 0), B
LINE (20, 20)-(300, 180), RGB(255, 80, 80)
LINE (40, 200)-(300, 380), RGB(40, 160, 40), BF
CIRCLE (470, 110), 80, RGB(0, 200, 255)
PAINT (470, 110), RGB(0, 80, 160), RGB(0, 200, 255)
CIRCLE (470, 290), 90, RGB(255, 255, 255), , , .5
DRAW "BM400,290 C4294934528 R140 BM470,245 D90"
END
