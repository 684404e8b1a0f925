// CHAIN: handing over to another program with the screen and the COMMON
// values, and the start-up check with which every program takes them over.
//
// The next program is started with an argument vector (never through a
// shell): the target's arguments, if any, as one argument, then the tag and
// the state file's name as one more. The state file is created, never over
// an existing name, in the folder of the executable that is started (the
// next program makes its executable's folder the current directory).
//
// Targets: "PROG.BAS", "PROG.EXE" and "PROG" name the executable PROG;
// text after the extension, or after the first space of a target without
// one, is the argument text. Backslashes and a drive letter are turned into
// a path of this system. When the executable is neither in the named folder
// nor in the running program's own folder, and BASICRT_CHAIN_COMPILER names
// a compiler, it is run as `compiler -c <folder>/PROG.bas` and the own
// folder is tried once more.
#pragma once
#include <cstdint>
#include <string>

namespace basicrt::internal {

struct BasicString;

// The command-line tag that precedes the state file's name.
constexpr char CHAIN_TAG[] = "(unique-tag:=/@*$+-)";

// The parts of a CHAIN target, as paths of this system.
struct ChainTarget {
  std::string folder;     // as written, without its last separator; "" when none was written
  std::string program;    // the executable's name
  std::string source;     // the source's name (PROG.bas)
  std::string arguments;  // the argument text, "" when none
};
ChainTarget chain_split_target(const std::string& target);

// The state file named at the end of a command line, when the line ends with
// the tag, "chain", three digits and ".tmp".
bool chain_tag_file(const uint8_t* text, int32_t length, std::string* file_name);

// CHAIN target$: never returns once the next program has started; error 53
// for an empty target and when no program could be started.
void chain_statement(BasicString* target);

// Start-up check, before the program's first statement: when the command line
// ends with the tag, restores the state file's screen, COMMON values and
// folder, deletes the file and removes the tag from the command line.
void chain_receive();

}  // namespace basicrt::internal
