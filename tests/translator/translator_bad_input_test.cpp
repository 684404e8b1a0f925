// Hostile sources: any bytes give a clear error or a translation, in bounded
// time and memory, never a crash.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include "translation.h"

namespace {

using translator::translate;

// The message must fill the rest of a line after ": ". This avoids a match on a shorter message
// that is only the start of another.
bool has_error(const translator::Translation& t, const std::string& message) {
  return !t.ok && t.diagnostics.find(": " + message + "\n") != std::string::npos;
}

TEST(TranslatorBadInput, DeepNestingIsRefusedWithAnError) {
  // The nesting checks cover 5000 parentheses, 20000 unary minuses, a 10000-term sum, 5000 open
  // WHILE blocks, and 5000 IFs on one line. Each must end in a nesting error.
  std::string parens = "X = " + std::string(5000, '(') + "1" + std::string(5000, ')');
  EXPECT_TRUE(has_error(translate("t.bas", parens), "Expression too complex"));
  std::string minus = "X = " + std::string(20000, '-') + "1";
  EXPECT_TRUE(has_error(translate("t.bas", minus), "Expression too complex"));
  std::string chain = "X = 1";
  for (int i = 0; i < 10000; ++i) chain += " + 1";
  EXPECT_TRUE(has_error(translate("t.bas", chain), "Expression too complex"));
  std::string blocks;
  for (int i = 0; i < 5000; ++i) blocks += "WHILE 1\n";
  EXPECT_TRUE(has_error(translate("t.bas", blocks), "Block nesting too deep"));
  std::string ifs = "IF 1 THEN";
  for (int i = 0; i < 5000; ++i) ifs += " IF 1 THEN";
  EXPECT_TRUE(has_error(translate("t.bas", ifs + " PRINT"), "Block nesting too deep"));
}

TEST(TranslatorBadInput, NestingWithinTheLimitsTranslates) {
  // Sixty levels of either kind are within the limits.
  std::string parens = "X = " + std::string(60, '(') + "1" + std::string(60, ')');
  std::string blocks;
  for (int i = 0; i < 60; ++i) blocks += "WHILE 1\n";
  for (int i = 0; i < 60; ++i) blocks += "WEND\n";
  EXPECT_TRUE(translate("t.bas", parens).ok);
  EXPECT_TRUE(translate("t.bas", blocks).ok);
}

TEST(TranslatorBadInput, BinaryBytesLongLinesAndManyLabelsEndCleanly) {
  // A NUL byte in a line is a syntax error, and a line of a million bytes is refused. One hundred
  // thousand labels still translate, and the last appears in lower case in the output.
  EXPECT_TRUE(has_error(translate("t.bas", std::string("PRINT 1\0\n", 9)), "Syntax error"));
  EXPECT_TRUE(has_error(translate("t.bas", "PRINT \"" + std::string(1000000, 'x') + "\""), "Line too long"));
  std::string labels;
  for (int i = 1; i <= 100000; ++i) labels += "L" + std::to_string(i) + ": X = " + std::to_string(i % 100) + "\n";
  labels += "GOTO L99999\n";
  translator::Translation many = translate("t.bas", labels);
  EXPECT_TRUE(many.ok);
  EXPECT_NE(many.cpp.find("label_l99999:"), std::string::npos);
  // Errors stop at a bound however many lines are wrong.
  std::string wrong(200000, '\n');
  for (size_t i = 0; i < wrong.size(); i += 2) wrong[i] = '@';
  translator::Translation t = translate("t.bas", wrong);
  EXPECT_TRUE(has_error(t, "Too many errors"));
  EXPECT_LT(t.diagnostics.size(), 20000u);
}

TEST(TranslatorBadInput, RandomBytesGiveAnErrorOrATranslation) {
  // A fixed seed makes every run see the same inputs. About one character in four is a random
  // byte, and the rest are drawn from the alphabet.
  std::mt19937 random(2024);
  std::string alphabet = "PRINT IF THEN ELSE FOR NEXT DO LOOP WHILE WEND GOTO GOSUB RETURN SUB FUNCTION END "
                         "SELECT CASE X Y$ ( ) , ; : = + - * / \\ ^ < > \" 1 2.5 &H \n\r\t\x01\xff";
  for (int round = 0; round < 300; ++round) {
    std::string text;
    size_t length = random() % 400;
    for (size_t i = 0; i < length; ++i) {
      text += random() % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
    }
    translator::Translation t = translate("t.bas", text);
    // Exactly one of success and diagnostics holds, and output exists only on success.
    EXPECT_NE(t.ok, !t.diagnostics.empty());
    EXPECT_EQ(t.ok, !t.cpp.empty());
  }
}

}  // namespace
