// FIELD bindings between strings and the record buffer of a RANDOM file.
#include "runtime/files/field_buffer.h"

#include <cstdlib>
#include <cstring>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/files/file_statements.h"
#include "runtime/files/stream_table.h"

namespace basicrt::internal {

namespace {
// BASIC error numbers raised here; error 7 (out of memory) is raised as a bare number further
// down.
constexpr int32_t ERR_ILLEGAL_CALL = 5;
constexpr int32_t ERR_FIELD_OVERFLOW = 50;
constexpr int32_t ERR_BAD_FILE_NUMBER = 52;
constexpr int32_t ERR_BAD_FILE_MODE = 54;

// The FIELD statement between its items.
struct FieldState {
  // The file number named by the FIELD statement, looked up again for each item.
  int32_t number;
  // Byte offset in the record buffer where the next item starts; each item advances it by its
  // width.
  int64_t next_offset;
  // The record length when FIELD began; together with next_offset it bounds the items.
  int64_t record_length;
  // Once set, field_item returns without doing anything, so a failed FIELD raises only its first
  // error.
  bool abandoned;
};
// Starts abandoned, so a field_item before any field_begin does nothing.
FieldState field_state{0, 0, 0, true};

FieldBinding* binding_of(const BasicString* s) { return static_cast<FieldBinding*>(s->field_binding); }

// The stream a binding still refers to (open, RANDOM, the same serial), or null.
StreamRecord* live_stream(const FieldBinding* b) {
  // A negative stream means the number is not open; a differing serial means the number now
  // belongs to a stream opened later.
  int32_t stream = stream_of_number(b->file_number);
  if (stream < 0) return nullptr;
  StreamRecord& s = stream_table[static_cast<size_t>(stream)];
  if (!s.in_use || s.mode != MODE_RANDOM || s.serial != b->stream_serial) return nullptr;
  return &s;
}

// Loads each bound string from its slice of the record buffer. A string that is not fixed is made
// exactly as long as its width, grown through a new string or shortened in place. A fixed string
// keeps its length and gets min(length, width) bytes; for example, width 10 and length 4 copies
// the slice's first 4 bytes.
void refresh_stream(StreamRecord& s) {
  for (int32_t i = 0; i < s.field_count; ++i) {
    BasicString* target = s.field_list[i];
    const FieldBinding* b = binding_of(target);
    if (target->borrowed) continue;
    if (target->length != b->width && !target->fixed) {
      if (b->width > target->length) {
        // The mark lets the temporary made by string_new be released once it has been assigned.
        uint32_t mark = temp_count;
        string_assign(target, string_new(b->width, true));
        free_temporaries(mark, 0);
      } else {
        target->length = static_cast<int32_t>(b->width);
      }
    }
    int64_t n = target->length < b->width ? target->length : b->width;
    if (n > 0) std::memcpy(target->data, s.record_buffer + b->offset, static_cast<size_t>(n));
  }
}

// LSET and RSET: the source fills the target's current length, and the rest is spaces. For
// example, length 5 and "ab" gives "ab   " or "   ab". memmove allows source and target to be the
// same string.
void set_aligned(BasicString* target, BasicString* source, bool right) {
  if (error_pending() || target->borrowed) return;
  int32_t room = target->length;
  int32_t n = source->length < room ? source->length : room;
  int32_t pad = room - n;
  if (n > 0) std::memmove(target->data + (right ? pad : 0), source->data, static_cast<size_t>(n));
  if (pad > 0) std::memset(target->data + (right ? 0 : n), ' ', static_cast<size_t>(pad));
  FieldBinding* b = binding_of(target);
  if (b == nullptr) return;
  StreamRecord* s = live_stream(b);
  // A stale binding is freed here, so from now on the string acts as an ordinary one.
  if (s == nullptr) {
    std::free(b);
    target->field_binding = nullptr;
    return;
  }
  int64_t copied = room < b->width ? room : b->width;
  if (copied > 0) std::memcpy(s->record_buffer + b->offset, target->data, static_cast<size_t>(copied));
  // The part of the field that the target did not cover is filled with spaces.
  if (copied < b->width) std::memset(s->record_buffer + b->offset + copied, ' ', static_cast<size_t>(b->width - copied));
  // Reloads every string bound to the stream, the target included, so overlapping fields see the
  // new bytes.
  refresh_stream(*s);
}
}  // namespace

void field_begin(int32_t number) {
  field_unbind_hook = field_unbind;
  // Abandoned first, so any failed check below leaves the following items ignored.
  field_state.abandoned = true;
  if (error_pending()) return;
  // Negative numbers are TCP/IP streams elsewhere, so here they count as the wrong file mode.
  if (number < 0) {
    raise_error(ERR_BAD_FILE_MODE);
    return;
  }
  int32_t stream = open_stream_of(number);
  if (stream < 0) return;
  const StreamRecord& s = stream_table[static_cast<size_t>(stream)];
  if (s.mode != MODE_RANDOM) {
    raise_error(ERR_BAD_FILE_MODE);
    return;
  }
  field_state = FieldState{number, 0, s.record_length, false};
}

void field_item(BasicString* string, int64_t width) {
  if (field_state.abandoned || error_pending()) return;
  if (width < 0) {
    raise_error(ERR_ILLEGAL_CALL);
    return;
  }
  // For example, record length 128, next_offset 100 and width 30 ends at 130, which raises error
  // 50.
  if (field_state.next_offset + width > field_state.record_length) {
    raise_error(ERR_FIELD_OVERFLOW);
    return;
  }
  int32_t stream = stream_of_number(field_state.number);
  if (stream < 0) {
    raise_error(ERR_BAD_FILE_NUMBER);
    return;
  }
  StreamRecord& s = stream_table[static_cast<size_t>(stream)];
  if (s.mode != MODE_RANDOM) {
    raise_error(ERR_BAD_FILE_MODE);
    return;
  }
  // The shared empty and space strings, and borrowed strings, are not the program's own variables.
  if (string == empty_string || string == space_string || string->borrowed) {
    raise_error(ERR_ILLEGAL_CALL);  // not a variable of the program
    return;
  }
  // Rebinding first takes the string off the list of its old live stream.
  if (string->field_binding != nullptr) field_unbind(string);
  // The binding is allocated before the list grows, so both failures end in one error 7. A grown
  // list is kept even when the binding failed.
  auto* b = static_cast<FieldBinding*>(std::malloc(sizeof(FieldBinding)));
  if (s.field_count == s.field_capacity) {
    // The list starts with room for 8 and doubles when full.
    int32_t capacity = s.field_capacity == 0 ? 8 : s.field_capacity * 2;
    auto* list = static_cast<BasicString**>(std::realloc(s.field_list, sizeof(BasicString*) * static_cast<size_t>(capacity)));
    if (list == nullptr || b == nullptr) {
      std::free(b);
      if (list != nullptr) s.field_list = list;
      raise_error(7);
      return;
    }
    s.field_list = list;
    s.field_capacity = capacity;
  }
  if (b == nullptr) {
    raise_error(7);
    return;
  }
  *b = FieldBinding{field_state.number, s.serial, width, field_state.next_offset};
  string->field_binding = b;
  s.field_list[s.field_count++] = string;
  // The new string shows the slice's current bytes right away.
  refresh_stream(s);
  field_state.next_offset += width;
}

void lset(BasicString* target, BasicString* source) { set_aligned(target, source, false); }
void rset(BasicString* target, BasicString* source) { set_aligned(target, source, true); }

// Removes every entry for the string from a live stream's list, keeping the rest in order. The
// binding is freed even when its stream is stale.
void field_unbind(BasicString* string) {
  FieldBinding* b = binding_of(string);
  if (b == nullptr) return;
  if (StreamRecord* s = live_stream(b)) {
    int32_t kept = 0;
    for (int32_t i = 0; i < s->field_count; ++i) {
      if (s->field_list[i] != string) s->field_list[kept++] = s->field_list[i];
    }
    s->field_count = kept;
  }
  std::free(b);
  string->field_binding = nullptr;
}

// Numbers that are not open and modes other than RANDOM are ignored without an error.
void field_refresh(int32_t number) {
  int32_t stream = stream_of_number(number);
  if (stream < 0) return;
  StreamRecord& s = stream_table[static_cast<size_t>(stream)];
  if (s.mode == MODE_RANDOM) refresh_stream(s);
}

}  // namespace basicrt::internal
