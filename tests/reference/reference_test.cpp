// docs/reference.md: an A-Z table in which every keyword has its forms (the
// names compiled against <basicrt.h> by the generated reference_forms.cpp)
// or "not available" with a reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

extern const char* const reference_form_names[];

namespace {

struct Row {
  std::string keyword, form, example;
};

std::vector<Row> table_rows() {
  std::ifstream in(std::string(TEST_SOURCE_DIR) + "/docs/reference.md");
  std::vector<Row> rows;
  std::string line;
  bool in_table = false;
  while (std::getline(in, line)) {
    if (line.rfind("|---", 0) == 0) {
      in_table = true;
      continue;
    }
    if (!in_table) continue;
    if (line.rfind("| ", 0) != 0) break;
    // Cells are split at " | " not preceded by a backslash.
    std::vector<std::string> cells;
    std::string cell;
    for (size_t i = 2; i < line.size(); ++i) {
      if (line.compare(i, 3, " | ") == 0 && line[i - 1] != '\\') {
        cells.push_back(cell);
        cell.clear();
        i += 2;
      } else {
        cell += line[i];
      }
    }
    if (cell.size() >= 2 && cell.compare(cell.size() - 2, 2, " |") == 0) cell.erase(cell.size() - 2);
    cells.push_back(cell);
    EXPECT_EQ(cells.size(), 3u) << line;
    if (cells.size() == 3) rows.push_back({cells[0], cells[1], cells[2]});
  }
  return rows;
}

std::string upper_letters(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (std::isalpha(static_cast<unsigned char>(c))) r += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return r;
}

TEST(Reference, EveryKeywordHasAFormOrAReasonInOrder) {
  std::vector<Row> rows = table_rows();
  ASSERT_GT(rows.size(), 150u);
  std::set<std::string> compiled;
  for (const char* const* name = reference_form_names; *name != nullptr; ++name) compiled.insert(*name);
  std::string previous;
  for (const Row& row : rows) {
    // The keyword's own words; a note in parentheses does not count.
    std::string key = upper_letters(row.keyword.substr(0, row.keyword.find(" (")));
    EXPECT_LE(previous, key) << row.keyword << " is out of A-Z order";
    previous = key;
    EXPECT_FALSE(row.example.empty()) << row.keyword;
    bool unavailable = row.form.rfind("not available", 0) == 0;
    bool plain_cxx = row.form.rfind("C++ ", 0) == 0;
    if (unavailable || plain_cxx) continue;
    // A row with forms: each is among the names the generated file compiled.
    size_t at = 0;
    int forms = 0;
    while ((at = row.form.find('`', at)) != std::string::npos) {
      size_t end = row.form.find('`', at + 1);
      ASSERT_NE(end, std::string::npos) << row.keyword;
      std::string name = row.form.substr(at + 1, end - at - 1);
      EXPECT_TRUE(compiled.count(name)) << name << " of " << row.keyword << " was not compiled";
      ++forms;
      at = end + 1;
    }
    EXPECT_GT(forms, 0) << row.keyword << " names no form and no reason";
  }
}

// The other way round: the public namespace holds what the guide and the
// reference document, and nothing more (the rest is basicrt::internal).
TEST(Reference, ThePublicNamespaceHoldsOnlyDocumentedNames) {
  auto text_of = [](const std::string& path) {
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/" + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  std::string header = text_of("include/basicrt.h");
  std::string docs = text_of("docs/reference.md") + text_of("docs/translating.md");
  size_t block = header.find("\nnamespace basicrt {");
  ASSERT_NE(block, std::string::npos);
  size_t end = header.find("}  // namespace basicrt", block);
  ASSERT_NE(end, std::string::npos);
  auto is_name_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  int exported = 0;
  for (size_t at = header.find("internal::", block); at < end; at = header.find("internal::", at + 1)) {
    size_t first = at + 10, last = first;
    while (last < header.size() && is_name_char(header[last])) ++last;
    std::string name = header.substr(first, last - first);
    ++exported;
    // Written in the docs as a word of its own (in a form, an example or a code block).
    bool found = false;
    for (size_t d = docs.find(name); d != std::string::npos && !found; d = docs.find(name, d + 1)) {
      bool before = d > 0 && is_name_char(docs[d - 1]);
      bool after = d + name.size() < docs.size() && is_name_char(docs[d + name.size()]);
      found = !before && !after;
    }
    EXPECT_TRUE(found) << name << " is public but neither docs/reference.md nor docs/translating.md names it";
  }
  EXPECT_GT(exported, 200);
}

}  // namespace
