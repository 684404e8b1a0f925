// The PRINT USING engine.
#include "runtime/text/print_using_engine.h"

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/text/print_using_layout.h"
#include "runtime/text/print_using_number.h"
#include "runtime/text/print_using_output.h"
#include "runtime/text/print_using_picture.h"

namespace basicrt::internal {

namespace {

// Appends a string value to a string field of the given width.
void put_string_field(UsingOutput* o, const BasicString* text, int64_t width) {
  int64_t length = text->length > 0 ? text->length : 0;
  if (width == STRING_FIELD_WHOLE) {
    using_put_text(o, text->data, length);
    return;
  }
  int64_t shown = length < width ? length : width;
  using_put_text(o, text->data, shown);
  using_put_run(o, ' ', width - shown);
}

// Whether a field can start with c: the picture's literal text is skipped
// without trying to parse a field at each of its characters.
inline bool may_start_field(uint8_t c) {
  switch (c) {
    case '#': case '.': case '+': case '$': case '*': case '!': case '&': case '\\':
      return true;
    default:
      return false;
  }
}

int32_t fail(UsingOutput* o, BasicString* out, int32_t error) {
  using_output_flush(o, out);
  raise_error(error);
  return 0;
}

}  // namespace

int32_t print_using_engine(BasicString* picture, int32_t position, BasicString* out, BasicString* text) {
  if (error_pending() || picture == nullptr || out == nullptr) return 0;
  const uint8_t* p = picture->data;
  int64_t length = picture->length > 0 ? picture->length : 0;
  int64_t i = position > 0 && position <= length ? position : 0;
  // A search that has covered the picture from its start and found no field.
  bool from_start = i == 0;
  bool placed = false;
  UsingOutput* o = &using_output;
  using_output_reset(o);
  for (;;) {
    if (i >= length) {
      if (placed) break;
      if (from_start) return fail(o, out, 5);
      from_start = true;
      i = 0;
      continue;
    }
    if (!may_start_field(p[i])) {
      if (p[i] == '_' && i + 1 < length) ++i;
      using_put(o, static_cast<char>(p[i]));
      ++i;
      continue;
    }
    PictureField field;
    int64_t end = parse_numeric_field(p, length, i, &field);
    if (end >= 0) {
      if (placed) {
        using_output_flush(o, out);
        return static_cast<int32_t>(i);
      }
      if (text != nullptr) return fail(o, out, 13);
      layout_number(field, &prepared_number, o);
      placed = true;
      i = end;
      continue;
    }
    int64_t width = parse_string_field(p, length, i, &end);
    if (width != 0) {
      if (placed) {
        using_output_flush(o, out);
        return static_cast<int32_t>(i);
      }
      if (text == nullptr) return fail(o, out, 13);
      put_string_field(o, text, width);
      placed = true;
      i = end;
      continue;
    }
    if (p[i] == '_' && i + 1 < length) ++i;
    using_put(o, static_cast<char>(p[i]));
    ++i;
  }
  using_output_flush(o, out);
  return 0;
}

}  // namespace basicrt::internal
