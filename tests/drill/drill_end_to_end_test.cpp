// The drill as a trainee uses it: started by its launcher in a real window
// (a private Xvfb), keys pressed with xdotool, and every screen read back
// with a screenshot. Expected screens are drawn in this process with the same
// font at the same places; the lenses of each question are read off its
// screen, and each answer's reading is checked against a power-vector
// computation of this test's own.
#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/images/font_table.h"
#include "runtime/images/image_table.h"
#include "runtime/screen/screen_mode.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/screen/text_output.h"
#include "tests/support/child_process.h"
#include "tests/support/window_close.h"
#include "tests/support/window_test.h"
#include "tests/support/x_window.h"

using namespace basicrt::internal;

namespace {
constexpr int WIDTH = 1060, HEIGHT = 600, CELL_W = 11, CELL_H = 20;  // 96 columns x 30 rows
const char FONT[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

using Rows = std::vector<std::pair<int, std::string>>;  // (row, text from column 1)

std::string spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }
std::string at(int column, const std::string& text) { return spaces(column - 1) + text; }

// Screens as rows of text from column 1.
const Rows TITLE = {{7, at(25, "Cylinder addition over model eye")},
                    {10, at(34, "by Tormelin")},
                    {13, at(36, "12/24/1999")},
                    {23, at(27, "Press any key to continue...")}};
const Rows INSTRUCTIONS = {{6, at(25, "Set the model eye as emmetropia")},
                           {10, at(25, "Prepare Cylindrical Trial Lenses")},
                           {13, at(27, "-1D to -6D   and  +1D to +6D")},
                           {23, at(11, "Press <Esc> to terminate...       Any other key to continue...")}};
const Rows FAREWELL = {{7, at(25, "Cylinder addition over model eye")},
                       {10, at(34, "by Tormelin")},
                       {13, at(36, "12/24/1999")},
                       {21, at(38, "Bye...")}};
const Rows END_PROMPT = {{30, "Press any key to continue"}};  // the last row
const std::string ANSWER_PROMPT = "     Press any key for the answer...";
const std::string ESC_PROMPT = "     Press <Esc> to terminate...       Any other key to continue...";

std::string format(const char* pattern, double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, v);
  return buffer;
}
std::string format_int(int v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%3d", v);
  return buffer;
}

std::string cylinder_line(int which, double power, int axis) {
  return std::string("     The ") + (which == 1 ? "1st" : "2nd") + " cylinder over model eye is" + spaces(10) +
         format("%5.2f", power) + " D    axis  " + format_int(axis) + " degree";
}
std::string reading_line(bool first, const std::string& power, int meridian) {
  std::string lead = first ? "     The retinoscopic reading is" + spaces(16) : spaces(48);
  return lead + power + " D   along  " + format_int(meridian) + " degree";
}

// Draws screens with the runtime's text output on off-screen images of the
// drill's size: one with the drill's font, one that keeps the built-in font
// a new 32-bit image starts with.
class ScreenPainter {
 public:
  bool ready() {
    static bool prepared = false, ok = false;
    if (prepared) return ok;
    prepared = true;
    strings_init();
    if (!TTF_WasInit()) TTF_Init();
    screen_init();
    truetype_image_ = new_image(WIDTH, HEIGHT, 32, true);
    builtin_image_ = new_image(WIDTH, HEIGHT, 32, true);
    screen_select(truetype_image_, 0, 0, 0, 0, 1);
    uint32_t mark = temp_count;
    int32_t font = load_font(string_from_cstring(FONT), 20, string_from_cstring("MONOSPACE, italic"), true);
    select_font(font, 0, false);
    free_temporaries(mark, 0);
    ok = font > 0 && error_state.error_number.load() == 0;
    return ok;
  }
  // RGB bytes of the screen with the given rows.
  std::string paint(const Rows& rows, bool builtin_font = false) {
    select_dest(builtin_font ? builtin_image_ : truetype_image_);
    clear_screen(0, 0, 0);
    for (const auto& [row, text] : rows) {
      uint32_t mark = temp_count;
      locate_cursor(row, 1, 0, 0, 0, 0x3);
      print_string(string_from_literal(text.data(), static_cast<int32_t>(text.size())), false);
      free_temporaries(mark, 0);
    }
    const ImageRecord* im = dest_image;
    std::string rgb(static_cast<size_t>(WIDTH) * HEIGHT * 3, '\0');
    for (int y = 0; y < HEIGHT; ++y) {
      const auto* line = reinterpret_cast<const uint32_t*>(im->pixels) + static_cast<size_t>(y) * im->width;
      for (int x = 0; x < WIDTH; ++x) {
        uint32_t c = line[x];
        size_t o = (static_cast<size_t>(y) * WIDTH + x) * 3;
        rgb[o] = static_cast<char>((c >> 16) & 0xFF);
        rgb[o + 1] = static_cast<char>((c >> 8) & 0xFF);
        rgb[o + 2] = static_cast<char>(c & 0xFF);
      }
    }
    return rgb;
  }

