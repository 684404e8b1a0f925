#include "runtime/screen/image_loading.h"

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/media_file.h"
#include "platform/module_path.h"
#include "runtime/core/errors.h"
#include "runtime/images/font_table.h"
#include "runtime/screen/colour_values.h"
#include "runtime/screen/picture_header.h"

namespace basicrt::internal {

namespace {

// The 32-bit pixel format of images (alpha 0xFF000000, red 0xFF0000, green
// 0xFF00, blue 0xFF), taken from a small surface made once and discarded.
const SDL_PixelFormat* image_format() {
  static SDL_PixelFormat format;
  static bool ready = false;
  if (!ready) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
    if (s == nullptr) return nullptr;
    format = *s->format;
    format.palette = nullptr;
    SDL_FreeSurface(s);
    ready = true;
  }
  return &format;
}

const uint32_t* surface_row32(const SDL_Surface* s, int32_t y) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
}
const uint8_t* surface_row8(const SDL_Surface* s, int32_t y) {
  return static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
}

// The least counted of the entries 0 to n - 1; on equal counts the highest.
uint32_t least_used(const uint32_t* count, uint32_t n) {
  uint32_t best = 0;
  for (uint32_t i = 1; i < n; ++i)
    if (count[i] <= count[best]) best = i;
  return best;
}

// The nearest of the first n entries of a palette to a 32-bit colour, with
// the last answer kept: pictures repeat colours along a row.
struct NearestCache {
  const uint32_t* palette;
  uint32_t n;
  int32_t skip;
  uint32_t last_colour = 0xFFFFFFFFu;
  uint32_t last_index = 0;
  uint32_t operator()(uint32_t c) {
    c &= 0xFFFFFF;
    if (c != last_colour) {
      last_colour = c;
      last_index = nearest_palette_entry(palette, n, static_cast<int32_t>(c >> 16),
                                         static_cast<int32_t>((c >> 8) & 0xFF), static_cast<int32_t>(c & 0xFF), skip);
    }
    return last_index;
  }
};

// Font, colours and print mode of dest_image, for an image matched to it.
void inherit_from_dest(uint32_t slot) {
  ImageRecord* im = image_record(slot);
  const ImageRecord* from = dest_image;
  select_font(from->font, -static_cast<int32_t>(slot), true);
  im->foreground = from->foreground;
  im->background = from->background;
  im->print_mode = from->print_mode;
}

// A picture of more than 8 bits as a 32-bit image: converted straight into
// the image's storage, as SDL_ConvertSurface converts (alpha channels
// copied, colour-keyed pixels left transparent, others opaque).
uint32_t load_32(SDL_Surface* picture) {
  uint32_t slot = create_image(picture->w, picture->h, 32);
  if (slot == 0) return 0;
  ImageRecord* im = image_record(slot);
  SDL_Surface* target = SDL_CreateRGBSurfaceFrom(im->pixels, picture->w, picture->h, 32, picture->w * 4, 0xFF0000,
                                                 0xFF00, 0xFF, 0xFF000000u);
  if (target == nullptr) {
    discard_image(slot);
    return 0;
  }
  SDL_SetAlpha(picture, 0, SDL_ALPHA_OPAQUE);
  int failed = SDL_BlitSurface(picture, nullptr, target, nullptr);
  SDL_FreeSurface(target);
  if (failed != 0) {
    discard_image(slot);
    return 0;
  }
  return slot;
}

// A picture of more than 8 bits onto the palette of dest_image.
uint32_t match_true_colour(const SDL_Surface* converted) {
  const ImageRecord* dest = dest_image;
  uint32_t slot = create_image(converted->w, converted->h, dest->mode);
  if (slot == 0) return 0;
  ImageRecord* im = image_record(slot);
  std::memcpy(im->palette, dest->palette, 256 * sizeof(uint32_t));
  uint32_t n = dest->colour_mask + 1;
  uint32_t count[256] = {};
  bool transparent = false;
  NearestCache nearest{im->palette, n, -1};
  int32_t w = converted->w, h = converted->h;
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* in = surface_row32(converted, y);
    uint8_t* out = im->pixels + static_cast<size_t>(y) * w;
    for (int32_t x = 0; x < w; ++x) {
      if ((in[x] >> 24) == 0) {
        out[x] = 0;
        transparent = true;
      } else {
        out[x] = static_cast<uint8_t>(nearest(in[x]));
        ++count[out[x]];
      }
    }
  }
  if (transparent) {
    uint32_t clear = least_used(count, n);
    im->clear_colour = static_cast<int32_t>(clear);
    NearestCache other{im->palette, n, static_cast<int32_t>(clear)};
    for (int32_t y = 0; y < h; ++y) {
      const uint32_t* in = surface_row32(converted, y);
      uint8_t* out = im->pixels + static_cast<size_t>(y) * w;
      for (int32_t x = 0; x < w; ++x) out[x] = static_cast<uint8_t>((in[x] >> 24) == 0 ? clear : other(in[x]));
    }
  }
  inherit_from_dest(slot);
  return slot;
}

