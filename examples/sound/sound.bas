' Sound: a scale played with PLAY, then a tone with SOUND. On a machine
' without an audio device the program runs silently.
TITLE "Sound"
PRINT "A scale with PLAY, then a tone with SOUND."
PLAY "T180 O3 L8 CDEFGAB>C"
SOUND 440, 9
PRINT "Done."
END
