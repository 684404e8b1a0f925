' The runtime's own sound-file words on a WAV file the program writes (one
' second of 8-bit mono silence at 22,050 Hz): LOADSOUND with and without
' options, SOUNDLENGTH, PLAYSOUND, SOUNDPLAYING, SOUNDVOLUME, PAUSESOUND,
' LOOPSOUND, STOPSOUND and FREESOUND; a file that is no sound gives 0, and
' a freed handle or one that never was is error 5.
OPEN "result.txt" FOR OUTPUT AS #1
N& = 22050
W$ = "RIFF" + MKL$(36 + N&) + "WAVE" + "fmt " + MKL$(16) + MKI$(1) + MKI$(1) + MKL$(N&) + MKL$(N&)
W$ = W$ + MKI$(1) + MKI$(8) + "data" + MKL$(N&) + STRING$(N&, 128)
OPEN "tone.wav" FOR BINARY AS #2: PUT #2, , W$: CLOSE #2
H& = LOADSOUND("tone.wav", "SYNC, VOL, PAUSE, LEN")
PRINT #1, H& > 1; SOUNDLENGTH(H&); SOUNDPLAYING(H&)
PLAYSOUND H&: SOUNDVOLUME H&, .5: PAUSESOUND H&: LOOPSOUND H&
PRINT #1, SOUNDPLAYING(H&)
STOPSOUND H&
PRINT #1, SOUNDPLAYING(H&)
FREESOUND H&
M& = LOADSOUND("tone.wav")
PRINT #1, M&; LOADSOUND("result.txt", "SYNC")
FREESOUND M&
ON ERROR GOTO failed
SOUNDVOLUME M&, .5
PLAYSOUND -5
CLOSE
SYSTEM
failed: PRINT #1, "error"; ERR: RESUME NEXT
