' The greeting: a name and a number typed at INPUT, answered with PRINT USING.
TITLE "Greeting"
INPUT "What is your name"; N$
INPUT "Pick a number"; X!
PRINT USING "Hello, &. Twice ####.## is #####.##"; N$; X!; X! * 2
END
