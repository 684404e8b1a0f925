// Text values of the BASIC machine: descriptors, the two text pools,
// temporaries and the string functions of the language.
#pragma once
#include <cstddef>
#include <cstdint>

namespace basicrt::internal {

struct BasicString {
  uint8_t* data;                 // first character (never NUL-terminated)
  int32_t length;                // characters
  uint8_t in_segment;            // text lives in the segment pool
  uint8_t* segment_descriptor;   // 4-byte descriptor inside the data segment, or null
  uint16_t descriptor_offset;    // its offset within the data segment
  int32_t pool_index;            // slot in segment_list / heap_list
  uint8_t temporary;             // listed in temp_list
  int32_t temp_index;            // slot in temp_list (0 when not temporary)
  uint8_t fixed;                 // fixed-length view over storage it does not own
  uint8_t borrowed;              // text belongs to someone else; never written or released
  void* field_binding;           // binding to a random-access file buffer, or null
};

// Pool and list state (owned here; read by tests and by the machine).
extern uint8_t* data_segment;        // 65,536 bytes at offset 1,280 of the low-memory image
extern uint32_t segment_used;        // first free text byte of the segment pool
extern uint32_t segment_top;         // lowest segment descriptor
extern uint8_t* heap_block;
extern size_t heap_size;
extern size_t heap_used;
extern BasicString** temp_list;
extern uint32_t temp_count;          // the mark that translated code records
extern uint32_t temp_capacity;
extern uint32_t heap_list_count;
extern uint32_t segment_list_count;

extern BasicString* empty_string;    // shared empty string
extern BasicString* space_string;    // shared one-space string

// Binding hook for strings tied to a record buffer; set by the file layer.
extern void (*field_unbind_hook)(BasicString*);

// Prepares descriptors, pools, lists and the shared strings. Idempotent.
void strings_init();

BasicString* string_new(int64_t length, bool temporary);
BasicString* segment_string_new(int64_t length, bool temporary);
BasicString* string_from_literal(const char* text, int32_t length);
BasicString* string_from_cstring(const char* text);
BasicString* string_fixed_view(uint8_t* storage, int32_t length, bool temporary);
BasicString* string_make_temporary(BasicString* s);

void string_free(BasicString* s);
// Releases every temporary listed at or above mark.
void free_temporaries_above(uint32_t mark);
// The same, giving back value; inline, since mostly nothing is above the mark.
inline int64_t free_temporaries(uint32_t mark, int64_t value) {
  if (temp_count > mark) free_temporaries_above(mark);
  return value;
}

BasicString* string_assign(BasicString* target, BasicString* source);
BasicString* string_concat(BasicString* a, BasicString* b);

BasicString* chr_string(int64_t code);
BasicString* string_left(BasicString* s, int64_t n);
BasicString* string_right(BasicString* s, int64_t n);
BasicString* string_mid(BasicString* s, int64_t start, int64_t count, bool count_given);
void string_mid_assign(BasicString* target, int64_t start, int64_t count, BasicString* source,
                       bool count_given);
BasicString* string_ltrim(BasicString* s);
BasicString* string_rtrim(BasicString* s);
BasicString* string_ucase(BasicString* s);
BasicString* string_lcase(BasicString* s);
BasicString* string_space(int64_t n);
BasicString* string_repeat(int64_t n, int64_t code);

int32_t string_instr(int64_t start, BasicString* s, BasicString* pattern, bool start_given);
int32_t string_asc(BasicString* s);
int32_t string_asc_at(BasicString* s, int64_t position);
int32_t string_len(BasicString* s);

int32_t string_equal(BasicString* a, BasicString* b);
int32_t string_not_equal(BasicString* a, BasicString* b);
int32_t string_less(BasicString* a, BasicString* b);
int32_t string_greater(BasicString* a, BasicString* b);
int32_t string_less_equal(BasicString* a, BasicString* b);
int32_t string_greater_equal(BasicString* a, BasicString* b);

// Releases s when it is a temporary (helpers for functions that consume arguments).
void string_release_temporary(BasicString* s);

}  // namespace basicrt::internal