 private:
  static inline ImageHandle truetype_image_ = 0, builtin_image_ = 0;
};

// Whether the pixels of a text row band (or a column range of it) agree.
bool band_equal(const std::string& a, const std::string& b, int row, int first_column = 1, int last_column = 96) {
  if (a.size() != b.size()) return false;
  int x0 = (first_column - 1) * CELL_W, x1 = std::min(WIDTH, last_column * CELL_W);
  for (int y = (row - 1) * CELL_H; y < row * CELL_H && y < HEIGHT; ++y) {
    size_t o = (static_cast<size_t>(y) * WIDTH + x0) * 3;
    if (std::memcmp(a.data() + o, b.data() + o, static_cast<size_t>(x1 - x0) * 3) != 0) return false;
  }
  return true;
}

// The text rows (1 to 30) on which two screens differ, as "3 7 ..."; empty when equal.
std::string differing_rows(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return "(sizes differ)";
  std::string rows;
  for (int row = 1; (row - 1) * CELL_H < HEIGHT; ++row) {
    if (!band_equal(a, b, row)) rows += std::to_string(row) + " ";
  }
  return rows;
}

struct Lens {
  double power;  // as shown over the eye
  int axis;
};

// The reading by power vectors: the neutralising lens is the negative of the
// two shown cylinders; its powers along meridian t are M - X cos 2t - Y sin 2t.
struct Meridian {
  double power;
  int degrees;
};
std::pair<Meridian, Meridian> principal_meridians(const Lens& a, const Lens& b) {
  double m = 0, x = 0, y = 0;
  for (const Lens& lens : {a, b}) {
    double c = -lens.power, r = 2 * lens.axis * M_PI / 180;
    m += c / 2;
    x += c / 2 * std::cos(r);
    y += c / 2 * std::sin(r);
  }
  double radius = std::hypot(x, y);
  double low = std::atan2(y, x) / 2 * 180 / M_PI;  // meridian of the lowest power
  auto norm = [](double d) { return static_cast<int>(std::lround(std::fmod(std::fmod(d, 180) + 180, 180))) % 180; };
  if (radius < 0.0005) return {{m, 0}, {m, 0}};
  return {{m - radius, norm(low)}, {m + radius, norm(low + 90)}};
}

// Texts a correct drill may print for a meridian: the power within a
// hundredth, the meridian within a degree (printing rounds its own way).
std::vector<std::pair<std::string, int>> candidates(const Meridian& m, bool sphere) {
  std::vector<std::pair<std::string, int>> out;
  for (double dp : {0.0, -0.01, 0.01}) {
    std::vector<std::string> powers = {format("%6.2f", m.power + dp)};
    if (std::fabs(m.power + dp) < 0.006) powers = {"  0.00", " -0.00"};
    for (const std::string& p : powers) {
      if (sphere) {
        out.emplace_back(p, 0);
        continue;
      }
      for (int dm : {0, -1, 1}) out.emplace_back(p, ((m.degrees + dm) % 180 + 180) % 180);
    }
  }
  return out;
}

class DrillEndToEnd : public WindowTest {
 protected:
  void SetUp() override {
    require("xdotool import");
    if (IsSkipped()) return;
    ASSERT_TRUE(painter.ready()) << "the drill's font cannot be drawn here";
  }

  std::string shot() {
    Screenshot s = window_screenshot(server.display, window);
    return s.width == WIDTH && s.height == HEIGHT ? s.rgb : std::string();
  }

