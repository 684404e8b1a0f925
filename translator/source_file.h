// A BASIC source file as bytes and physical lines (CR LF or LF; a final line
// may lack its end). The text is code page 437: bytes are kept as they are.
//
// The files that $INCLUDE names are read into the same list of lines, each
// in place after the line that names it: the parser takes the lines one by
// one in that order, the lexer and a SourcePos count lines in that list,
// and a line tells its file and its physical line there.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace translator {

struct SourcePos {
  int line = 0;    // line of the list (the physical line in a program without $INCLUDE), from 1
  int column = 0;  // byte column, from 1
};

class SourceFile {
 public:
  // Largest total of the program's bytes, included files counted each time.
  static constexpr size_t TOTAL_LIMIT = 64u << 20;

  // canonical_path: the program's canonical path, so that a file that
  // includes the program is found to loop.
  SourceFile(std::string path, std::string bytes, std::string canonical_path = {});
  // The program's own path.
  const std::string& path() const { return files_.front().path; }
  // Takes the next line into the list; false after the last one.
  bool read_line();
  // Line n (from 1) of the lines taken, without its line end.
  std::string_view line(int n) const;
  // The file of line n and the line's number in it.
  const std::string& path_of(int n) const;
  int physical_line(int n) const;
  // Whether line n stands in the program's own file.
  bool in_main_file(int n) const;
  // Whether the file at `path` is line n's own file or one that includes it
  // (directly or not): reading it again would never end.
  bool includes_itself(int n, const std::string& canonical_path) const;
  // Bytes that the program's included files may still add.
  size_t room() const { return TOTAL_LIMIT - total_; }
  // Makes a file's lines the next to be read, before those that follow the
  // last line read. False, adding nothing, when the program's bytes would
  // pass TOTAL_LIMIT.
  bool include_next(std::string path, std::string canonical_path, std::string bytes);

 private:
  struct File {
    std::string path;       // as the including file names it, joined to its folder
    std::string canonical;  // the same file's canonical path, for loops
    std::string bytes;
    int included_by = -1;   // the including file's index
  };
  struct Line {
    int file;
    int physical;
    size_t offset;
    size_t length;
  };
  // A file being read: its lines and the next of them.
  struct Cursor {
    std::vector<Line> lines;
    size_t next = 0;
  };
  std::vector<Line> split(int file) const;
  const Line* at(int n) const;

  std::vector<File> files_;
  std::vector<Line> lines_;      // the lines read so far
  std::vector<Cursor> reading_;  // the program's file, then the files included and not read to the end
  size_t total_ = 0;
};

}  // namespace translator
