// Whole programs: LPRINT's pages going to the printer stand-in (after ten
// seconds without output, and at shutdown), CLEAR making the printer forget
// its page, and END without a window.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"

namespace {
constexpr int PAGE_W = 640, PAGE_H = 960;

std::vector<std::string> pages_in(const std::string& folder) {
  std::vector<std::string> pages;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name.rfind("page-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".bmp")
        pages.push_back(folder + "/" + name);
    }
    closedir(dir);
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}

// Pixels that are not white in page rows [y0, y1) of a 24-bit BMP written bottom-up.
int ink_in_rows(const std::string& bmp, int y0, int y1) {
  int ink = 0;
  for (int y = y0; y < y1; ++y) {
    size_t row = 54 + static_cast<size_t>(PAGE_H - 1 - y) * PAGE_W * 3;
    for (int i = 0; i < PAGE_W * 3; ++i)
      if (static_cast<uint8_t>(bmp[row + i]) != 0xFF) {
        ++ink;
        i += 2 - i % 3;
      }
  }
  return ink;
}

std::string new_folder(const std::string& stem) {
  std::string folder = temp_path(stem);
  mkdir(folder.c_str(), 0700);
  return folder;
}

void remove_folder(const std::string& folder) {
  for (const std::string& page : pages_in(folder)) std::remove(page.c_str());
  rmdir(folder.c_str());
}

TEST(PrinterService, APageLeftForTenSecondsIsPrintedAndTheOpenOneAtShutdown) {
  std::string folder = new_folder("print");
  ChildResult r = run_program("frame_printer", {"timeout"}, {"BASICRT_PRINT_DIR=" + folder}, 60,
                              [&](pid_t, const std::string& out) {
                                ASSERT_TRUE(wait_for_text(out, "printed"));
                                auto printed = std::chrono::steady_clock::now();
                                auto elapsed = [&] {
                                  return std::chrono::duration<double>(std::chrono::steady_clock::now() - printed).count();
                                };
                                while (pages_in(folder).empty() && elapsed() < 15)
                                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                double after = elapsed();
                                EXPECT_GE(after, 9.8) << "the page went out before its ten seconds";
                                EXPECT_LE(after, 10.8) << "the page did not go out after ten seconds";
                              });
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output, "printed\ndone\n");
  std::vector<std::string> pages = pages_in(folder);
  ASSERT_EQ(pages.size(), 2u) << "one page after the timeout, one at shutdown";
  for (const std::string& page : pages) {
    std::string bmp = read_file(page);
    ASSERT_EQ(bmp.size(), 54u + PAGE_W * PAGE_H * 3) << page;
    EXPECT_GT(ink_in_rows(bmp, 0, 16), 50) << "no line on the first row of " << page;
    EXPECT_EQ(ink_in_rows(bmp, 16, PAGE_H), 0) << "ink below the first row of " << page;
  }
  remove_folder(folder);
}

TEST(PrinterService, ClearFreesThePageAndANewImageInItsSlotIsNotPrintedOn) {
  std::string folder = new_folder("print");
  ChildResult r = run_program("frame_printer", {"clear"}, {"BASICRT_PRINT_DIR=" + folder}, 30);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output, "printed\nimage-untouched:1\ndone\n");
  // The first page went with CLEAR; the second, on a page of its own, at shutdown.
  EXPECT_EQ(pages_in(folder).size(), 1u);
  remove_folder(folder);
}

// END with the window hidden: a console program asks on its console and
// takes the end of its input as the answer; any other ends at once.
TEST(ProgramEndWithoutWindow, AConsoleProgramAsksOnItsConsoleAndOthersEndAtOnce) {
  struct Case {
    const char* build;
    const char* output;
  } cases[] = {
      {"console", "console-image:1\n\nPress enter to continue"},
      {"windowed", "console-image:0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.build);
    ChildResult r = run_program("frame_console", {c.build}, {}, 20);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.output, c.output);
  }
}
}  // namespace
