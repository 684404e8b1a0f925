// The pools, temporaries and assignment under churn: no lost text, no leak of
// slots, no use of freed text (the sanitizer build runs these too).
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/static_arena.h"
#include "tests/text/string_fixture.h"

using namespace basicrt::internal;

namespace {

BasicString* lit(const char* s) { return string_from_cstring(s); }

using StringPools = StringTest;

TEST_F(StringPools, FreeTemporariesReleasesOnlyWhatCameAfterTheMark) {
  BasicString* before = string_concat(lit("ab"), lit("cd"));
  uint32_t inner = temp_count;
  for (int i = 0; i < 100; ++i) string_concat(lit("x"), chr_string(65 + i % 26));
  EXPECT_EQ(free_temporaries(inner, -1), -1);
  EXPECT_LE(temp_count, inner);
  EXPECT_EQ(text(before), "abcd");
  EXPECT_EQ(free_temporaries(inner, 42), 42);
}

TEST_F(StringPools, ConcatenationWithEmptyGivesTheVariableItself) {
  BasicString* v = string_assign(string_new(0, false), lit("keep"));
  EXPECT_EQ(string_concat(empty_string, v), v);
  EXPECT_EQ(string_concat(v, empty_string), v);
  string_assign(v, string_concat(empty_string, v));
  EXPECT_EQ(text(v), "keep");
  string_free(v);
}

TEST_F(StringPools, FixedStringsPadAndCut) {
  uint8_t storage[3];
  BasicString* fixed = string_fixed_view(storage, 3, false);
  string_assign(fixed, lit("ABCDE"));
  EXPECT_EQ(text(fixed), "ABC");
  string_assign(fixed, lit("A"));
  EXPECT_EQ(text(fixed), "A  ");
  EXPECT_EQ(fixed->length, 3);
  string_free(fixed);
}

TEST_F(StringPools, SegmentStringsKeepTheirDescriptorsCurrent) {
  BasicString* s = segment_string_new(0, false);
  ASSERT_NE(s->segment_descriptor, nullptr);
  string_assign(s, lit("hello segment"));
  const uint8_t* d = s->segment_descriptor;
  EXPECT_EQ(d[0] | (d[1] << 8), 13);
  EXPECT_EQ(data_segment + (d[2] | (d[3] << 8)), s->data);
  string_assign(s, lit("hi"));
  EXPECT_EQ(d[0] | (d[1] << 8), 2);
  EXPECT_EQ(text(s), "hi");
  string_free(s);
}

uint32_t descriptor_text_offset(const BasicString* s) {
  const uint8_t* d = s->segment_descriptor;
  return static_cast<uint32_t>(d[2] | (d[3] << 8));
}

// Segment strings made and freed for ever run in constant room: freed
// descriptor slots are used again, and the texts of strings that stay keep
// descriptors of their own that follow them.
TEST_F(StringPools, SegmentStringsMadeAndFreedForEverRunInConstantRoom) {
  BasicString* keep = segment_string_new(0, false);
  string_assign(keep, lit("kept"));
  const uint32_t top = segment_top;
  BasicString* pair[2] = {};
  for (int i = 0; i < 100000; ++i) {
    BasicString*& s = pair[i % 2];
    if (s != nullptr) string_free(s);
    s = segment_string_new(0, false);
    string_assign(s, string_repeat(1 + i % 13, 'a' + i % 26));
    ASSERT_FALSE(error_pending()) << "string " << i;
  }
  EXPECT_GE(segment_top, top - 8);
  ASSERT_NE(pair[0]->segment_descriptor, pair[1]->segment_descriptor);
  for (BasicString* s : {keep, pair[0], pair[1]}) EXPECT_EQ(data_segment + descriptor_text_offset(s), s->data);
  EXPECT_EQ(text(keep), "kept");
  string_free(pair[0]);
  string_free(pair[1]);
  string_free(keep);
}

// A procedure gives back segment_top on leaving: slots freed below the
// restored top are not handed out again, so no two strings share one.
TEST_F(StringPools, SlotsBelowARestoredSegmentTopAreNotUsedAgain) {
  const uint32_t saved = segment_top;
  BasicString* local = segment_string_new(0, false);
  string_free(local);
  segment_top = saved;
  BasicString* first = segment_string_new(0, false);
  BasicString* second = segment_string_new(0, false);
  EXPECT_NE(first->descriptor_offset, second->descriptor_offset);
  EXPECT_GE(first->descriptor_offset, segment_top);
  EXPECT_GE(second->descriptor_offset, segment_top);
  string_free(first);
  string_free(second);
}

// Many variables assigned, grown, shrunk and freed in random order, checked
// against std::string shadows after every step.
TEST_F(StringPools, RandomChurnKeepsEveryVariableIntact) {
  std::mt19937 random(12345);
  constexpr int VARIABLES = 300;
  std::vector<BasicString*> vars(VARIABLES);
  std::vector<std::string> shadow(VARIABLES);
  for (int i = 0; i < VARIABLES; ++i) vars[i] = (i % 7 == 0) ? segment_string_new(0, false) : string_new(0, false);
  for (int step = 0; step < 60000; ++step) {
    uint32_t statement = temp_count;
    int i = static_cast<int>(random() % VARIABLES);
    int j = static_cast<int>(random() % VARIABLES);
    switch (random() % 7) {
      case 0: {  // assign a fresh temporary
        int n = static_cast<int>(random() % (vars[i]->in_segment ? 20 : 300));
        BasicString* t = string_repeat(n, 'a' + static_cast<int>(random() % 26));
        string_assign(vars[i], t);
        shadow[i] = text(vars[i]);
        break;
      }
      case 1:  // A$ = A$ + B$
        string_assign(vars[i], string_concat(vars[i], vars[j]));
        shadow[i] += shadow[j];
        if (vars[i]->in_segment && shadow[i].size() > 200) {
          string_assign(vars[i], string_left(vars[i], 10));
          shadow[i].resize(std::min<size_t>(10, shadow[i].size()));
        }
        break;
      case 2:  // A$ = B$ (copy of a variable)
        string_assign(vars[i], vars[j]);
        shadow[i] = shadow[j];
        break;
      case 3:  // A$ = MID$(B$, 2) + "x"
        string_assign(vars[i], string_concat(string_mid(vars[j], 2, 0, false), lit("x")));
        shadow[i] = (shadow[j].size() > 1 ? shadow[j].substr(1) : std::string()) + "x";
        break;
      case 4:  // free and recreate
        string_free(vars[i]);
        vars[i] = (i % 7 == 0) ? segment_string_new(0, false) : string_new(0, false);
        shadow[i].clear();
        break;
      case 5:  // A$ = B$ + A$ + CHR$(c): the first sum grows where it stands
        string_assign(vars[i], string_concat(string_concat(vars[j], vars[i]), chr_string('0' + step % 10)));
        shadow[i] = shadow[j] + shadow[i] + static_cast<char>('0' + step % 10);
        if (vars[i]->in_segment && shadow[i].size() > 200) {
          string_assign(vars[i], string_right(vars[i], 10));
          shadow[i] = shadow[i].substr(shadow[i].size() - 10);
        }
        break;
      default:  // temporaries that nobody keeps
        string_ucase(string_concat(string_space(5), vars[j]));
        break;
    }
    free_temporaries(statement, 0);
    ASSERT_EQ(temp_count, statement) << "step " << step;
    if (step % 97 == 0) {
      for (int k = 0; k < VARIABLES; ++k) ASSERT_EQ(text(vars[k]), shadow[k]) << "variable " << k << " step " << step;
    }
  }
  for (int k = 0; k < VARIABLES; ++k) {
    ASSERT_EQ(text(vars[k]), shadow[k]);
    string_free(vars[k]);
  }
  EXPECT_FALSE(error_pending());
}

TEST_F(StringPools, LongStringsGrowTheHeapWithoutLosingText) {
  BasicString* other = string_assign(string_new(0, false), lit("neighbour"));
  BasicString* v = string_new(0, false);
  std::string expected;
  size_t initial = heap_size;
  for (int i = 0; expected.size() < 3 * initial; ++i) {
    uint32_t statement = temp_count;
    string_assign(v, string_concat(v, string_repeat(1000, 'a' + i % 26)));
    expected.append(1000, static_cast<char>('a' + i % 26));
    free_temporaries(statement, 0);
  }
  EXPECT_GT(heap_size, initial);
  EXPECT_EQ(text(v), expected);
  EXPECT_EQ(text(other), "neighbour");
  string_free(v);
  string_free(other);
}

TEST_F(StringPools, TooLongAConcatenationRaisesOutOfStringSpace) {
  // Two descriptors that claim near-maximal lengths: the sum must not wrap.
  static const char byte = 'x';
  BasicString* a = string_from_literal(&byte, 1);
  BasicString* b = string_from_literal(&byte, 1);
  a->length = INT32_MAX;
  b->length = INT32_MAX;
  BasicString* r = string_concat(a, b);
  EXPECT_EQ(r->length, 0);
  EXPECT_EQ(error_state.error_number.load(), 14u);
}

TEST_F(StringPools, StaticArenaMovesToABiggerBlockWhenFull) {
  static_arena_init();
  uint8_t* mark_next = static_next;
  auto* small = static_cast<uint8_t*>(alloc_static(16));
  EXPECT_GE(small, mark_next);
  EXPECT_LT(small, mark_next + 16);
  // Whatever size came before, the next allocation is aligned for any variable.
  auto* odd = static_cast<uint8_t*>(alloc_static(3));
  auto* after = static_cast<uint8_t*>(alloc_static(8));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(after) % 16, 0u);
  EXPECT_GE(after, odd + 3);
  size_t block = static_cast<size_t>(static_end - static_block);
  auto* big = static_cast<uint8_t*>(alloc_static(block));
  ASSERT_NE(big, nullptr);
  big[block - 1] = 1;
  EXPECT_GE(static_cast<size_t>(static_end - static_block), 2 * block);
  release_static(mark_next);  // not inside the current block any more
  EXPECT_EQ(static_next, static_block);
}
}  // namespace
