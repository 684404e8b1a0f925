#include "imelayer/composition_line.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imelayer/input_method.h"

namespace basicrt::internal {

namespace {

const SDL_Color kBlack = {0, 0, 0, 0};
const SDL_Color kWhite = {255, 255, 255, 0};

// Renders text[begin, end) shaded and blits it at (*x, 0).
void draw_piece(SDL_Surface* surface, TTF_Font* font, const Uint16* text, int begin, int end, SDL_Color ink,
                SDL_Color paper, int* x) {
  if (end <= begin) return;
  std::vector<Uint16> piece(text + begin, text + end);
  piece.push_back(0);
  SDL_Surface* rendered = TTF_RenderUNICODE_Shaded(font, piece.data(), ink, paper);
  if (rendered == nullptr) return;
  SDL_Rect at = {static_cast<Sint16>(std::min(*x, 32767)), 0, 0, 0};
  SDL_BlitSurface(rendered, nullptr, surface, &at);
  *x += rendered->w;
  SDL_FreeSurface(rendered);
}

}  // namespace

int draw_composition_line(SDL_Surface* surface, TTF_Font* font, int x) {
  const Uint16* text = InputMethod_GetCurrentEditingString();
  if (surface == nullptr || font == nullptr || text == nullptr) return x;
  int length = 0;
  while (text[length] != 0) ++length;
  if (length == 0) return x;
  // Positions come from whoever posted the event: keep them inside the string.
  int start = std::clamp(InputMethod_GetCurrentCompositionPosition(), 0, length);
  int64_t clause_end = int64_t{start} + std::max(InputMethod_GetCurrentCompositionLength(), 0);
  int end = static_cast<int>(std::clamp<int64_t>(clause_end, start, length));
  int cursor = std::clamp(InputMethod_GetCurrentCursorPosition(), 0, length);
  if (end == start) start = end = length;  // no clause: one piece, black on white
  struct Piece { int begin, end; SDL_Color ink, paper; } pieces[3] = {
      {0, start, kBlack, kWhite}, {start, end, kWhite, kBlack}, {end, length, kBlack, kWhite}};
  const Uint16 bar[2] = {'|', 0};
  int last = 0;
  for (int i = 0; i < 3; ++i)
    if (pieces[i].end > pieces[i].begin) last = i;
  bool cursor_drawn = false;
  for (int i = 0; i < 3; ++i) {
    const Piece& p = pieces[i];
    if (p.end <= p.begin) continue;
    // The cursor goes inside the piece that holds its position; the string's
    // end belongs to the last piece.
    bool holds = !cursor_drawn && ((cursor >= p.begin && cursor < p.end) || (cursor == length && i == last));
    if (holds) {
      draw_piece(surface, font, text, p.begin, cursor, p.ink, p.paper, &x);
      draw_piece(surface, font, bar, 0, 1, kBlack, kWhite, &x);
      draw_piece(surface, font, text, cursor, p.end, p.ink, p.paper, &x);
      cursor_drawn = true;
    } else {
      draw_piece(surface, font, text, p.begin, p.end, p.ink, p.paper, &x);
    }
  }
  return x;
}

}  // namespace basicrt::internal