// The colours of an 8-bit picture's palette (at most 256).
uint32_t palette_colours(const SDL_Surface* picture) {
  const SDL_Palette* pal = picture->format->palette;
  uint32_t colours = pal != nullptr && pal->ncolors > 0 ? static_cast<uint32_t>(pal->ncolors) : 0;
  return colours > 256 ? 256 : colours;
}

// An 8-bit picture's transparent index: its colour key, when the key is one
// of its colours and some pixel holds it (the pixels that a conversion to 32
// bits makes transparent); -1 otherwise.
int32_t transparent_index(const SDL_Surface* picture) {
  uint32_t key = picture->format->colorkey;
  if (!(picture->flags & SDL_SRCCOLORKEY) || key >= palette_colours(picture)) return -1;
  for (int32_t y = 0; y < picture->h; ++y) {
    const uint8_t* v = surface_row8(picture, y);
    for (int32_t x = 0; x < picture->w; ++x)
      if (v[x] == key) return static_cast<int32_t>(key);
  }
  return -1;
}

// An 8-bit picture as 32-bit pixels: its palette colours, opaque; the
// transparent index as 0; indices beyond the palette black.
uint32_t load_indexed_32(const SDL_Surface* picture) {
  uint32_t slot = create_image(picture->w, picture->h, 32);
  if (slot == 0) return 0;
  const SDL_Palette* pal = picture->format->palette;
  uint32_t colours = palette_colours(picture);
  int32_t t = transparent_index(picture);
  uint32_t table[256];
  for (uint32_t i = 0; i < 256; ++i) {
    table[i] = 0xFF000000u;
    if (i < colours) table[i] |= static_cast<uint32_t>(pal->colors[i].r) << 16 | static_cast<uint32_t>(pal->colors[i].g) << 8 | pal->colors[i].b;
  }
  if (t >= 0) table[t] = 0;
  uint32_t* out = reinterpret_cast<uint32_t*>(image_record(slot)->pixels);
  for (int32_t y = 0; y < picture->h; ++y) {
    const uint8_t* v = surface_row8(picture, y);
    for (int32_t x = 0; x < picture->w; ++x) *out++ = table[v[x]];
  }
  return slot;
}

// An 8-bit picture: with its own palette in mode 256, or matched to dest_image.
uint32_t load_indexed(const SDL_Surface* picture, bool own_palette) {
  const SDL_Palette* pal = picture->format->palette;
  uint32_t colours = palette_colours(picture);
  int32_t w = picture->w, h = picture->h;
  int32_t t = transparent_index(picture);
  const ImageRecord* dest = dest_image;
  uint32_t slot = create_image(w, h, own_palette ? 256 : dest->mode);
  if (slot == 0) return 0;
  ImageRecord* im = image_record(slot);
  if (own_palette) {
    im->clear_colour = t;
    for (int32_t y = 0; y < h; ++y) std::memcpy(im->pixels + static_cast<size_t>(y) * w, surface_row8(picture, y), w);
    for (uint32_t i = 0; i < 256; ++i) {
      im->palette[i] = 0xFF000000u;
      if (i < colours)
        im->palette[i] |= static_cast<uint32_t>(pal->colors[i].r) << 16 |
                          static_cast<uint32_t>(pal->colors[i].g) << 8 | pal->colors[i].b;
    }
    return slot;
  }
  im->clear_colour = -1;
  std::memcpy(im->palette, dest->palette, 256 * sizeof(uint32_t));
  uint32_t n = dest->colour_mask + 1;
  // m[v] for every byte value: indices beyond the file's colours (which a
  // file may still hold) show black, as they would with the file's palette.
  uint32_t m[256];
  auto map_colours = [&](int32_t skip) {
    for (uint32_t i = 0; i < 256; ++i) {
      int32_t r = 0, g = 0, b = 0;
      if (i < colours) {
        r = pal->colors[i].r;
        g = pal->colors[i].g;
        b = pal->colors[i].b;
      }
      m[i] = nearest_palette_entry(im->palette, n, r, g, b, skip);
    }
  };
  map_colours(-1);
  uint32_t count[256] = {};
  bool transparent = false;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* v = surface_row8(picture, y);
    uint8_t* out = im->pixels + static_cast<size_t>(y) * w;
    for (int32_t x = 0; x < w; ++x) {
      if (static_cast<int32_t>(v[x]) == t) {
        out[x] = 0;
        transparent = true;
      } else {
        out[x] = static_cast<uint8_t>(m[v[x]]);
        ++count[out[x]];
      }
    }
  }
  if (transparent) {
    uint32_t clear = least_used(count, n);
    im->clear_colour = static_cast<int32_t>(clear);
    map_colours(static_cast<int32_t>(clear));
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* v = surface_row8(picture, y);
      uint8_t* out = im->pixels + static_cast<size_t>(y) * w;
      for (int32_t x = 0; x < w; ++x) out[x] = static_cast<uint8_t>(static_cast<int32_t>(v[x]) == t ? clear : m[v[x]]);
    }
  }
  inherit_from_dest(slot);
  return slot;
}

