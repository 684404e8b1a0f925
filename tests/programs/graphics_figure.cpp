// A small translated program for the screenshot test: a figure of LINE,
// CIRCLE, PAINT and DRAW on the drill's 1060 x 600 32-bit screen. When the
// figure is drawn it writes the screen's pixels to the file named by its
// first argument, says "ready" and waits for the window to close.
#include <cstdio>
#include <cstring>

#include <basicrt.h>

using namespace basicrt::internal;

namespace {
const char* dump_path = "";
int32_t screen_handle = 0;

BasicString* literal(const char* text) { return string_from_literal(text, static_cast<int32_t>(std::strlen(text))); }

void dump_screen() {
  std::FILE* f = std::fopen(dump_path, "wb");
  if (f == nullptr) return;
  std::fwrite(dest_image->pixels, 4, size_t{1060} * 600, f);
  std::fclose(f);
}

void figure_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(1, set_window_title(literal("Graphics Figure")));
  BASIC_STATEMENT(2, screen_handle = new_image(1060, 600, 32, true));
  BASIC_STATEMENT(3, screen_select(screen_handle, 0, 0, 0, 0, 1));
  // LINE (0, 0)-(1059, 599), &HFF101828, BF
  BASIC_STATEMENT(4, line_statement(0, 0, 1059, 599, 0xFF101828u, 2, 0, 1 | 8));
  // LINE (20, 20)-(1040, 580), &HFFFF0000, B
  BASIC_STATEMENT(5, line_statement(20, 20, 1040, 580, 0xFFFF0000u, 1, 0, 1 | 8));
  // LINE (0, 599)-(1059, 0), &HFFFFFF00, , &HF0F0
  BASIC_STATEMENT(6, line_statement(0, 599, 1059, 0, 0xFFFFFF00u, 0, 0xF0F0, 1 | 8 | 16));
  // CIRCLE (530, 300), 250, &HFF00FFFF
  BASIC_STATEMENT(7, circle_statement(530, 300, 250, 0xFF00FFFFu, 0, 0, 0, 2));
  // CIRCLE (530, 300), 100, &HFFFF00FF, -0.5, -2.5, 0.5
  BASIC_STATEMENT(8, circle_statement(530, 300, 100, 0xFFFF00FFu, -0.5, -2.5, 0.5, 2 | 4 | 8 | 16));
  // PAINT (600, 420), &H8040C040, &HFF00FFFF
  BASIC_STATEMENT(9, paint_statement(600, 420, 0x8040C040u, 0xFF00FFFFu, 2 | 4));
  // DRAW "BM850,120 C4294901760 TA20 S8 R20 D20 L20 U20 BF4 P4278190335,4294901760"
  BASIC_STATEMENT(10, draw_statement(literal("BM850,120 C4294901760 TA20 S8 R20 D20 L20 U20 BF4 P4278190335,4294901760")));
  BASIC_STATEMENT(11, dump_screen());
  BASIC_STATEMENT(12, move_window(0, 0, 1));
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) BASIC_STATEMENT(13, sleep_statement(1, true));
}
}  // namespace

int main(int argc, char** argv) {
  dump_path = argc > 1 ? argv[1] : "";
  return runtime_main(argc, argv, figure_program);
}
