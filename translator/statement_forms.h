// What each statement and built-in function becomes in C++: every name of
// the runtime that translated code calls is spelled here and nowhere else.
// A form is a pattern whose {0}, {1}, ... take the pieces the emitter gives.
#pragma once
#include <optional>
#include <string>
#include <vector>
#include "basic_types.h"

namespace translator {

enum class Form {
  Statement, Condition, NothingRepeat, NothingOnce, LineNumber, Gosub, GosubReturn,
  Prologue, StatementMark, MainFunction,
  ArenaAllocate, StringNew, StringFree, StringAssign, StringConcat, StringLiteral, EmptyString,
  StringParameter, StringParameterEnd, StringResult,
  StringEqual, StringNotEqual, StringLess, StringGreater, StringLessEqual, StringGreaterEqual,
  NumberText, PrintNumberText, PrintString, PrintZone,
  PrintUsingBegin, PrintUsingValue, PrintUsingFinish,
  InputTarget, InputStatement,
  FileOpen, FileOpenClassic, FileClose, FileCloseAll, FilePrint, FileLineInput, FilePrintUsingFinish,
  FileInputNumber, FileInputString, FileInputEnd, WriteItem, FileWriteItem, WriteNumber, WriteString,
  Kill, FieldBegin, FieldItem, LeftSet, RightSet, Chain, CommonType, CommonArray, CommonDeclare, Rename, MakeDirectory, RemoveDirectory, ChangeDirectory, ListFiles, EnvironmentSet, Seek,
  SwapStrings, SwapNumbers, SwapBytes, SwapPacked, MidAssign, FixedStringView, ArrayFixedStrings, RecordSize,
  GraphicsGet, GraphicsPut, ArrayBytes,
  PsetPoint, PresetPoint, LineStatement, CircleStatement, PaintStatement, PaintTile, DrawStatement,
  SetView, SetWindow, ViewPrint, PaletteSet, SetWidth, SleepStatement, BeepStatement, SoundStatement, PlayStatement,
  FileGetBytes, FilePutBytes, FileGetString, FilePutString, FileGetRecord, FilePutRecord,
  ClearScreen, Locate, Colour, Screen, RandomizeSeed, RandomizePrompt,
  End, System,
  Power, Remainder, IntDivide, Divide, DivideExtended,
  CheckInteger, CheckLong, StepFits, RoundInteger, RoundLong, OnChoice, ByValue, StringByValue,
  ArrayRecord, ArrayNumbers, ArrayStrings, ArrayDim, ArrayUnsized, ArrayRedim, ArrayErase, ArrayFree,
  ArrayElement1, ArrayElement2, ArrayElementN, ArrayLbound, ArrayUbound,
  ModuleCode, ModuleEntry, ResumeTargets, ReturnToEvent, OnErrorGoto, OnErrorNone, ResumeRetry, ResumeNext,
  ResumeLine, ResumeRetryPlain, ResumeNextPlain, ResumeLinePlain, ErrorStatement, OnTimerGosub, OnKeyGosub,
  TimerSwitch, KeySwitch, EventOn, EventOff, EventStop,
  DataTable, DataItem, DataTableSet, ReadInteger, ReadLong, ReadSingle, ReadDouble, ReadString, Restore,
};

// The form with its pieces put in.
std::string form(Form f, const std::vector<std::string>& pieces = {});

// Helpers that translated code defines for itself ahead of the program, for
// operations the runtime does not offer as such.
const char* program_helpers();

// The runtime's name part for a numeric type in number_text_<..> and
// print_using_<..>.
const char* number_text_name(BasicType type);

// A built-in function of the dialect.
// String: a string. Number: a number taken as a LONG (counts, codes,
// positions). Integer, Single, Double: a number converted to that type
// (MKI$, MKS$, MKD$). Any: a number of its own type. Result: a number converted to
// the function's result type (CINT, CLNG, CSNG, CDBL).
enum class ArgKind { String, Number, Integer, Single, Double, Any, Float, Result };
enum class ResultKind { String, Integer, Long, Single, Double, FloatOfArgument, SameAsArgument };
struct BuiltinFunction {
  const char* name;          // with its suffix: "LEFT$"
  std::vector<ArgKind> args;
  ResultKind result;
  const char* form;          // {0}... the arguments; {t} number_text_name of the first
  const char* integer_form;  // when the argument is an integer, if different (INT, FIX)
};

// The built-in of that name whose arguments are strings where `strings` has
// true (ENVIRON$, FRE and STRING$ have a form for each); else the first of
// that name and count (its arguments then mismatch); null when none takes
// that many.
const BuiltinFunction* find_builtin(const std::string& name_with_suffix, const std::vector<bool>& strings);
// Whether the name is a function of the dialect that is not translated yet.
bool is_unavailable_function(const std::string& name_with_suffix);
// Whether any built-in of the classic dialect has the name.
bool is_builtin_name(const std::string& name_with_suffix);
// Whether the name is one of the runtime's own functions beyond the classic
// dialect (NEWIMAGE, LOADFONT, ...). They are not reserved: a program's own
// FUNCTION, array or variable of the name keeps it. find_builtin finds them.
bool is_runtime_function(const std::string& name_with_suffix);

// A statement of the runtime's own beyond the classic dialect, written as a
// SUB call is: its keyword and operands. With `word`, the first operand is
// that bare word (WINDOWMOVE CENTER, BLEND OFF) and `args` are the others.
struct RuntimeStatement {
  const char* name;
  std::vector<ArgKind> args;
  const char* form;  // {0}... the operands after the word (two digits from {10})
  const char* word;
};
// The statement of that name for operands that are strings where `strings`
// has true, among the forms of the bare word `first_word` (empty: the forms
// without a word); else the first of them with that count (its operands then
// mismatch). Null when none takes that many.
const RuntimeStatement* find_runtime_statement(const std::string& name, const std::vector<bool>& strings,
                                               const std::string& first_word);
// Whether the name is a statement of the runtime's own (a program's SUB of
// the name keeps it), and whether that statement takes no operands.
bool is_runtime_statement(const std::string& name);
bool is_operandless_runtime_statement(const std::string& name);

}  // namespace translator