// Decodes a picture file whose header shows a size the picture library can
// make a surface of. A file that is not a regular file (a named pipe would
// wait for a writer) or of no kind the library reads is refused unread.
SDL_Surface* open_picture(const std::string& path) {
  int64_t size = 0;
  std::FILE* file = platform_open_media_file(path, &size);
  if (file == nullptr) return nullptr;
  // The library takes the extension from the last dot of the whole name.
  const char* dot = std::strrchr(path.c_str(), '.');
  char* extension = dot != nullptr ? const_cast<char*>(dot + 1) : nullptr;
  int64_t width = 0, height = 0;
  if (!picture_header_size(file, size, extension, &width, &height) || !picture_size_allowed(width, height)) {
    std::fclose(file);
    return nullptr;
  }
  SDL_RWops* stream = SDL_RWFromFP(file, 1);
  if (stream == nullptr) {
    std::fclose(file);
    return nullptr;
  }
  return IMG_LoadTyped_RW(stream, 1, extension);
}

}  // namespace

uint32_t load_image_file(const char* name, int32_t mode) {
  const SDL_PixelFormat* format = image_format();
  if (format == nullptr) return 0;
  std::string path = platform_native_path(name, std::strlen(name));
  SDL_Surface* picture = open_picture(path);
  if (picture == nullptr) return 0;
  // One index byte per pixel (a packed picture of fewer bits is taken as true colour).
  bool one_byte = picture->format->BytesPerPixel == 1 && picture->format->BitsPerPixel == 8;
  bool to_32 = mode == 32 || (mode == -1 && dest_image->bytes_per_pixel == 4);
  uint32_t slot = 0;
  if (one_byte) {
    // Index pictures are read through their palette here, never by SDL's
    // blit: a file may hold indices beyond its palette's colours.
    if (to_32)
      slot = load_indexed_32(picture);
    else
      slot = load_indexed(picture, mode == 256);
  } else if (to_32) {
    slot = load_32(picture);
  } else if (mode != 256) {
    SDL_Surface* converted = SDL_ConvertSurface(picture, const_cast<SDL_PixelFormat*>(format), SDL_SWSURFACE);
    if (converted != nullptr) {
      slot = match_true_colour(converted);
      SDL_FreeSurface(converted);
    }
  }
  SDL_FreeSurface(picture);
  return slot;
}

ImageHandle load_image(BasicString* file_name, int32_t mode, bool mode_given) {
  ImageHandle result = 0;
  if (error_pending()) {
  } else if (mode_given ? (mode != 32 && mode != 256) : dest_image->text_mode != 0) {
    raise_error(5);
  } else {
    // The name ends at its first zero byte, like the name handed to the system.
    size_t length = 0;
    if (file_name)
      while (length < static_cast<size_t>(file_name->length) && file_name->data[length] != 0) ++length;
    if (length == 0) {
      result = -1;
    } else {
      std::string name(reinterpret_cast<const char*>(file_name->data), length);
      for (char& c : name)
        if (c == '/') c = '\\';
      uint32_t slot = load_image_file(name.c_str(), mode_given ? mode : -1);
      result = slot != 0 ? -static_cast<int32_t>(slot) : -1;
    }
  }
  if (file_name) string_release_temporary(file_name);
  return result;
}

}  // namespace basicrt::internal
