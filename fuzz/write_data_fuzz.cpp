// Two readers over arbitrary bytes. With an even first byte, the rest is a
// table of DATA items (split at NUL bytes, an item starting with 0x01 is a
// quoted one) read by READ into rotating types until "Out of DATA". With an
// odd first byte, the rest gives a DOUBLE, a SINGLE, an INTEGER and a string
// that WRITE # puts on a line (forms, commas, CR LF) and INPUT # reads back.
// Aborts on an unexpected error, a READ that disagrees with the item's own
// number, or a round trip that does not give back what was written.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/data/data_statements.h"
#include "runtime/files/field_reader.h"
#include "runtime/text/number_forms.h"
#include "runtime/text/number_text.h"

using namespace basicrt::internal;

namespace {

void read_data(const uint8_t* data, size_t size) {
  std::vector<std::string> texts;
  std::vector<DataItem> items;
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == 0) {
      texts.emplace_back(reinterpret_cast<const char*>(data + start), i - start);
      start = i + 1;
    }
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    bool quoted = !texts[i].empty() && texts[i][0] == 1;
    if (quoted) texts[i].erase(0, 1);
    items.push_back({static_cast<int32_t>(i / 3), texts[i].c_str(), static_cast<int32_t>(texts[i].size()),
                     static_cast<uint8_t>(quoted ? 1 : 0)});
  }
  data_table_set(items.data(), static_cast<int32_t>(items.size()));
  BasicString* s = string_new(0, false);
  uint32_t mark = temp_count;
  for (size_t i = 0; i < items.size(); ++i) {
    const DataItem& item = items[i];
    long double own = 0;
    int32_t own_error = item.quoted ? 2 : data_number(item.text, item.length, &own);
    check(own_error == 0 || own_error == 2 || own_error == 6);
    uint32_t e = 0;
    switch (i % 4) {
      case 0: {
        long double v = data_read_extended();
        e = take_error();
        check(e == static_cast<uint32_t>(own_error));
        check(e != 0 || v == own || (std::isnan(v) && std::isnan(own)));
        break;
      }
      case 1: {
        int16_t v = data_read_integer();
        e = take_error();
        check(e == 0 || e == 2 || e == 6);
        check(e != 0 || std::fabs(static_cast<long double>(v) - own) <= 0.5L);
        break;
      }
      case 2:
        data_read_double();
        e = take_error();
        check(e == 0 || e == 2 || e == 6);
        break;
      default:
        data_read_string(s);
        check(take_error() == 0);
        check(static_cast<size_t>(s->length) <= static_cast<size_t>(item.length));
        break;
    }
    free_temporaries(mark, 0);
  }
  data_read_single();
  check(take_error() == 4);
  data_restore(1, true);
  if (items.size() > 3) {
    data_read_string(s);
    check(take_error() == 0);
  }
  string_free(s);
  data_table_set(nullptr, 0);
}

void round_trip(const uint8_t* data, size_t size) {
  double d = 0;
  float f = 0;
  int16_t n = 0;
  if (size >= 8) std::memcpy(&d, data, 8);
  if (size >= 12) std::memcpy(&f, data + 8, 4);
  if (size >= 14) std::memcpy(&n, data + 12, 2);
  if (!std::isfinite(d)) d = 0;
  if (!std::isfinite(f)) f = 0;
  std::string str;
  for (size_t i = 14; i < size; ++i) {
    if (data[i] != '"') str += static_cast<char>(data[i]);
  }
  uint32_t mark = temp_count;
  BasicString* source = string_new(static_cast<int64_t>(str.size()), true);
  if (!str.empty()) std::memcpy(source->data, str.data(), str.size());
  // WRITE #1, D#, F!, N%, S$ as the file would hold it.
  std::string d_form = text_of(number_write_double(d));
  std::string f_form = text_of(number_write_single(f));
  std::string line = d_form + "," + f_form + "," + text_of(number_write_integer(n)) + "," +
                     text_of(string_write_form(source)) + "\r\n";
  check(take_error() == 0);
  MemoryFieldSource memory{reinterpret_cast<const uint8_t*>(line.data()), line.size(), 0};
  FieldSource fields = memory_field_source(&memory);
  // A number comes back as VAL reads its text, within the last place. The
  // largest values print with their last digit rounded up, past the type's
  // range: INPUT # then reports Overflow, as the dialect does.
  long double v = 0;
  long double d_text = val_chars(reinterpret_cast<const uint8_t*>(d_form.data()), d_form.size());
  if (field_read_number(fields, 64 | FIELD_FLOATING, &v)) {
    // INPUT # scales the digits in its own way and can land one unit in the
    // last place away from VAL's value for the same text.
    double got = static_cast<double>(v);
    double want = static_cast<double>(d_text);
    check(got == want || std::nextafter(want, got) == got);
  } else {
    check(take_error() == 6 && std::fabs(d_text) > 1.7976931348623157e308L);
  }
  long double f_text = val_chars(reinterpret_cast<const uint8_t*>(f_form.data()), f_form.size());
  if (field_read_number(fields, 32 | FIELD_FLOATING, &v)) {
    check(static_cast<float>(v) == static_cast<float>(f_text));
  } else {
    check(take_error() == 6 && std::fabs(f_text) > 3.40282347e38L);
  }
  check(field_read_number(fields, 16, &v));
  check(v == n);
  BasicString* back = string_new(0, false);
  check(field_read_string(fields, back));
  check(text_of(back) == str);
  check(take_error() == 0);
  string_free(back);
  free_temporaries(mark, 0);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  strings_ready();
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    read_data(data + 1, size - 1);
  } else {
    round_trip(data + 1, size - 1);
  }
  take_error();
  return 0;
}
