// Invalid programs and the errors the translator gives for them, in-process.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include "../support/child_process.h"
#include "translation.h"

namespace {

using translator::translate;

// One invalid program with its expected errors, in the form error_lines returns.
struct ErrorCase {
  const char* program;
  const char* errors;  // each error as "LINE:COLUMN: message", one per line
};

// The errors of a translation without their file name, source lines and carets.
std::string error_lines(const std::string& program) {
  // The loop keeps the lines that begin "t.bas:" and strips those 6 bytes, which drops the echoed
  // source and caret lines. For example, "t.bas:1:10: Expected: expression\nPRINT 1 +\n
  // ^\n" becomes "1:10: Expected: expression\n".
  translator::Translation t = translate("t.bas", program);
  EXPECT_FALSE(t.ok) << program;
  EXPECT_TRUE(t.cpp.empty());
  std::string out;
  size_t at = 0;
  while (at < t.diagnostics.size()) {
    size_t end = t.diagnostics.find('\n', at);
    std::string line = t.diagnostics.substr(at, end - at);
    if (line.rfind("t.bas:", 0) == 0) out += line.substr(6) + "\n";
    // When no newline remains, find gives npos: substr then took the rest, and the loop ends here.
    at = end == std::string::npos ? t.diagnostics.size() : end + 1;
  }
  return out;
}

TEST(TranslatorErrors, EachInvalidProgramGetsItsErrorsInTheDialectsWords) {
  // Columns count from 1 at the point the error was found. For "PRINT 1 +" it is 10, one past the
  // end. An unclosed block is reported at its opening statement, while a mismatched NEXT J points
  // at J.
  const std::vector<ErrorCase> cases = {
      {"PRINT 1 +", "1:10: Expected: expression\n"},
      {"DO: N = N + 1: LOOP UNTIL N* >= 5", "1:30: Syntax error\n"},
      {"X = \"a\" + 1", "1:11: Type mismatch\n"},
      {"X$ = 1", "1:6: Type mismatch\n"},
      {"X$ = LEFT$(1, 2)", "1:12: Type mismatch\n"},
      {"IF \"a\" THEN PRINT", "1:4: Type mismatch\n"},
      {"A = 1 @", "1:7: Syntax error\n"},
      {"PRINT )", "1:7: Syntax error\n"},
      {"FOR I = 1 TO 3\nPRINT I", "1:1: FOR without NEXT\n"},
      {"NEXT I", "1:1: NEXT without FOR\n"},
      {"FOR I = 1 TO 2\nNEXT J", "2:6: NEXT without FOR\n"},
      {"WEND", "1:1: WEND without WHILE\n"},
      {"LOOP", "1:1: LOOP without DO\n"},
      {"END IF", "1:1: END IF without block IF\n"},
      {"ELSE", "1:1: ELSE without IF\n"},
      {"IF X THEN\nPRINT", "1:1: Block IF without END IF\n"},
      {"DO\nPRINT", "1:1: DO without LOOP\n"},
      {"WHILE 1\nPRINT", "1:1: WHILE without WEND\n"},
      {"SELECT CASE X\nCASE 1", "1:1: SELECT without END SELECT\n"},
      {"SUB S\nPRINT", "1:1: SUB without END SUB\n"},
      {"GOTO 100", "1:6: Label not defined\n"},
      {"ON 1 GOSUB here, there\nhere: RETURN", "1:18: Label not defined\n"},
      {"10 PRINT\n10 PRINT", "2:1: Duplicate label\n"},
      {"DIM A AS INTEGER\nDIM A AS LONG", "2:5: Duplicate definition\n"},
      {"A% = 1\nDIM A AS STRING", "2:5: Duplicate definition\n"},
      {"DIM A AS INTEGER\nA! = 2", "2:1: Duplicate definition\n"},
      {"CONST C = 1\nC = 2", "2:1: Duplicate definition\n"},
      {"CONST C = X", "1:11: Invalid constant\n"},
      {"X% = 40000%", "1:6: Overflow\n"},
      {"CALL Nope", "1:6: Subprogram not defined\n"},
      {"SUB A (x)\nEND SUB\nCALL A(1, 2)", "3:6: Argument-count mismatch\n"},
      {"SUB A (x%)\nEND SUB\ny! = 1\nCALL A(y!)", "4:8: Parameter type mismatch\n"},
      {"PRINT LEN(\"a\", 2)", "1:7: Argument-count mismatch\n"},
      {"EXIT FOR", "1:1: EXIT not within FOR...NEXT\n"},
      {"EXIT DO", "1:1: EXIT DO not within DO...LOOP\n"},
      {"EXIT SUB", "1:1: EXIT SUB not within SUB\n"},
      {"LOCATE 1, 2, 3, 4, 5, 6", "1:1: Syntax error\n"},
      {"INPUT \"x\" A", "1:11: Expected: ; or ,\n"},
      {"FOR I = 1 3", "1:11: Expected: TO\n"},
      {"RESTORE nowhere", "1:9: Label not defined\n"},
      {"READ 1", "1:6: Expected: variable\n"},
      {"DIM A(10)\nDIM A(5)", "2:5: Array already dimensioned\n"},
      {"X = A(1)\nDIM A(5)", "2:5: Array already dimensioned\n"},
      {"DIM A(2, 2)\nX = A(1)", "2:5: Wrong number of dimensions\n"},
      {"DIM A(5) AS INTEGER\nA!(1) = 2", "2:1: Duplicate definition\n"},
      {"PRINT UBOUND(Q)", "1:14: Array not defined\n"},
      {"ERASE Q", "1:7: Array not defined\n"},
      {"DIM A(1, 2, 3, 4, 5, 6, 7, 8, 9)", "1:5: Too many dimensions\n"},
      {"REDIM A", "1:8: Expected: (\n"},
      {"FOR A(1) = 1 TO 2", "1:5: Expected: variable\n"},
      {"DIM A(1)\nOPTION BASE 1", "2:1: Array already dimensioned\n"},
      {"OPTION BASE 2", "1:13: Syntax error\n"},
      {"SUB S (a())\nEND SUB\nDIM b$(1)\nS b$()", "4:3: Parameter type mismatch\n"},
      {"SUB S (a())\nEND SUB\nS 1", "3:3: Parameter type mismatch\n"},
      {"SUB S (a)\nEND SUB\nDIM b(1)\nS b()", "4:3: Parameter type mismatch\n"},
      {"ON ERROR GOTO nowhere", "1:15: Label not defined\n"},
      {"SUB S\nh: RETURN\nEND SUB\nON ERROR GOTO h", "4:15: Label not defined\n"},
      {"RESUME nowhere", "1:8: Label not defined\n"},
      {"ON TIMER(1) GOSUB nowhere", "1:19: Label not defined\n"},
      {"TIMER", "1:6: Expected: ON or OFF or STOP\n"},
      {"KEY 1, \"x\"", "1:1: Advanced feature unavailable: KEY\n"},
      {"ON COM(1) GOSUB x", "1:4: Advanced feature unavailable: ON COM\n"},
      {"PRINT FNA(1)", "1:7: Function not defined\n"},
      {"DEF FNa(x) = x\nPRINT FNa(1, 2)", "2:7: Argument-count mismatch\n"},
      {"DEF FNa(x) = x\nDEF FNa(y) = y", "2:1: Duplicate definition\n"},
      {"SUB S\nDEF FNa = 1\nEND SUB", "2:1: Syntax error\n"},
      {"DEF FNa\nPRINT", "1:1: DEF without END DEF\n"},
      {"END DEF", "1:1: END DEF without DEF\n"},
      {"EXIT DEF", "1:1: EXIT DEF not within DEF FN\n"},
      {"STATIC x", "1:1: Syntax error\n"},
      {"SUB S\nx = 1\nSTATIC x\nEND SUB", "3:8: Duplicate definition\n"},
      {"SUB S\nSTATIC a()\nEND SUB", "2:8: Advanced feature unavailable: STATIC arrays\n"},
      {"SUB S STATIC\nDIM a(2)\nEND SUB", "1:1: Advanced feature unavailable: arrays in a STATIC procedure\n"},
      {"SUB S\nSHARED x AS INTEGER, x\nEND SUB", "2:22: Duplicate definition\n"},
      {"PRINT TAB(5)", "1:7: Advanced feature unavailable: TAB\n"},
      {"DATE$ = \"01-01-2000\"", "1:1: Advanced feature unavailable: DATE$\n"},
      {"TYPE T\nx AS STRING\nEND TYPE", "2:6: Fixed-length string expected\n"},
      {"TYPE T\nx AS INTEGER\nx AS LONG\nEND TYPE", "3:1: Duplicate definition\n"},
      {"TYPE T\nx AS U\nEND TYPE", "2:1: Type not defined\n"},
      // ... and a use of that field through an array element.
      {"TYPE T\nh AS U\nEND TYPE\nDIM a(3) AS T\na(i).h.x = i", "2:1: Type not defined\n5:1: Type not defined\n"},
      {"TYPE T\nx AS INTEGER", "1:1: TYPE without END TYPE\n"},
      {"END TYPE", "1:5: END TYPE without TYPE\n"},
      {"DIM a AS T", "1:5: Type not defined\n"},
      {"DIM a AS STRING * 0", "1:19: Illegal number\n"},
      {"TYPE T\nx AS INTEGER\nEND TYPE\nDIM a AS T\nPRINT a.y", "5:7: Element not defined\n"},
      {"TYPE T\nx AS INTEGER\nEND TYPE\nDIM a AS T\nPRINT a + 1", "5:7: Type mismatch\n"},
      {"TYPE T\nx AS INTEGER\nEND TYPE\nTYPE U\nx AS INTEGER\nEND TYPE\nDIM a AS T, b AS U\na = b",
       "8:5: Type mismatch\n"},
      {"TYPE T\nx AS INTEGER\nEND TYPE\nDIM a(2) AS T\nSWAP a(1), a(2).x", "5:12: Type mismatch\n"},
      {"DIM a AS STRING * 2, b AS STRING * 3\nSWAP a, b", "2:9: Type mismatch\n"},
      {"TYPE T\nx AS INTEGER\nEND TYPE\nDIM a AS T\nINPUT a.x",
       "5:7: Advanced feature unavailable: INPUT into a numeric field\n"},
      {"LINE (0, 0)-(1, 1), 2, X", "1:24: Expected: B or BF\n"},
      {"LINE (0, 0)", "1:12: Expected: -\n"},
      {"CIRCLE (0, 0)", "1:14: Expected: ,\n"},
      {"PSET (1, 2), \"red\"", "1:14: Type mismatch\n"},
      {"DRAW 5", "1:6: Type mismatch\n"},
      {"PLAY ON", "1:6: Advanced feature unavailable: PLAY ON\n"},
      {"PALETTE USING a", "1:9: Advanced feature unavailable: PALETTE USING\n"},
      {"GET (0, 0)-(1, 1), a", "1:20: Array not defined\n"},
      {"DIM s$(5)\nPUT (0, 0), s$", "2:13: Type mismatch\n"},
      {"DIM a%(5)\nPUT (0, 0), a%, NOT", "2:17: Expected: PSET or PRESET or AND or OR or XOR\n"},
      {"PRINT 1 '$INCLUDE: 'no_such_file.bi'", "1:9: File not found: no_such_file.bi\n"},
      {"REM $include: 'no_such_file.bi'", "1:1: File not found: no_such_file.bi\n"},
      {"'$INCLUDE 'x.bi'", "1:1: Expected: $INCLUDE: 'file name'\n"},
      {"'$INCLUDE: x.bi", "1:1: Expected: $INCLUDE: 'file name'\n"},
      {"'$INCLUDE: ''", "1:1: Expected: $INCLUDE: 'file name'\n"},
      {"SUB S\nCOMMON a\nEND SUB", "2:1: Syntax error\n"},
      {"IF 1 THEN\nCOMMON a\nEND IF", "2:1: Syntax error\n"},
      {"COMMON a, b, a", "1:14: Duplicate definition\n"},
      {"COMMON a\nCOMMON SHARED /x/ a", "2:19: Duplicate definition\n"},
      {"DIM a AS STRING\nCOMMON a AS INTEGER", "2:8: Duplicate definition\n"},
      {"COMMON a AS T", "1:13: Advanced feature unavailable: TYPE records\n"},
      {"COMMON /blk a", "1:13: Expected: /\n"},
      {"CHAIN 5", "1:7: Type mismatch\n"},
      {"FIELD #1, 4 AS a%", "1:16: Type mismatch\n"},
      {"FIELD #1, 4 a$", "1:13: Expected: AS\n"},
      {"LSET a% = \"x\"", "1:6: Type mismatch\n"},
      {"RSET a$ = 1", "1:11: Type mismatch\n"},
      {"DIM s AS STRING * 4\nLSET s = \"x\"", "2:6: Advanced feature unavailable: LSET of a fixed-length string\n"},
      {"X = PEEK(0)", "1:5: Advanced feature unavailable: PEEK\n"},
      {"SWAP a%, b$", "1:10: Type mismatch\n"},
      {"SWAP a%", "1:8: Expected: ,\n"},
      {"MID$(a%, 1) = \"x\"", "1:6: Type mismatch\n"},
      {"MID$(a$, 1) = 2", "1:15: Type mismatch\n"},
      {"NAME \"a\", \"b\"", "1:9: Expected: AS\n"},
      {"WRITE #1, a$,", "1:14: Expected: expression\n"},
      {"INPUT #1, 5", "1:11: Expected: variable\n"},
      {"X = ENVIRON$(1, 2)", "1:5: Argument-count mismatch\n"},
      {"X$ = HEX$(\"a\")", "1:11: Type mismatch\n"},
      // The runtime's own statements and functions.
      {"TITLE 1", "1:7: Type mismatch\n"},
      {"FONT", "1:1: Argument-count mismatch\n"},
      {"WINDOWMOVE 1", "1:1: Argument-count mismatch\n"},
      {"MOUSEHIDE 1", "1:1: Argument-count mismatch\n"},
      {"X& = NEWIMAGE(1)", "1:6: Argument-count mismatch\n"},
      {"X& = LOADFONT(1, 2)", "1:15: Type mismatch\n"},
      {"BLEND OFF, \"x\"", "1:12: Type mismatch\n"},
      {"CLEARCOLOR NONE, 1, 2", "1:1: Argument-count mismatch\n"},
      {"WINDOWMOVE OFF", "1:1: Argument-count mismatch\n"},
      {"PLAYSOUND", "1:1: Argument-count mismatch\n"},
      // A runtime statement that can stand alone, then a colon: no label.
      {"GOTO MOUSEHIDE\nMOUSEHIDE: PRINT", "1:6: Label not defined\n"},
  };
  // Each program is translated on its own, and a failing case is reported with its text.
  for (const ErrorCase& c : cases) EXPECT_EQ(error_lines(c.program), c.errors) << c.program;
}

TEST(TranslatorErrors, EveryErrorOfAProgramIsReportedInTheOrderOfTheSource) {
  EXPECT_EQ(error_lines("PRINT (\nGOTO nowhere\nX = 1\nNEXT\nY$ = 2"),
            "1:8: Expected: expression\n2:6: Label not defined\n4:1: NEXT without FOR\n5:6: Type mismatch\n");
}

// fputs writes up to the first NUL. "wb" keeps the CR LF endings as given. A failed ASSERT only
// returns from this helper.
void write_text(const std::filesystem::path& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

// $INCLUDE reads a file in place, from the folder of the file that names
// it: its errors name that file and its own line, and so do its statements'
// checks; a file that includes itself, directly or not, is an error.
TEST(TranslatorIncludes, IncludedLinesKeepTheirFileAndLine) {
  namespace fs = std::filesystem;
  fs::path folder = temp_path("translator-include");
  fs::create_directories(folder / "lib");
  // defs.bi uses CR LF endings and includes more.bi by a name taken from lib, the folder of
  // defs.bi.
  write_text(folder / "lib" / "defs.bi", "' shapes\r\nCONST Sides = 4\r\nPRINT \"in\"; Sides\r\n'$INCLUDE: 'more.bi'\r\n");
  write_text(folder / "lib" / "more.bi", "DECLARE SUB Show ()\nX$ = 1\n");
  // self.bi and again.bi include each other, making an indirect loop.
  write_text(folder / "lib" / "self.bi", "PRINT\n'$INCLUDE: 'again.bi'\n");
  write_text(folder / "lib" / "again.bi", "REM $INCLUDE: 'self.bi'\n");
  std::string main = (folder / "main.bas").string();
  std::string lib = (folder / "lib").string();

  translator::Translation good =
      translate(main, "PRINT 1\n'$INCLUDE: 'lib\\defs.bi'\nSUB Show\nPRINT Sides\nEND SUB\n");
  ASSERT_FALSE(good.ok);
  EXPECT_EQ(good.diagnostics, lib + "/more.bi:2:6: Type mismatch\nX$ = 1\n     ^\n");

  // Without the faulty line, more.bi only declares Show, so the program builds.
  write_text(folder / "lib" / "more.bi", "DECLARE SUB Show ()\n");
  translator::Translation built = translate(main, "PRINT 1\n'$INCLUDE: 'lib/defs.bi'\nPRINT 2: Show\nSUB Show\nPRINT Sides\nEND SUB\n");
  ASSERT_TRUE(built.ok) << built.diagnostics;
  // The included statement: its file and line in the comment, its line in the check.
  size_t at = built.cpp.find("// " + lib + "/defs.bi:3: PRINT \"in\"; Sides\n");
  ASSERT_NE(at, std::string::npos) << built.cpp;
  // The search starts from that comment, so the 3 found is the included line's own number.
  EXPECT_NE(built.cpp.find("BASIC_STATEMENT(3, ", at), std::string::npos);
  // The lines after the included ones keep their own numbers.
  EXPECT_NE(built.cpp.find("// 3: PRINT 2\n"), std::string::npos);
  EXPECT_NE(built.cpp.find("// 5: PRINT Sides\n"), std::string::npos);

  // main.bas includes self.bi, which loops through again.bi, and includes itself. Each loop is
  // reported at the line that closes it.
  const std::string looping = "'$INCLUDE: 'lib/self.bi'\n'$INCLUDE: 'main.bas'\n";
  write_text(main, looping);
  translator::Translation looped = translate(main, looping);
  EXPECT_EQ(looped.diagnostics, lib + "/again.bi:1:1: $INCLUDE loop: self.bi includes itself\nREM $INCLUDE: 'self.bi'\n^\n" +
                                    main + ":2:1: $INCLUDE loop: main.bas includes itself\n'$INCLUDE: 'main.bas'\n^\n");
  fs::remove_all(folder);
}

TEST(TranslatorErrors, AnErrorShowsItsLineWithACaretUnderTheColumn) {
  // The CR LF is stripped from the echoed line. The tab counts as one column, so '+' is column 8
  // and the error falls at 9. The caret line repeats the tab, so the caret stays under the column.
  translator::Translation t = translate("prog.bas", "PRINT 1\r\n\tX = 1 +\r\n");
  EXPECT_FALSE(t.ok);
  EXPECT_EQ(t.diagnostics, "prog.bas:2:9: Expected: expression\n\tX = 1 +\n\t       ^\n");
}

}  // namespace
