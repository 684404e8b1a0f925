#include "runtime/machine/input_method_pass.h"

#include <SDL/SDL_ttf.h>

#include <cmath>

#include "imelayer/composition_line.h"
#include "imelayer/input_method.h"
#include "runtime/devices/key_press.h"
#include "runtime/images/truetype_lock.h"
#include "runtime/screen/display_frame.h"

namespace basicrt::internal {

const char* const composition_font_paths[4] = {
    "cyberbit.ttf",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

namespace {

TTF_Font* composition_font = nullptr;
bool fonts_tried = false;

// Opens a font whose line is `height` pixels high.
TTF_Font* open_at_height(const char* path, int height) {
  TTF_Font* probe = TTF_OpenFont(path, 1000);
  if (probe == nullptr) return nullptr;
  int big = TTF_FontHeight(probe);
  TTF_CloseFont(probe);
  if (big < 1) return nullptr;
  int size = static_cast<int>(std::lround(1000.0 * height / big));
  return TTF_OpenFont(path, size < 1 ? 1 : size);
}

void load_composition_font() {
  if (fonts_tried) return;
  fonts_tried = true;
  if (TTF_WasInit() == 0) return;
  // Opening a face changes the TrueType library that the program's faces share.
  truetype_lock_take();
  for (const char* path : composition_font_paths) {
    composition_font = open_at_height(path, 29);
    if (composition_font != nullptr) break;
  }
  truetype_lock_release();
}

// Committed text is typed: each character (a surrogate pair joined into
// one) is pressed and released.
void type_text(const Uint16* text) {
  if (text == nullptr) return;
  for (size_t i = 0; text[i] != 0; ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    key_press_char(c);
    key_release_char(c);
  }
}

}  // namespace

bool input_method_startup(bool* surface_failed) {
  *surface_failed = false;
  composition_surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 2048, 32, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
  if (composition_surface == nullptr) {
    *surface_failed = true;
    return false;
  }
  // A host that started the layer with a driver of its own before the
  // runtime did is not a failure.
  int result = InputMethod_Init();
  return result == INPUT_METHOD_SUCCESS || result == INPUT_METHOD_ALREADY_INITED;
}

void input_method_pass() {
  if (InputMethod_GetEventNumber() <= 0) return;
  int type = InputMethod_GetCurrentMessage();
  if (type == INPUT_METHOD_MESSAGE_CHANGE) load_composition_font();
  composition_width = 0;
  if (composition_surface != nullptr) {
    SDL_FillRect(composition_surface, nullptr, SDL_MapRGB(composition_surface->format, 255, 255, 255));
    if (type == INPUT_METHOD_MESSAGE_CHANGE && composition_font != nullptr) {
      int width = draw_composition_line(composition_surface, composition_font, 0);
      composition_width = width < composition_surface->w ? width : composition_surface->w;
    }
  }
  if (type == INPUT_METHOD_MESSAGE_RESULT) type_text(InputMethod_GetCurrentEditingString());
  InputMethod_MoveNextEvent();
  // The window shows the change at the next frame.
  frame_valid = 0;
  SDL_Event expose;
  expose.type = SDL_VIDEOEXPOSE;
  SDL_PushEvent(&expose);
}

}  // namespace basicrt::internal
