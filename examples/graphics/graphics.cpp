// graphics.bas (the file beside this one, without the line numbers), translated
// statement by statement:
//
//   10 S& = NEWIMAGE(640, 400, 32): SCREEN S&: TITLE "Graphics"
//   20 LINE (20, 20)-(300, 180), RGB(255, 255, 0), B
//   30 LINE (20, 20)-(300, 180), RGB(255, 80, 80)
//   40 LINE (40, 200)-(300, 380), RGB(40, 160, 40), BF
//   50 CIRCLE (470, 110), 80, RGB(0, 200, 255)
//   60 PAINT (470, 110), RGB(0, 80, 160), RGB(0, 200, 255)
//   70 CIRCLE (470, 290), 90, RGB(255, 255, 255), , , .5
//   80 DRAW "BM400,290 C4294934528 R140 BM470,245 D90"
//   90 END
#include <basicrt.h>

using namespace basicrt;

namespace {
struct Variables {
  int32_t screen;  // S&
};
Variables* v = nullptr;

void variables_init() {
  if (v != nullptr) return;
  v = static_cast<Variables*>(alloc_static(sizeof(Variables)));
  v->screen = 0;
}

constexpr uint32_t rgb32(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// LINE flags: both points written (1), colour written (8).
constexpr uint32_t LINE_POINTS_AND_COLOUR = 0x1 | 0x8;
constexpr int32_t LINE_PLAIN = 0, LINE_BOX = 1, LINE_FILLED_BOX = 2;
// CIRCLE flags: colour written (2), aspect written (16).
constexpr uint32_t CIRCLE_COLOUR = 0x2, CIRCLE_ASPECT = 0x10;
// PAINT flags: paint colour (2) and border colour (4) written.
constexpr uint32_t PAINT_BOTH_COLOURS = 0x2 | 0x4;

void graphics() {
  program_prologue();
  variables_init();
  uint32_t statement_mark = temp_count;

  BASIC_STATEMENT(10, v->screen = new_image(640, 400, 32, true));
  BASIC_STATEMENT(10, screen_select(v->screen, 0, 0, 0, 0, 0x1));
  BASIC_STATEMENT(10, set_window_title(string_from_cstring("Graphics")));
  BASIC_STATEMENT(20, line_statement(20, 20, 300, 180, rgb32(255, 255, 0), LINE_BOX, 0, LINE_POINTS_AND_COLOUR));
  BASIC_STATEMENT(30, line_statement(20, 20, 300, 180, rgb32(255, 80, 80), LINE_PLAIN, 0, LINE_POINTS_AND_COLOUR));
  BASIC_STATEMENT(40, line_statement(40, 200, 300, 380, rgb32(40, 160, 40), LINE_FILLED_BOX, 0,
                                     LINE_POINTS_AND_COLOUR));
  BASIC_STATEMENT(50, circle_statement(470, 110, 80, rgb32(0, 200, 255), 0, 0, 0, CIRCLE_COLOUR));
  BASIC_STATEMENT(60, paint_statement(470, 110, rgb32(0, 80, 160), rgb32(0, 200, 255), PAINT_BOTH_COLOURS));
  BASIC_STATEMENT(70, circle_statement(470, 290, 90, rgb32(255, 255, 255), 0, 0, 0.5, CIRCLE_COLOUR | CIRCLE_ASPECT));
  BASIC_STATEMENT(80, draw_statement(string_from_cstring("BM400,290 C4294934528 R140 BM470,245 D90")));
  BASIC_STATEMENT(90, program_end());
}
}  // namespace

int main(int argc, char** argv) { return runtime_main(argc, argv, graphics); }
