// Descriptors, the segment and heap pools, temporaries, and the string
// functions of the language.
#include "runtime/core/basic_string.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"

namespace basicrt::internal {

namespace {
// Descriptors are allocated 65536 at a time and those blocks are never freed; spent descriptors go
// onto free_stack for reuse.
constexpr uint32_t DESCRIPTOR_BLOCK_SIZE = 65536;
// The data segment sits at this offset in low_memory; its text grows upward from
// SEGMENT_TEXT_START while 4-byte descriptors grow downward from segment_top.
constexpr uint32_t DATA_SEGMENT_OFFSET = 1280;
constexpr uint32_t DATA_SEGMENT_SIZE = 65536;
constexpr uint32_t SEGMENT_TEXT_START = 256;
// Each heap string reserves 32 spare bytes after its text, so a last temporary can grow in place
// and compact_heap leaves gaps this small where they are.
constexpr size_t HEAP_SLACK = 32;
// Marks a freed slot in the pool and temporary lists; an address of all ones is never a
// descriptor.
BasicString* const EMPTY_SLOT = reinterpret_cast<BasicString*>(~uintptr_t{0});

BasicString* descriptor_block = nullptr;
// Starts as full so that the first request allocates a block.
uint32_t descriptor_block_used = DESCRIPTOR_BLOCK_SIZE;
BasicString** free_stack = nullptr;
uint32_t free_count = 0;
uint32_t free_capacity = 0;
BasicString** segment_list = nullptr;
uint32_t segment_list_capacity = 0;
BasicString** heap_list = nullptr;
uint32_t heap_list_capacity = 0;
bool strings_ready = false;

// A string that string functions may change in place.
bool plain_temporary(const BasicString* s) {
  // Only such a string belongs to the expression alone, so functions may shorten or overwrite it
  // instead of copying.
  return s->temporary && !s->fixed && !s->borrowed && !s->in_segment;
}

// Copies text that does not overlap; short pieces without a library call.
inline void copy_text(uint8_t* to, const uint8_t* from, size_t n) {
  // For 8 to 16 bytes, two overlapping 8-byte moves cover the range: with n = 11, bytes 0-7 and
  // 3-10 are copied. Both loads come before the stores, and the 4-byte branch does the same for 4
  // to 7.
  if (n <= 16) {
    if (n >= 8) {
      uint64_t head, tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + n - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
      uint32_t head, tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + n - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + n - 4, &tail, 4);
    } else if (n > 0) {
      // With n of 1, 2 or 3, positions 0, n/2 and n-1 cover every byte: for n = 3 they are 0, 1
      // and 2.
      uint8_t first = from[0], middle = from[n / 2], last = from[n - 1];
      to[0] = first;
      to[n / 2] = middle;
      to[n - 1] = last;
    }
    return;
  }
  std::memcpy(to, from, n);
}

BasicString* new_descriptor_block();

inline BasicString* new_descriptor() {
  if (free_count > 0) [[likely]] {
    BasicString* s = free_stack[--free_count];
    *s = BasicString{};
    return s;
  }
  return new_descriptor_block();
}

BasicString* new_descriptor_block() {
  if (descriptor_block_used == DESCRIPTOR_BLOCK_SIZE) {
    // calloc zeroes the block, so fresh descriptors need no reset.
    auto* block = static_cast<BasicString*>(std::calloc(DESCRIPTOR_BLOCK_SIZE, sizeof(BasicString)));
    if (block == nullptr) {
      raise_error(505);
      return nullptr;
    }
    descriptor_block = block;
    descriptor_block_used = 0;
  }
  return &descriptor_block[descriptor_block_used++];
}

void grow_free_stack(BasicString* s);

inline void recycle_descriptor(BasicString* s) {
  if (free_count < free_capacity) [[likely]] {
    free_stack[free_count++] = s;
    return;
  }
  grow_free_stack(s);
}

void grow_free_stack(BasicString* s) {
  // Doubles the stack, which strings_init starts at 65536 entries.
  uint32_t capacity = free_capacity * 2;
  auto* grown = static_cast<BasicString**>(std::realloc(free_stack, sizeof(BasicString*) * capacity));
  if (grown == nullptr) {
    raise_error(508);
    return;
  }
  free_stack = grown;
  free_capacity = capacity;
  free_stack[free_count++] = s;
}

// Pool lists: one slot per string in the order of its text in the pool.
struct PoolList {
  // Points at the list's own variables so that the helpers can pack and grow either pool list in
  // place.
  BasicString*** slots;
  uint32_t* count;
  uint32_t* capacity;
  int critical;  // error number when the list cannot grow
};

PoolList segment_pool_list() {
  // 509 and 510 are the critical errors raised when the segment list or the heap list cannot grow.
  return {&segment_list, &segment_list_count, &segment_list_capacity, 509};
}
PoolList heap_pool_list() { return {&heap_list, &heap_list_count, &heap_list_capacity, 510}; }
PoolList list_of(const BasicString* s) { return s->in_segment ? segment_pool_list() : heap_pool_list(); }

void pool_list_make_room(PoolList list);

inline void pool_list_add(PoolList list, BasicString* s) {
  // The lists are allocated with one slot beyond capacity, so an add at count == capacity still
  // fits; only past that is the list packed or grown.
  if (*list.count > *list.capacity) [[unlikely]] pool_list_make_room(list);
  uint32_t& count = *list.count;
  (*list.slots)[count] = s;
  // pool_index lets string_free and string_assign find and clear this slot directly.
  s->pool_index = static_cast<int32_t>(count);
  ++count;
}

// Packs the list; doubles it when it stays at least half full.
void pool_list_make_room(PoolList list) {
  BasicString**& slots = *list.slots;
  uint32_t& count = *list.count;
  uint32_t& capacity = *list.capacity;
  uint32_t packed = 0;
  // Drops EMPTY_SLOT entries and renumbers pool_index so that each string still knows its slot.
  for (uint32_t i = 0; i < count; ++i) {
    if (slots[i] == EMPTY_SLOT) continue;
    slots[packed] = slots[i];
    slots[packed]->pool_index = static_cast<int32_t>(packed);
    ++packed;
  }
  count = packed;
  // If packing left the list under half full, it is not grown: a capacity of 65535 packed to 30000
  // entries stays as it is.
  if (packed < capacity / 2) return;
  uint32_t grown_capacity = capacity * 2;
  auto* grown = static_cast<BasicString**>(std::realloc(slots, sizeof(BasicString*) * (size_t{grown_capacity} + 1)));
  if (grown == nullptr) {
    raise_error(list.critical);
    return;
  }
  slots = grown;
  capacity = grown_capacity;
}

void temp_list_grow();

inline void temp_list_add(BasicString* s) {
  if (temp_count > temp_capacity) [[unlikely]] temp_list_grow();
  temp_list[temp_count] = s;
  // A temp_index of 0 means "not on the list", which is why temp_count starts at 1 and slot 0 is
  // never used.
  s->temp_index = static_cast<int32_t>(temp_count);
  s->temporary = 1;
  ++temp_count;
}

// Takes s off the temporary list; the list shrinks past empty slots only when
// s was its last entry.
inline void temp_list_remove(BasicString* s) {
  auto index = static_cast<uint32_t>(s->temp_index);
  temp_list[index] = EMPTY_SLOT;
  // Only removing the top entry shrinks the list, walking down past empty slots; it stops at 1, so
  // slot 0 stays reserved.
  if (index + 1 != temp_count) return;
  do {
    --temp_count;
  } while (temp_count > 1 && temp_list[temp_count - 1] == EMPTY_SLOT);
}

void temp_list_grow() {
  uint32_t grown_capacity = temp_capacity * 2;
  auto* grown = static_cast<BasicString**>(std::realloc(temp_list, sizeof(BasicString*) * (size_t{grown_capacity} + 1)));
  if (grown == nullptr) {
    raise_error(511);
    return;
  }
  // New slots are set to null, which free_temporaries_above skips.
  std::fill(grown + temp_capacity + 1, grown + grown_capacity + 1, nullptr);
  temp_list = grown;
  temp_capacity = grown_capacity;
}

void write_segment_descriptor(const BasicString* s) {
  if (s->segment_descriptor == nullptr) return;
  // The segment descriptor is little-endian, length then offset from the segment start, 16 bits
  // each: length 5 at offset 300 is written as bytes 05 00 2C 01.
  auto length = static_cast<uint16_t>(s->length);
  auto offset = static_cast<uint16_t>(s->data - data_segment);
  s->segment_descriptor[0] = static_cast<uint8_t>(length);
  s->segment_descriptor[1] = static_cast<uint8_t>(length >> 8);
  s->segment_descriptor[2] = static_cast<uint8_t>(offset);
  s->segment_descriptor[3] = static_cast<uint8_t>(offset >> 8);
}

// Descriptor slots of freed strings, by offset, for the next strings that
// need one; at most one per 4 bytes of the segment.
uint16_t free_descriptor_slots[DATA_SEGMENT_SIZE / 4];
uint32_t free_descriptor_count = 0;

// A freed slot at or above segment_top; slots below it were given back when
// a procedure restored segment_top on leaving, and are dropped here.
bool take_free_descriptor_slot(uint32_t& offset) {
  while (free_descriptor_count > 0) {
    offset = free_descriptor_slots[--free_descriptor_count];
    // Slots below segment_top lie in space that was handed back, so they are discarded until one
    // in the live area turns up.
    if (offset >= segment_top) return true;
  }
  return false;
}

void release_segment_descriptor(BasicString* s) {
  if (s->segment_descriptor == nullptr) return;
  std::memset(s->segment_descriptor, 0, 4);
  // The slot is kept for reuse only if it is still in the live descriptor area and the list has
  // room; otherwise it is dropped.
  if (s->descriptor_offset >= segment_top && free_descriptor_count < DATA_SEGMENT_SIZE / 4)
    free_descriptor_slots[free_descriptor_count++] = s->descriptor_offset;
  s->segment_descriptor = nullptr;
}

void pack_segment();

// Gives s a 4-byte descriptor: a freed slot, else a new one below
// segment_top. When the descriptors would meet the text, the text is packed
// first; the critical error is for a segment that is really full.
void place_segment_descriptor(BasicString* s, int critical) {
  uint32_t offset = 0;
  if (!take_free_descriptor_slot(offset)) {
    // Packing moves the text down to open room between the text and the descriptors; if that is
    // still not enough, the check after placement raises the error.
    if (segment_top < segment_used + 4) pack_segment();
    segment_top -= 4;
    offset = segment_top;
  }
  s->segment_descriptor = data_segment + offset;
  s->descriptor_offset = static_cast<uint16_t>(offset);
  write_segment_descriptor(s);
  if (segment_top < segment_used) raise_error(critical);
}

// Moves the heap's strings down over the gaps between them and packs the
// heap list on the same walk; grows the heap when it stays over half full.
void compact_heap(size_t need) {
  if (heap_list_count != 0) {
    heap_used = 0;
    uint8_t* cursor = heap_block;
    uint32_t packed = 0;
    for (uint32_t i = 0; i < heap_list_count; ++i) {
      BasicString* s = heap_list[i];
      if (s == EMPTY_SLOT) continue;
      // Only gaps larger than the slack are closed, so a string within 32 bytes of the cursor
      // stays put and keeps its spare room.
      if (s->data > cursor + HEAP_SLACK) {
        std::memmove(cursor, s->data, static_cast<size_t>(s->length));
        s->data = cursor;
      }
      cursor = s->data + s->length;
      heap_used = static_cast<size_t>(cursor - heap_block);
      heap_list[packed] = s;
      s->pool_index = static_cast<int32_t>(packed);
      ++packed;
    }
    heap_list_count = packed;
  }
  // Grows only when twice the live text plus the request would reach the heap's size: with 1 MiB
  // and 400 KiB used, a 300 KiB request grows it to 2 MiB plus 300 KiB.
  if (2 * heap_used + need + HEAP_SLACK < heap_size) return;
  size_t grown_size = 2 * heap_size + need;
  auto* grown = static_cast<uint8_t*>(std::realloc(heap_block, grown_size));
  if (grown == nullptr) {
    raise_error(512);
    return;
  }
  // realloc may move the block, so every live string's data is rebased by its offset in the old
  // block.
  for (uint32_t i = 0; i < heap_list_count; ++i) {
    BasicString* s = heap_list[i];
    if (s != EMPTY_SLOT) s->data = grown + (s->data - heap_block);
  }
  heap_block = grown;
  heap_size = grown_size;
}

// Moves the segment's texts down over the gaps that freed strings left.
void pack_segment() {
  // Segment texts are packed with no slack, upward from SEGMENT_TEXT_START in list order; each
  // moved string rewrites its descriptor.
  segment_used = SEGMENT_TEXT_START;
  for (uint32_t i = 0; i < segment_list_count; ++i) {
    BasicString* s = segment_list[i];
    if (s == EMPTY_SLOT) continue;
    uint8_t* cursor = data_segment + segment_used;
    if (s->data != cursor) {
      std::memmove(cursor, s->data, static_cast<size_t>(s->length));
      s->data = cursor;
      write_segment_descriptor(s);
    }
    segment_used += static_cast<uint32_t>(s->length);
  }
}

void compact_segment(size_t need) {
  pack_segment();
  // 513 is raised only if even the packed segment lacks room.
  if (segment_used + need > segment_top) raise_error(513);
}

// Checks a requested length; too long raises "Out of string space" and gives 0.
int32_t checked_length(int64_t length) {
  // A negative length becomes an empty string, not an error.
  if (length < 0) return 0;
  if (length > INT32_MAX) {
    raise_error(14);
    return 0;
  }
  return static_cast<int32_t>(length);
}

// Result of a function that keeps `n` characters of s from `offset`.
BasicString* substring_result(BasicString* s, int64_t offset, int64_t n) {
  // The whole string is kept, so it is returned as it is.
  if (offset == 0 && n == s->length) return s;
  if (plain_temporary(s)) {
    // A plain temporary is narrowed in place by moving its data pointer; its pool slot and heap
    // room are unchanged.
    s->data += offset;
    s->length = static_cast<int32_t>(n);
    return s;
  }
  BasicString* r = string_new(n, true);
  if (n > 0) std::memcpy(r->data, s->data + offset, static_cast<size_t>(n));
  // The source is consumed: a temporary is freed now that its text has been copied.
  string_release_temporary(s);
  return r;
}

// A fresh temporary copy of s (or s itself when it may be changed in place).
BasicString* writable_copy(BasicString* s) {
  if (plain_temporary(s)) return s;
  BasicString* r = string_new(s->length, true);
  if (s->length > 0) std::memcpy(r->data, s->data, static_cast<size_t>(s->length));
  string_release_temporary(s);
  return r;
}

BasicString* change_case(BasicString* s, uint8_t from, uint8_t to) {
  if (s->length == 0) return s;
  if (!plain_temporary(s)) {
    bool any = false;
    // A string that is not a plain temporary is copied only if it holds a letter to change;
    // otherwise the original is returned untouched, so shared strings are never written.
    for (int32_t i = 0; i < s->length && !any; ++i) any = s->data[i] >= from && s->data[i] <= from + 25;
    if (!any) return s;
  }
  BasicString* r = writable_copy(s);
  for (int32_t i = 0; i < r->length; ++i) {
    uint8_t c = r->data[i];
    // from + 25 spans the 26 ASCII letters; every other byte, including those above 127, is left
    // as it is.
    if (c >= from && c <= from + 25) r->data[i] = static_cast<uint8_t>(c - from + to);
  }
  return r;
}

int compare_bytes(const BasicString* a, const BasicString* b) {
  int32_t common = std::min(a->length, b->length);
  int c = common > 0 ? std::memcmp(a->data, b->data, static_cast<size_t>(common)) : 0;
  if (c != 0) return c;
  // When the common bytes are equal, the shorter string is less, so "AB" < "ABC".
  return a->length < b->length ? -1 : (a->length > b->length ? 1 : 0);
}

bool same_text(const BasicString* a, const BasicString* b) {
  return a->length == b->length &&
         (a->length == 0 || std::memcmp(a->data, b->data, static_cast<size_t>(a->length)) == 0);
}

// BASIC truth values: -1 for true, 0 for false.
int32_t truth(bool v) { return v ? -1 : 0; }

// Every byte value once, for CHR$.
constexpr std::array<uint8_t, 256> single_characters = [] {
  std::array<uint8_t, 256> bytes{};
  for (int i = 0; i < 256; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  return bytes;
}();
// Each one borrows one byte of single_characters; strings_init fills them in.
BasicString single_character_strings[256];

// Strings that live as long as the program and are never released.
bool shared_string(const BasicString* s) {
  return s == empty_string || s == space_string ||
         (s >= single_character_strings && s < single_character_strings + 256);
}
}  // namespace

uint8_t* data_segment = nullptr;
uint32_t segment_used = SEGMENT_TEXT_START;
// Descriptors are placed downward from here; the 8 bytes above are zeroed by strings_init and
// never handed out.
uint32_t segment_top = DATA_SEGMENT_SIZE - 8;
uint8_t* heap_block = nullptr;
size_t heap_size = 0;
size_t heap_used = 0;
BasicString** temp_list = nullptr;
// Starts at 1 because slot 0 is reserved, so a temp_index of 0 means not a temporary.
uint32_t temp_count = 1;
uint32_t temp_capacity = 0;
uint32_t heap_list_count = 0;
uint32_t segment_list_count = 0;
BasicString* empty_string = nullptr;
BasicString* space_string = nullptr;
// When set, string_free calls it for a string that has a field_binding, before anything else is
// released.
void (*field_unbind_hook)(BasicString*) = nullptr;

void strings_init() {
  // Runs once; later calls do nothing.
  if (strings_ready) return;
  strings_ready = true;
  data_segment = low_memory + DATA_SEGMENT_OFFSET;
  std::memset(data_segment + DATA_SEGMENT_SIZE - 8, 0, 8);
  free_capacity = 65536;
  free_stack = static_cast<BasicString**>(std::malloc(sizeof(BasicString*) * free_capacity));
  segment_list_capacity = heap_list_capacity = temp_capacity = 65535;
  segment_list = static_cast<BasicString**>(std::calloc(segment_list_capacity + 1, sizeof(BasicString*)));
  heap_list = static_cast<BasicString**>(std::calloc(heap_list_capacity + 1, sizeof(BasicString*)));
  temp_list = static_cast<BasicString**>(std::calloc(temp_capacity + 1, sizeof(BasicString*)));
  heap_size = 1048576;
  heap_block = static_cast<uint8_t*>(std::malloc(heap_size));
  if (free_stack == nullptr || segment_list == nullptr || heap_list == nullptr || temp_list == nullptr ||
      heap_block == nullptr) {
    raise_error(506);
    return;
  }
  // The empty and one-space strings live in the segment with descriptors, and shared_string stops
  // string_free from ever releasing them.
  empty_string = segment_string_new(0, false);
  space_string = segment_string_new(1, false);
  space_string->data[0] = ' ';
  for (size_t code = 0; code < 256; ++code) {
    BasicString& s = single_character_strings[code];
    s = BasicString{};
    s.data = const_cast<uint8_t*>(&single_characters[code]);
    s.length = 1;
    // Marked borrowed so that assignments to them are ignored and their bytes are never in a pool.
    s.borrowed = 1;
  }
}

BasicString* string_new(int64_t length, bool temporary) {
  int32_t n = checked_length(length);
  // Asks for the text plus slack; compact_heap may move or grow the heap, so the data pointer is
  // taken only after it.
  if (heap_used + static_cast<size_t>(n) + HEAP_SLACK > heap_size) compact_heap(static_cast<size_t>(n) + HEAP_SLACK);
  BasicString* s = new_descriptor();
  s->length = n;
  // Heap texts are laid out in allocation order at the used mark, matching their order in
  // heap_list, which compaction and the last-text checks rely on.
  s->data = heap_block + heap_used;
  heap_used += static_cast<size_t>(n) + HEAP_SLACK;
  pool_list_add(heap_pool_list(), s);
  if (temporary) temp_list_add(s);
  return s;
}

BasicString* segment_string_new(int64_t length, bool temporary) {
  int32_t n = checked_length(length);
  if (segment_used + static_cast<size_t>(n) > segment_top) compact_segment(static_cast<size_t>(n));
  BasicString* s = new_descriptor();
  s->length = n;
  s->data = data_segment + segment_used;
  segment_used += static_cast<uint32_t>(n);
  s->in_segment = 1;
  pool_list_add(segment_pool_list(), s);
  if (temporary) {
    temp_list_add(s);
  } else {
    // A segment string that is not temporary gets its 4-byte descriptor now; a temporary gets
    // none.
    place_segment_descriptor(s, 514);
  }
  return s;
}

BasicString* string_from_literal(const char* text, int32_t length) {
  BasicString* s = new_descriptor();
  // The literal's bytes are borrowed, not copied; the descriptor is a temporary, so it goes with
  // the other temporaries.
  s->data = reinterpret_cast<uint8_t*>(const_cast<char*>(text));
  s->length = text == nullptr ? 0 : std::max(length, 0);
  s->borrowed = 1;
  temp_list_add(s);
  return s;
}

BasicString* string_from_cstring(const char* text) {
  size_t n = text == nullptr ? 0 : std::strlen(text);
  // A C string longer than INT32_MAX is cut to that length.
  return string_from_literal(text, static_cast<int32_t>(std::min<size_t>(n, INT32_MAX)));
}

BasicString* string_fixed_view(uint8_t* storage, int32_t length, bool temporary) {
  BasicString* s = new_descriptor();
  s->data = storage;
  s->length = std::max(length, 0);
  s->fixed = 1;
  if (temporary) {
    temp_list_add(s);
  } else if (storage > data_segment && storage < data_segment + DATA_SEGMENT_SIZE) {
    place_segment_descriptor(s, 515);
  }
  return s;
}

BasicString* string_make_temporary(BasicString* s) {
  // Shared strings and strings already on the list are left as they are.
  if (!s->temporary && !shared_string(s)) temp_list_add(s);
  return s;
}

void string_free(BasicString* s) {
  if (s == nullptr || shared_string(s)) return;
  // The hook runs before any of the string's state is cleared.
  if (s->field_binding != nullptr && field_unbind_hook != nullptr) field_unbind_hook(s);
  if (s->temp_index != 0) temp_list_remove(s);
  // Fixed and borrowed strings own no pool text, so only their descriptors are released.
  if (s->fixed || s->borrowed) {
    release_segment_descriptor(s);
    recycle_descriptor(s);
    return;
  }
  if (s->in_segment) {
    segment_list[s->pool_index] = EMPTY_SLOT;
    // The segment list shrinks only by its last slot; other gaps wait for pack_segment.
    if (static_cast<uint32_t>(s->pool_index) + 1 == segment_list_count) --segment_list_count;
    release_segment_descriptor(s);
    recycle_descriptor(s);
    return;
  }
  auto index = static_cast<uint32_t>(s->pool_index);
  heap_list[index] = EMPTY_SLOT;
  if (index + 1 != heap_list_count) {
    recycle_descriptor(s);
    return;
  }
  // The last text in the heap: its room and any gap before it come back.
  while (heap_list_count > 0 && heap_list[heap_list_count - 1] == EMPTY_SLOT) --heap_list_count;
  if (heap_list_count > 0) {
    const BasicString* last = heap_list[heap_list_count - 1];
    // heap_used falls back to the end of the last remaining text plus its slack, capped at
    // heap_size: a last string at offset 100 with length 10 gives 142.
    size_t end = static_cast<size_t>(last->data - heap_block) + static_cast<size_t>(last->length) + HEAP_SLACK;
    heap_used = std::min(end, heap_size);
  } else {
    heap_used = 0;
  }
  recycle_descriptor(s);
}

void string_release_temporary(BasicString* s) {
  if (s != nullptr && s->temporary) string_free(s);
}

void free_temporaries_above(uint32_t mark) {
  // Pops every temporary added after mark, freeing the live ones and skipping empty and null
  // slots.
  while (temp_count > mark) {
    --temp_count;
    BasicString* s = temp_list[temp_count];
    if (s != EMPTY_SLOT && s != nullptr) string_free(s);
  }
}

BasicString* string_assign(BasicString* target, BasicString* source) {
  if (target == nullptr || source == nullptr || target == source) return target;
  // A borrowed target is never written, but the source is still consumed.
  if (target->borrowed) {
    string_release_temporary(source);
    return target;
  }
  if (target->fixed) {
    // A fixed-length target keeps its length: a longer source is cut and a shorter one is padded
    // with spaces, so "AB" into 5 bytes gives "AB   ".
    int32_t n = std::min(target->length, source->length);
    if (n > 0) std::memmove(target->data, source->data, static_cast<size_t>(n));
    if (n < target->length) std::memset(target->data + n, ' ', static_cast<size_t>(target->length - n));
  } else if (source->temporary && !source->fixed && !source->borrowed && source->in_segment == target->in_segment) {
    // Take over the temporary's text instead of copying it.
    PoolList list = list_of(target);
    (*list.slots)[target->pool_index] = EMPTY_SLOT;
    (*list.slots)[source->pool_index] = target;
    // The target takes over the temporary's pool slot and its old slot becomes empty; both must be
    // in the same pool, since slots and texts belong to one pool.
    target->pool_index = source->pool_index;
    target->data = source->data;
    target->length = source->length;
    temp_list_remove(source);
    // The temporary's descriptor is recycled; its text now belongs to target.
    recycle_descriptor(source);
    write_segment_descriptor(target);
    return target;
  } else if (source->length <= target->length) {
    // A source no longer than the target fits in its current room; memmove because the two may
    // overlap.
    if (source->length > 0) std::memmove(target->data, source->data, static_cast<size_t>(source->length));
    target->length = source->length;
  } else {
    PoolList list = list_of(target);
    BasicString** slots = *list.slots;
    uint8_t* pool_start = target->in_segment ? data_segment : heap_block;
    uint8_t* limit = target->in_segment ? data_segment + segment_top : heap_block + heap_size;
    auto set_used = [&](uint8_t* end) {
      if (target->in_segment) {
        segment_used = static_cast<uint32_t>(end - data_segment);
      } else {
        heap_used = static_cast<size_t>(end - heap_block);
      }
    };
    bool in_place = false;
    auto index = static_cast<uint32_t>(target->pool_index);
    // The target may grow in place if the next live string starts far enough away, or if it holds
    // the last text in its pool.
    bool last_slot = index + 1 == *list.count;
    if (!last_slot) {
      BasicString* next = nullptr;
      for (uint32_t i = index + 1; i < *list.count; ++i) {
        BasicString* s = slots[i];
        // A temporary source is about to be freed, so it does not count as the next string.
        if (s == EMPTY_SLOT || (s == source && source->temporary)) continue;
        next = s;
        break;
      }
      if (next != nullptr) {
        if (target->data + source->length <= next->data) {
          std::memmove(target->data, source->data, static_cast<size_t>(source->length));
          target->length = source->length;
          in_place = true;
        }
      } else {
        *list.count = index + 1;
        last_slot = true;
      }
    }
    // As the last text it may extend up to the pool's limit, and the used mark moves to its new
    // end.
    if (!in_place && last_slot && target->data + source->length <= limit) {
      std::memmove(target->data, source->data, static_cast<size_t>(source->length));
      target->length = source->length;
      set_used(target->data + target->length);
      in_place = true;
    }
    if (!in_place) {
      // Relocate to the end of the pool.
      slots[target->pool_index] = EMPTY_SLOT;
      size_t used = target->in_segment ? segment_used : heap_used;
      size_t room = target->in_segment ? segment_top : heap_size;
      if (used + static_cast<size_t>(source->length) > room) {
        if (target->in_segment) {
          compact_segment(static_cast<size_t>(source->length));
        } else {
          compact_heap(static_cast<size_t>(source->length));
        }
      }
      pool_list_add(list, target);
      // Compaction may move or grow the pool, so the pool start and the used offset are read again
      // after it.
      pool_start = target->in_segment ? data_segment : heap_block;
      size_t offset = target->in_segment ? segment_used : heap_used;
      target->data = pool_start + offset;
      target->length = source->length;
      set_used(target->data + target->length);
      std::memmove(target->data, source->data, static_cast<size_t>(source->length));
    }
  }
  string_release_temporary(source);
  write_segment_descriptor(target);
  return target;
}

BasicString* string_concat(BasicString* a, BasicString* b) {
  // An empty operand gives the other one unchanged, with no copy.
  if (b->length == 0) return a;
  if (a->length == 0) return b;
  int64_t total = int64_t{a->length} + b->length;
  if (total > INT32_MAX) {
    raise_error(14);
    string_release_temporary(a);
    string_release_temporary(b);
    return string_new(0, true);
  }
  // Appending in place needs a plain temporary that holds the last heap text and has room for the
  // total plus slack; a == b is excluded because releasing b would free the result.
  if (a != b && plain_temporary(a) && static_cast<uint32_t>(a->pool_index) + 1 == heap_list_count &&
      static_cast<size_t>(a->data - heap_block) + static_cast<size_t>(total) + HEAP_SLACK <= heap_size) {
    // a is the last text in the heap: b goes on its end where it stands.
    copy_text(a->data + a->length, b->data, static_cast<size_t>(b->length));
    a->length = static_cast<int32_t>(total);
    heap_used = static_cast<size_t>(a->data - heap_block) + static_cast<size_t>(total) + HEAP_SLACK;
    string_release_temporary(b);
    return a;
  }
  // The general case: a new temporary with both texts, after which both operands are consumed.
  BasicString* r = string_new(total, true);
  copy_text(r->data, a->data, static_cast<size_t>(a->length));
  copy_text(r->data + a->length, b->data, static_cast<size_t>(b->length));
  string_release_temporary(a);
  string_release_temporary(b);
  return r;
}

BasicString* chr_string(int64_t code) {
  if (code < 0 || code > 255) {
    raise_error(5);
    return string_new(0, true);
  }
  // One shared read-only string per byte value, like the empty string:
  // nothing to allocate or release, and functions that change text copy it.
  return &single_character_strings[code];
}

BasicString* string_left(BasicString* s, int64_t n) {
  // n is clamped to 0 through length, so LEFT$(s, -3) is empty and LEFT$(s, 99) of a shorter s is
  // all of s.
  return substring_result(s, 0, std::clamp<int64_t>(n, 0, s->length));
}

BasicString* string_right(BasicString* s, int64_t n) {
  int64_t keep = std::clamp<int64_t>(n, 0, s->length);
  return substring_result(s, s->length - keep, keep);
}

BasicString* string_mid(BasicString* s, int64_t start, int64_t count, bool count_given) {
  int64_t length = s->length;
  if (count_given) {
    if (start < 1) {
      // Wide arithmetic: start and count may lie anywhere in their range.
      __int128 shrunk = static_cast<__int128>(count) - (1 - static_cast<__int128>(start));
      // Positions before 1 use up part of the count: MID$(s, -1, 5) becomes start 1, count 5 - 2 =
      // 3.
      count = shrunk < 0 ? -1 : static_cast<int64_t>(shrunk);
      start = 1;
    }
    if (count < 1 || start > length) return substring_result(s, 0, 0);
    count = std::min(count, length - start + 1);
  } else {
    if (start < 1) start = 1;
    if (start > length) return substring_result(s, 0, 0);
    count = length - start + 1;
  }
  return substring_result(s, start - 1, count);
}

void string_mid_assign(BasicString* target, int64_t start, int64_t count, BasicString* source,
                       bool count_given) {
  if (error_pending() || target == empty_string || target->borrowed) return;
  if (!count_given) count = source->length;
  int64_t skip = 0;
  if (start < 1) {
    __int128 wide_skip = 1 - static_cast<__int128>(start);
    // A start below 1 skips that many source characters, as if they fell before the target: start
    // -1 skips 2.
    if (wide_skip >= source->length) return;  // every character of the source is skipped
    skip = static_cast<int64_t>(wide_skip);
    __int128 shrunk = static_cast<__int128>(count) - wide_skip;
    count = shrunk < 0 ? -1 : static_cast<int64_t>(shrunk);
    start = 1;
  }
  if (count <= 0 || start > target->length) return;
  // The copy is limited by count, by the target's remaining room and by what is left of the source
  // after skipping; the target never changes length.
  count = std::min({count, int64_t{target->length} - start + 1, int64_t{source->length} - skip});
  if (count <= 0) return;
  std::memmove(target->data + start - 1, source->data + skip, static_cast<size_t>(count));
}

BasicString* string_ltrim(BasicString* s) {
  int64_t i = 0;
  while (i < s->length && s->data[i] == ' ') ++i;
  return substring_result(s, i, s->length - i);
}

BasicString* string_rtrim(BasicString* s) {
  int64_t n = s->length;
  while (n > 0 && s->data[n - 1] == ' ') --n;
  return substring_result(s, 0, n);
}

BasicString* string_ucase(BasicString* s) { return change_case(s, 'a', 'A'); }
BasicString* string_lcase(BasicString* s) { return change_case(s, 'A', 'a'); }

BasicString* string_space(int64_t n) { return string_repeat(n, ' '); }

BasicString* string_repeat(int64_t n, int64_t code) {
  // A negative n gives an empty string, and only the low byte of code is used, so 321 repeats byte
  // 65.
  BasicString* r = string_new(std::max<int64_t>(n, 0), true);
  if (r->length > 0) std::memset(r->data, static_cast<uint8_t>(code & 0xFF), static_cast<size_t>(r->length));
  return r;
}

int32_t string_instr(int64_t start, BasicString* s, BasicString* pattern, bool start_given) {
  if (!start_given) start = 1;
  if (s->length == 0) return 0;
  if (start < 1) {
    // When start is below 1, an empty pattern finds nothing, while a non-empty one is searched for
    // from 1.
    if (pattern->length == 0) return 0;
    start = 1;
  }
  if (start > s->length) return 0;
  // An empty pattern matches at start itself once start is known to lie inside s.
  if (pattern->length == 0) return static_cast<int32_t>(start);
  // A pattern that cannot fit in the rest of the text is rejected without searching.
  if (start - 1 + pattern->length > s->length) return 0;
  const uint8_t* begin = s->data + start - 1;
  const uint8_t* end = s->data + s->length;
  const uint8_t* found = std::search(begin, end, pattern->data, pattern->data + pattern->length);
  // The result is a 1-based position in the whole of s, not in the searched part.
  return found == end ? 0 : static_cast<int32_t>(found - s->data + 1);
}

int32_t string_asc(BasicString* s) {
  if (s->length == 0) {
    raise_error(5);
    return 0;
  }
  // Bytes are returned unsigned, from 0 to 255.
  return s->data[0];
}

int32_t string_asc_at(BasicString* s, int64_t position) {
  if (position < 1 || position > s->length) {
    raise_error(5);
    return 0;
  }
  return s->data[position - 1];
}

int32_t string_len(BasicString* s) { return s->length; }

int32_t string_equal(BasicString* a, BasicString* b) { return truth(same_text(a, b)); }
int32_t string_not_equal(BasicString* a, BasicString* b) { return truth(!same_text(a, b)); }
int32_t string_less(BasicString* a, BasicString* b) { return truth(compare_bytes(a, b) < 0); }
int32_t string_greater(BasicString* a, BasicString* b) { return truth(compare_bytes(a, b) > 0); }
int32_t string_less_equal(BasicString* a, BasicString* b) { return truth(compare_bytes(a, b) <= 0); }
int32_t string_greater_equal(BasicString* a, BasicString* b) { return truth(compare_bytes(a, b) >= 0); }

}  // namespace basicrt::internal
