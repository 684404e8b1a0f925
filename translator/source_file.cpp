/*
 * Holds the program's file and every included file as raw bytes, plus a stack of cursors with one
 * cursor for each file still being read. read_line takes the next line from the top cursor into
 * the flat list that the accessors index from 1. When a file runs out, its cursor is popped, so
 * reading resumes in the file that included it. include_next splits a new file at once and pushes
 * its cursor, so its lines follow the line just read.
 */
#include "source_file.h"

namespace translator {

SourceFile::SourceFile(std::string path, std::string bytes, std::string canonical_path) {
  total_ = bytes.size();
  files_.push_back({std::move(path), std::move(canonical_path), std::move(bytes), -1});
  // The program's own file is index 0, and its cursor sits at the bottom of the stack.
  reading_.push_back({split(0), 0});
}

bool SourceFile::read_line() {
  while (!reading_.empty() && reading_.back().next >= reading_.back().lines.size()) reading_.pop_back();
  if (reading_.empty()) return false;
  Cursor& c = reading_.back();
  lines_.push_back(c.lines[c.next++]);
  return true;
}

std::vector<SourceFile::Line> SourceFile::split(int file) const {
  const std::string& bytes = files_[static_cast<size_t>(file)].bytes;
  std::vector<Line> lines;
  size_t start = 0;
  auto add = [&](size_t end) {
    // A CR just before the end is left out, so "A\r\nB" splits into {1, 0, 1} and {2, 3, 1}.
    if (end > start && bytes[end - 1] == '\r') --end;
    lines.push_back({file, static_cast<int>(lines.size()) + 1, start, end - start});
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') continue;
    add(i);
    start = i + 1;
  }
  // A last line without an end still counts. A file that ends in '\n' gets no empty line after it,
  // and an empty file gives no lines at all.
  if (start < bytes.size()) add(bytes.size());
  return lines;
}

const SourceFile::Line* SourceFile::at(int n) const {
  if (n < 1 || static_cast<size_t>(n) > lines_.size()) return nullptr;
  return &lines_[static_cast<size_t>(n - 1)];
}

std::string_view SourceFile::line(int n) const {
  const Line* l = at(n);
  if (l == nullptr) return {};
  return std::string_view(files_[static_cast<size_t>(l->file)].bytes).substr(l->offset, l->length);
}

const std::string& SourceFile::path_of(int n) const {
  const Line* l = at(n);
  // A line number out of range falls back to the program's own path.
  return files_[l == nullptr ? 0 : static_cast<size_t>(l->file)].path;
}

int SourceFile::physical_line(int n) const {
  const Line* l = at(n);
  // An n that names no line taken yet comes back as it is.
  return l == nullptr ? n : l->physical;
}

bool SourceFile::in_main_file(int n) const {
  const Line* l = at(n);
  return l == nullptr || l->file == 0;
}

bool SourceFile::includes_itself(int n, const std::string& canonical_path) const {
  const Line* l = at(n);
  // Walks the included_by links from line n's file up to the program, whose link is -1.
  for (int file = l == nullptr ? 0 : l->file; file >= 0; file = files_[static_cast<size_t>(file)].included_by) {
    if (files_[static_cast<size_t>(file)].canonical == canonical_path) return true;
  }
  return false;
}

bool SourceFile::include_next(std::string path, std::string canonical_path, std::string bytes) {
  // Each inclusion is counted in total_, so a file included twice counts twice against
  // TOTAL_LIMIT.
  if (bytes.size() > room()) return false;
  total_ += bytes.size();
  // The parent is the file of the last line read, which is the line naming the file. Before any
  // line is read, the parent is the program.
  int parent = lines_.empty() ? 0 : lines_.back().file;
  files_.push_back({std::move(path), std::move(canonical_path), std::move(bytes), parent});
  reading_.push_back({split(static_cast<int>(files_.size()) - 1), 0});
  return true;
}

}  // namespace translator
