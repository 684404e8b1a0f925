' Graphics: a box crossed by its diagonal, a filled box, a painted circle,
' an ellipse and a cross drawn with DRAW, on the 640 x 480 screen of 16
' colours.
SCREEN 12
LINE (20, 20)-(300, 180), 14, B
LINE (20, 20)-(300, 180), 12
LINE (40, 200)-(300, 380), 2, BF
CIRCLE (470, 110), 80, 11
PAINT (470, 110), 1, 11
CIRCLE (470, 290), 90, 15, , , .5
DRAW "BM400,290 C6 R140 BM470,245 D90"
END
