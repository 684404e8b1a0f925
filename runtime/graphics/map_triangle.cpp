#include "runtime/graphics/map_triangle.h"

#include <cmath>

#include "runtime/core/errors.h"
#include "runtime/images/pixel_write.h"

namespace basicrt::internal {

namespace {

// Fixed-point values are 16.16, held in 64 bits: texture sizes and wrapped
// coordinates of wide sources do not fit 32 bits.
constexpr int64_t ONE = 65536;
constexpr int64_t HALF = 32768;
constexpr double UV_LIMIT = 1073709990.0;
constexpr int32_t DEST_LIMIT = 16383;

struct Vertex {
  int64_t x, y, u, v;
};

// An edge oriented downwards, with its values at the current row.
struct Edge {
  Vertex top, bottom;
  int64_t x, u, v;
  int64_t dx, du, dv;
};

Edge make_edge(const Vertex& a, const Vertex& b) {
  Edge e{};
  e.top = a.y <= b.y ? a : b;
  e.bottom = a.y <= b.y ? b : a;
  e.x = e.top.x;
  e.u = e.top.u;
  e.v = e.top.v;
  int64_t rows = e.bottom.y - e.top.y;
  if (rows != 0) {
    e.dx = (e.bottom.x - e.top.x) / rows;
    e.du = (e.bottom.u - e.top.u) / rows;
    e.dv = (e.bottom.v - e.top.v) / rows;
  }
  return e;
}

bool horizontal(const Edge& e) { return e.top.y == e.bottom.y; }

void edge_step(Edge& e) {
  e.x += e.dx;
  e.u += e.du;
  e.v += e.dv;
}

// Moves an edge down by n rows exactly (clipping), not by its rounded slopes.
void edge_move(Edge& e, int64_t n) {
  int64_t rows = e.bottom.y - e.top.y;
  if (rows == 0) return;
  e.x += (e.bottom.x - e.top.x) * n / rows;
  e.u += (e.bottom.u - e.top.u) * n / rows;
  e.v += (e.bottom.v - e.top.v) * n / rows;
}

struct Target {
  const ImageRecord* src;
  ImageRecord* dst;
  int64_t sw, sh, dw, dh;
  bool seamless;
  int32_t clear;
};

// The texel index at (u, v): repeating in wrap mode; otherwise held inside
// the source, which the set-up guarantees up to the rounding of the slopes.
template <bool Wrap>
inline size_t texel(const Target& t, int64_t u, int64_t v) {
  int64_t c = u >> 16, r = v >> 16;
  if (Wrap) {
    c %= t.sw;
    if (c < 0) c += t.sw;
    r %= t.sh;
    if (r < 0) r += t.sh;
  } else {
    c = c < 0 ? 0 : (c >= t.sw ? t.sw - 1 : c);
    r = r < 0 ? 0 : (r >= t.sh ? t.sh - 1 : r);
  }
  return static_cast<size_t>(r * t.sw + c);
}

enum Kind { COPY32, BLEND32, COPY8, KEYED8 };

template <Kind K, bool Wrap>
inline void put_texel(const Target& t, uint8_t* row, int64_t x, int64_t u, int64_t v) {
  size_t at = texel<Wrap>(t, u, v);
  if (K == COPY32 || K == BLEND32) {
    uint32_t s = reinterpret_cast<const uint32_t*>(t.src->pixels)[at];
    uint32_t* d = reinterpret_cast<uint32_t*>(row) + x;
    if (K == COPY32) {
      *d = s;
    } else {
      uint32_t a = s >> 24;
      if (a == 255)
        *d = s;
      else if (a != 0)
        blend_pixel(d, s);
    }
  } else {
    uint8_t s = t.src->pixels[at];
    if (K == COPY8 || s != t.clear) row[x] = s;
  }
}

template <Kind K, bool Wrap>
void draw_row(const Target& t, int64_t y, int64_t xl, int64_t ul, int64_t vl, int64_t xr, int64_t ur, int64_t vr) {
  int64_t pl = xl >> 16, pr = xr >> 16;
  if (pl >= t.dw || pr < 0) return;
  uint8_t* row = t.dst->pixels + static_cast<size_t>(y) * t.dw * t.dst->bytes_per_pixel;
  int64_t dudx = 0, dvdx = 0;
  if (pl != pr && xr != xl) {
    dudx = ((ur - ul) * ONE) / (xr - xl);
    dvdx = ((vr - vl) * ONE) / (xr - xl);
  }
  // Right end: inclusive normally, exclusive in seamless mode.
  if ((xr & 0xFFFF) < HALF) {
    if (!t.seamless && pr < t.dw) put_texel<K, Wrap>(t, row, pr, ur, vr);
    --pr;
  } else if (t.seamless) {
    --pr;
  }
  // Left end: a pixel whose centre lies left of the edge takes the edge's texel.
  int64_t fl = (xl & 0xFFFF) - HALF;
  if (fl > 0) {
    if (pl >= 0) put_texel<K, Wrap>(t, row, pl, ul, vl);
    ++pl;
    if (pl > pr) return;
    fl -= ONE;
  }
  // A span narrower than a pixel can have huge gradients: the product takes 128 bits.
  int64_t u = ul + static_cast<int64_t>(static_cast<__int128>(-fl) * dudx / ONE);
  int64_t v = vl + static_cast<int64_t>(static_cast<__int128>(-fl) * dvdx / ONE);
  if (pl < 0) {
    if (xr != xl) {
      u += ((ur - ul) * ONE) * -pl / (xr - xl);
      v += ((vr - vl) * ONE) * -pl / (xr - xl);
    }
    pl = 0;
  }
  if (pr >= t.dw) pr = t.dw - 1;
  for (int64_t x = pl; x <= pr; ++x) {
    put_texel<K, Wrap>(t, row, x, u, v);
    u += dudx;
    v += dvdx;
  }
}

// Rows first..last of the pair of edges a, b, whose values stand at row
// first. Result: false when the drawing ends (the rows reach the image's bottom).
template <Kind K, bool Wrap>
bool draw_segment(const Target& t, Edge& a, Edge& b, int64_t first, int64_t last, bool final_segment) {
  int64_t half = (last - first) / 2;
  bool a_left = a.x + a.dx * half <= b.x + b.dx * half;
  Edge& l = a_left ? a : b;
  Edge& r = a_left ? b : a;
  int64_t drawn_last = t.seamless && final_segment ? last - 1 : last;
  if (last < 0) {
    edge_move(a, last - first);
    edge_move(b, last - first);
    return true;
  }
  int64_t y = first;
  if (y < 0) {
    edge_move(a, -y);
    edge_move(b, -y);
    y = 0;
  }
  if (y >= t.dh) return false;
  for (;; ++y) {
    if (y <= drawn_last && y < t.dh) draw_row<K, Wrap>(t, y, l.x, l.u, l.v, r.x, r.u, r.v);
    if (y >= last) break;
    if (y + 1 >= t.dh) return false;
    edge_step(a);
    edge_step(b);
  }
  return last + 1 < t.dh;
}

template <Kind K, bool Wrap>
void draw_triangle(const Target& t, const Vertex* vx) {
  Edge edges[3] = {make_edge(vx[0], vx[1]), make_edge(vx[1], vx[2]), make_edge(vx[2], vx[0])};
  int flat = 0;
  for (const Edge& e : edges) flat += horizontal(e);
  if (flat >= 2) {
    // All three on one row: one span from the leftmost vertex to the rightmost.
    if (t.seamless || vx[0].y < 0 || vx[0].y >= t.dh) return;
    const Vertex* l = &vx[0];
    const Vertex* r = &vx[0];
    for (int i = 1; i < 3; ++i) {
      if (vx[i].x < l->x) l = &vx[i];
      if (vx[i].x > r->x) r = &vx[i];
    }
    draw_row<K, Wrap>(t, vx[0].y, l->x, l->u, l->v, r->x, r->u, r->v);
    return;
  }
  if (flat == 1) {
    int h = horizontal(edges[0]) ? 0 : (horizontal(edges[1]) ? 1 : 2);
    Edge& a = edges[(h + 1) % 3];
    Edge& b = edges[(h + 2) % 3];
    draw_segment<K, Wrap>(t, a, b, a.top.y, a.bottom.y > b.bottom.y ? a.bottom.y : b.bottom.y, true);
    return;
  }
  // The two edges leaving the top vertex; the third continues the shorter.
  int top = 0;
  for (int i = 1; i < 3; ++i)
    if (vx[i].y < vx[top].y) top = i;
  // Edge i joins vertex i and vertex i + 1: the edges at vertex top are top and top - 1.
  Edge& e1 = edges[top];
  Edge& e2 = edges[(top + 2) % 3];
  Edge& third = edges[(top + 1) % 3];
  bool first_shorter = e1.bottom.y < e2.bottom.y;
  int64_t middle = first_shorter ? e1.bottom.y : e2.bottom.y;
  if (!draw_segment<K, Wrap>(t, e1, e2, vx[top].y, middle, false)) return;
  Edge& longer = first_shorter ? e2 : e1;
  edge_step(third);
  edge_step(longer);
  draw_segment<K, Wrap>(t, longer, third, middle + 1, third.bottom.y, true);
}

template <Kind K>
void draw_kind(const Target& t, const Vertex* vx, bool wrap) {
  if (wrap)
    draw_triangle<K, true>(t, vx);
  else
    draw_triangle<K, false>(t, vx);
}

// Moves three coordinates by one multiple of size so that the smallest lies in [0, size).
void wrap_into(int64_t* c, int64_t size) {
  int64_t low = c[0];
  for (int i = 1; i < 3; ++i)
    if (c[i] < low) low = c[i];
  int64_t shift = 0;
  if (low < 0)
    shift = ((-low + size - 1) / size) * size;
  else if (low >= size)
    shift = -(low / size) * size;
  for (int i = 0; i < 3; ++i) c[i] += shift;
}

bool near_edge(const int64_t* c, int64_t size) {
  for (int i = 0; i < 3; ++i)
    if (c[i] <= 15 || c[i] >= size - 16) return true;
  return false;
}

}  // namespace

void map_triangle(float sx1, float sy1, float sx2, float sy2, float sx3, float sy3, ImageHandle source,
                  int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, int32_t dx3, int32_t dy3,
                  ImageHandle destination, uint32_t flags) {
  if (error_pending()) return;
  uint32_t src_slot = (flags & TRIANGLE_SOURCE_HANDLE) ? resolve_handle(source) : source_index;
  if (src_slot == 0) return;
  uint32_t dst_slot = (flags & TRIANGLE_DEST_HANDLE) ? resolve_handle(destination) : dest_index;
  if (dst_slot == 0) return;
  const ImageRecord* src = image_record(src_slot);
  ImageRecord* dst = image_record(dst_slot);
  if (src->text_mode || dst->text_mode || src->bytes_per_pixel != dst->bytes_per_pixel) {
    raise_error(5);
    return;
  }
  const float s[6] = {sx1, sy1, sx2, sy2, sx3, sy3};
  const int32_t d[6] = {dx1, dy1, dx2, dy2, dx3, dy3};
  int64_t u[3], v[3];
  Vertex vx[3];
  for (int i = 0; i < 3; ++i) {
    double fu = std::trunc(static_cast<double>(s[2 * i]) * 65536.0) + HALF;
    double fv = std::trunc(static_cast<double>(s[2 * i + 1]) * 65536.0) + HALF;
    if (!(std::fabs(fu) <= UV_LIMIT) || !(std::fabs(fv) <= UV_LIMIT) || d[2 * i] < -DEST_LIMIT ||
        d[2 * i] > DEST_LIMIT || d[2 * i + 1] < -DEST_LIMIT || d[2 * i + 1] > DEST_LIMIT) {
      raise_error(5);
      return;
    }
    u[i] = static_cast<int64_t>(fu);
    v[i] = static_cast<int64_t>(fv);
  }
  int64_t W = int64_t{src->width} * ONE, H = int64_t{src->height} * ONE;
  bool wrap = near_edge(u, W) || near_edge(v, H);
  if (wrap) {
    wrap_into(u, W);
    wrap_into(v, H);
    bool inside = true;
    for (int i = 0; i < 3; ++i)
      if (!(u[i] > 15 && u[i] < W - 16 && v[i] > 15 && v[i] < H - 16)) inside = false;
    if (inside) wrap = false;
  }
  int64_t dw = dst->width, dh = dst->height;
  bool above = true, below = true, left = true, right = true;
  for (int i = 0; i < 3; ++i) {
    vx[i] = {int64_t{d[2 * i]} * ONE + HALF, d[2 * i + 1], u[i], v[i]};
    above = above && d[2 * i + 1] < 0;
    below = below && d[2 * i + 1] >= dh;
    left = left && d[2 * i] < 0;
    right = right && d[2 * i] >= dw;
  }
  if (above || below || left || right) return;
  Target t{src, dst, src->width, src->height, dw, dh, (flags & TRIANGLE_SEAMLESS) != 0, src->clear_colour};
  if (src->bytes_per_pixel == 4) {
    if (src->no_blend || dst->no_blend)
      draw_kind<COPY32>(t, vx, wrap);
    else
      draw_kind<BLEND32>(t, vx, wrap);
  } else if (src->clear_colour < 0) {
    draw_kind<COPY8>(t, vx, wrap);
  } else {
    draw_kind<KEYED8>(t, vx, wrap);
  }
}

}  // namespace basicrt::internal