  // Screenshots until `accept` takes one (or about ten seconds pass).
  bool wait_screen(const std::function<bool(const std::string&)>& accept) {
    for (int i = 0; i < 100; ++i) {
      last = shot();
      if (!last.empty() && accept(last)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  bool wait_exact(const Rows& rows, bool builtin_font = false) {
    std::string want = painter.paint(rows, builtin_font);
    return wait_screen([&](const std::string& s) { return s == want; });
  }
  // Through the server to the focused drill window: a release sent to a window
  // that the press has closed would leave the key down in the server.
  void key(const std::string& name) { shell(x("xdotool windowfocus --sync " + window + " key " + name)); }

  // The lens shown on a question row: the power and axis fields matched
  // against every value the drill can draw.
  bool read_lens(const std::string& screen, int which, int row, Lens* lens) {
    bool found = false;
    for (int p = -6; p <= 6 && !found; ++p) {
      if (p == 0) continue;
      std::string want = painter.paint({{row, cylinder_line(which, p, 0)}});
      if (band_equal(screen, want, row, 50, 54)) {
        lens->power = p;
        found = true;
      }
    }
    if (!found) return false;
    for (int axis = 0; axis < 180; axis += 5) {
      std::string want = painter.paint({{row, cylinder_line(which, lens->power, axis)}});
      if (band_equal(screen, want, row)) {
        lens->axis = axis;
        return true;
      }
    }
    return false;
  }

  // One exercise from its question to its answer screen; false on a failure.
  void exercise(const std::string& continue_key) {
    Lens first{}, second{};
    std::string prompt = painter.paint({{24, ANSWER_PROMPT}});
    ASSERT_TRUE(wait_screen([&](const std::string& s) {
      return band_equal(s, prompt, 24) && read_lens(s, 1, 6, &first) && read_lens(s, 2, 9, &second);
    })) << "no question screen";
    Rows question = {{6, cylinder_line(1, first.power, first.axis)},
                     {9, cylinder_line(2, second.power, second.axis)},
                     {24, ANSWER_PROMPT}};
    EXPECT_EQ(differing_rows(last, painter.paint(question)), "") << "rows of the question screen that differ";
    key(continue_key);

    auto [low, high] = principal_meridians(first, second);
    bool sphere = low.degrees == 0 && high.degrees == 0;
    Rows fixed = {question[0], question[1], {24, ESC_PROMPT}};
    std::string fixed_screen = painter.paint(fixed);
    ASSERT_TRUE(wait_screen([&](const std::string& s) {
      return band_equal(s, fixed_screen, 24) && band_equal(s, fixed_screen, 6) && band_equal(s, fixed_screen, 9);
    })) << "no answer screen";
    // The two reading lines: the principal meridians in either order.
    bool matched = false;
    for (int order = 0; order < 2 && !matched; ++order) {
      const Meridian& one = order == 0 ? low : high;
      const Meridian& two = order == 0 ? high : low;
      std::string line13, line15;
      for (const auto& [p, m] : candidates(one, sphere)) {
        std::string want = painter.paint({{13, reading_line(true, p, m)}});
        if (band_equal(last, want, 13)) line13 = reading_line(true, p, m);
      }
      for (const auto& [p, m] : candidates(two, sphere)) {
        std::string want = painter.paint({{15, reading_line(false, p, m)}});
        if (band_equal(last, want, 15)) line15 = reading_line(false, p, m);
      }
      if (!line13.empty() && !line15.empty()) {
        matched = true;
        Rows answer = fixed;
        answer.push_back({13, line13});
        answer.push_back({15, line15});
        EXPECT_EQ(differing_rows(last, painter.paint(answer)), "") << "rows of the answer screen that differ";
      }
    }
    EXPECT_TRUE(matched) << "lenses " << first.power << " x " << first.axis << " and " << second.power << " x "
                         << second.axis << ": expected " << low.power << " along " << low.degrees << " and "
                         << high.power << " along " << high.degrees;
    ++exercises_checked;
  }

  // Runs the drill through its launcher; entries of `environment` take the
  // place of the defaults below.
  ChildResult run_drill(const std::function<void(pid_t)>& steps, std::vector<std::string> environment = {}) {
    auto set_default = [&](const std::string& entry) {
      std::string key = entry.substr(0, entry.find('=') + 1);
      for (const std::string& e : environment)
        if (e.rfind(key, 0) == 0) return;
      environment.push_back(entry);
    };
    set_default("DISPLAY=" + server.display);
    set_default("SYSTEMROOT=");  // the launcher supplies the project's font folder
    set_default("BASICRT_BUILD_DIR=" + std::string(TEST_BUILD_DIR));
    set_default("BASICRT_DIALOG_ANSWERS=");
    return run_executable(std::string(TEST_SOURCE_DIR) + "/scripts/launch.sh", {}, environment, 180,
                          [&](pid_t pid, const std::string&) {
                            window = wait_for_window(server.display, "^Vandrelle$");
                            ASSERT_FALSE(window.empty()) << "the drill's window did not appear";
                            steps(pid);
                          });
  }

  ScreenPainter painter;
  std::string window;
  std::string last;
  int exercises_checked = 0;
};

TEST_F(DrillEndToEnd, ATraineeWorksThroughThreeExercisesAndLeaves) {
  ChildResult r = run_drill([&](pid_t) {
    ASSERT_TRUE(wait_exact(TITLE)) << "title screen";
    key("space");
    ASSERT_TRUE(wait_exact(INSTRUCTIONS)) << "instruction screen";
    key("Return");
    exercise("space");
    key("Right");  // an arrow key is "any other key" too
    exercise("a");
    key("space");
    exercise("space");
    key("Escape");
    ASSERT_TRUE(wait_exact(FAREWELL)) << "farewell screen";
    key("space");
    ASSERT_TRUE(wait_exact(END_PROMPT)) << "closing prompt on the last row";
    key("space");
  });
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(exercises_checked, 3);
}

TEST_F(DrillEndToEnd, EscOnTheInstructionsSaysGoodbye) {
  ChildResult r = run_drill([&](pid_t) {
    ASSERT_TRUE(wait_exact(TITLE));
    key("x");
    ASSERT_TRUE(wait_exact(INSTRUCTIONS));
    key("Escape");
    ASSERT_TRUE(wait_exact(FAREWELL));
    key("Escape");
    ASSERT_TRUE(wait_exact(END_PROMPT));
    key("Up");
  });
  EXPECT_EQ(r.status, 0) << r.errors;
}

TEST_F(DrillEndToEnd, ClosingTheWindowDuringAWaitEndsWithStatusZero) {
  ChildResult r = run_drill([&](pid_t) {
    ASSERT_TRUE(wait_exact(TITLE));
    key("space");
    ASSERT_TRUE(wait_exact(INSTRUCTIONS));
    key("space");
    ASSERT_TRUE(wait_screen([&](const std::string& s) { return band_equal(s, painter.paint({{24, ANSWER_PROMPT}}), 24); }));
    ASSERT_TRUE(send_window_delete(server.display, window));
  });
  EXPECT_EQ(r.status, 0) << r.errors;
}

// Without the font, line 21 reports error 258; after Yes the screen keeps
// the built-in 8 x 16 font of a new image (132 columns, 37 rows) and the
// drill goes on as usual, at the same rows and columns, to its END.
TEST_F(DrillEndToEnd, WithoutTheFontLine21ReportsInvalidHandleAndYesGoesOnInTheBuiltInFont) {
  std::string log = temp_path("dialogs");
  ChildResult r = run_drill(
      [&](pid_t) {
        ASSERT_TRUE(wait_exact(TITLE, true)) << "title screen in the built-in font";
        key("space");
        ASSERT_TRUE(wait_exact(INSTRUCTIONS, true)) << "instruction screen";
        key("Escape");
        ASSERT_TRUE(wait_exact(FAREWELL, true)) << "farewell screen";
        key("space");
        ASSERT_TRUE(wait_exact({{37, "Press any key to continue"}}, true)) << "closing prompt on row 37";
        key("space");
      },
      {"SYSTEMROOT=/nonexistent", "BASICRT_DIALOG_ANSWERS=yes", "BASICRT_DIALOG_LOG=" + log});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(read_file(log), "Unhandled Error #258\tLine:21\\nInvalid handle\\nContinue?\tyes\n")
      << "one dialog, nothing after it";
  std::remove(log.c_str());
}
}  // namespace
