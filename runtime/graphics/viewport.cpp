/*
 * Sets the destination image's clip rectangle and its window coordinate mapping. set_view writes
 * the clip and the view origin, and can fill and border the clip; set_window writes a scale and an
 * offset per axis, with pixel = coordinate times scale plus offset. coord_mode ties the two
 * together. set_view moves it from 0 to 1 when corners are given and from 1 back to 0 when they
 * are cleared; mode 2 marks an active window, which is re-based whenever the clip changes.
 */
#include <algorithm>

#include "runtime/core/errors.h"
#include "runtime/images/coordinates.h"
#include "runtime/images/fill_rect.h"
#include "runtime/images/pixel_write.h"

namespace basicrt::internal {

namespace {

// The clip span is x2 - x1, so clip 0..319 with window 0..1 gives scale_x 319. With window_y1
// above window_y2 (the flipped y of set_window), scale_y is negative and the clip height is added:
// window 10 to 0 over height 100 gives scale -10 and offset 100, so y 0 lands on pixel 100.
void recompute_window_mapping(ImageRecord* im) {
  float cw = static_cast<float>(im->clip_x2 - im->clip_x1);
  float ch = static_cast<float>(im->clip_y2 - im->clip_y1);
  im->scale_x = cw / (im->window_x2 - im->window_x1);
  im->scale_y = ch / (im->window_y2 - im->window_y1);
  im->offset_x = -im->window_x1 * im->scale_x;
  im->offset_y = -im->window_y1 * im->scale_y;
  if (im->window_y1 > im->window_y2) im->offset_y = -im->window_y2 * im->scale_y + ch;
}

// Drops border pixels off the image, as when the clip touches an edge and the border would fall at
// -1.
void plot_inside_image(ImageRecord* im, int32_t x, int32_t y, uint32_t colour) {
  if (x < 0 || y < 0 || x >= im->width || y >= im->height) return;
  plot_pixel(x, y, colour);
}

}  // namespace

void set_view(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t fill, uint32_t border,
              uint32_t flags) {
  if (error_pending()) return;
  ImageRecord* im = dest_image;
  // Bit 1 means corners are given; bits 2, 4 and 8 (flags & 14) need them, and every corner must
  // lie inside the image.
  bool coords = flags & 1;
  if (coords) {
    if (x1 < 0 || x1 >= im->width || x2 < 0 || x2 >= im->width || y1 < 0 || y1 >= im->height ||
        y2 < 0 || y2 >= im->height) {
      raise_error(5);
      return;
    }
  } else if (flags & 14) {
    raise_error(5);
    return;
  }
  // A fill or a border paints pixels, which a text screen does not have.
  if (im->text_mode && (flags & 12)) {
    raise_error(5);
    return;
  }
  im->draw_angle = 0;
  im->draw_scale = 1.0;
  if (coords) {
    im->clip_x1 = std::min(x1, x2);
    im->clip_y1 = std::min(y1, y2);
    im->clip_x2 = std::max(x1, x2);
    im->clip_y2 = std::max(y1, y2);
    if (flags & 2) {
      im->view_x = im->view_y = 0;
    } else {
      im->view_x = im->clip_x1;
      im->view_y = im->clip_y1;
    }
    if (im->coord_mode == 0) im->coord_mode = 1;
  } else {
    im->clip_x1 = im->clip_y1 = 0;
    im->clip_x2 = im->width - 1;
    im->clip_y2 = im->height - 1;
    im->view_x = im->view_y = 0;
    if (im->coord_mode == 1) im->coord_mode = 0;
  }
  // A window stays in force over the new clip, with its scale and offsets recomputed for the new
  // clip size.
  if (im->coord_mode == 2) recompute_window_mapping(im);
  if (flags & 4) fill_box(im->window_x1, im->window_y1, im->window_x2, im->window_y2, fill);
  if (flags & 8) {
    // The border lies one pixel outside the clip; the top and bottom rows take the corners, so the
    // sides cover only the clip's own rows.
    for (int32_t x = im->clip_x1 - 1; x <= im->clip_x2 + 1; ++x) {
      plot_inside_image(im, x, im->clip_y1 - 1, border);
      plot_inside_image(im, x, im->clip_y2 + 1, border);
    }
    for (int32_t y = im->clip_y1; y <= im->clip_y2; ++y) {
      plot_inside_image(im, im->clip_x1 - 1, y, border);
      plot_inside_image(im, im->clip_x2 + 1, y, border);
    }
  }
}

void set_window(float x1, float y1, float x2, float y2, uint32_t flags) {
  if (error_pending()) return;
  ImageRecord* im = dest_image;
  bool coords = flags & 1;
  bool screen = flags & 2;
  if (im->text_mode || (screen && !coords)) {
    raise_error(5);
    return;
  }
  // The cursor is taken in pixels first so it can be re-expressed in the new window's units and
  // stay on the same pixel.
  float p = im->cursor_x, q = im->cursor_y;
  if (im->coord_mode == 2) {
    p = window_mapped(im->cursor_x, im->scale_x, im->offset_x);
    q = window_mapped(im->cursor_y, im->scale_y, im->offset_y);
  }
  bool reset = !coords;
  if (coords) {
    // Equal corners would divide by a zero span below.
    if (x1 == x2 || y1 == y2) {
      raise_error(5);
      return;
    }
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Without the screen flag y grows upward: y1 becomes the larger value, sy turns negative and
    // oy adds the clip height.
    if (!screen) std::swap(y1, y2);
    float cw = static_cast<float>(im->clip_x2 - im->clip_x1);
    float ch = static_cast<float>(im->clip_y2 - im->clip_y1);
    float sx = cw / (x2 - x1);
    float sy = ch / (y2 - y1);
    float ox = -x1 * sx;
    float oy = screen ? -y1 * sy : -y2 * sy + ch;
    // A window equal to the whole image with scale 1 and offset 0 maps nothing, so it is treated
    // as a reset.
    bool identity = x1 == 0 && y1 == 0 && x2 == static_cast<float>(im->width - 1) &&
                    y2 == static_cast<float>(im->height - 1) && sx == 1 && sy == 1 && ox == 0 &&
                    oy == 0;
    if (identity) {
      reset = true;
    } else {
      im->coord_mode = 2;
      im->scale_x = sx;
      im->scale_y = sy;
      im->offset_x = ox;
      im->offset_y = oy;
      im->window_x1 = x1;
      im->window_y1 = y1;
      im->window_x2 = x2;
      im->window_y2 = y2;
      // Inverts pixel = coordinate times scale plus offset: with sx 2 and ox 0, pixel 40 becomes
      // 20.
      im->cursor_x = (p - ox) / sx;
      im->cursor_y = (q - oy) / sy;
      return;
    }
  }
  if (reset) {
    im->coord_mode = 1;
    im->scale_x = im->scale_y = 1;
    im->offset_x = im->offset_y = 0;
    im->window_x1 = im->window_y1 = 0;
    im->window_x2 = static_cast<float>(im->width - 1);
    im->window_y2 = static_cast<float>(im->height - 1);
    // Mode 0 only when no clip or view origin remains either.
    if (im->clip_x1 == 0 && im->clip_y1 == 0 && im->clip_x2 == im->width - 1 &&
        im->clip_y2 == im->height - 1 && im->view_x == 0 && im->view_y == 0)
      im->coord_mode = 0;
    im->cursor_x = p;
    im->cursor_y = q;
  }
}

}  // namespace basicrt::internal
