// Drawing the composition line of the input-method layer's current event:
// the text before the target clause and after it black on white, the clause
// white on black, and a "|" cursor at the cursor position.
#pragma once
#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

namespace basicrt::internal {

// Draws the current event's editing string on surface at y = 0 from x;
// returns the x position after the last piece (x when there is nothing to
// draw). Positions beyond the string are taken as its end.
int draw_composition_line(SDL_Surface* surface, TTF_Font* font, int x);

}  // namespace basicrt::internal
