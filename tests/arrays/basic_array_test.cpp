// DIM, REDIM, ERASE, LBOUND, UBOUND and checked subscripts on arrays of
// numbers, strings, fixed-length strings and records.
#include <cstring>

#include "runtime/arrays/basic_array.h"
#include "tests/text/string_fixture.h"

using namespace basicrt::internal;

namespace {

using Arrays = StringTest;

struct [[gnu::packed]] Person {  // TYPE Person: name AS STRING * 6, age AS INTEGER
  char name[6];
  int16_t age;
};

TEST_F(Arrays, SubscriptsAtBothBoundsAndOnePast) {
  BasicArray a{};
  array_dim(&a, sizeof(int16_t), ARRAY_BYTES, false, {-3, 4});  // DIM A%(-3 TO 4)
  ASSERT_EQ(take_error(), 0u);
  struct Case {
    int64_t subscript;
    uint32_t error;
  };
  const Case cases[] = {{-3, 0}, {4, 0}, {0, 0}, {-4, 9}, {5, 9}, {INT64_MIN, 9}, {INT64_MAX, 9}};
  for (const Case& c : cases) {
    array_at<int16_t>(&a, c.subscript) = 7;
    EXPECT_EQ(take_error(), c.error) << c.subscript;
  }
  // A rejected subscript reads 0 even after a write went to it.
  EXPECT_EQ(array_at<int16_t>(&a, 5), 0);
  EXPECT_EQ(take_error(), 9u);
  EXPECT_EQ(array_at<int16_t>(&a, -3), 7);
  EXPECT_EQ(array_lbound(&a, 1), -3);
  EXPECT_EQ(array_ubound(&a, 1), 4);
  EXPECT_EQ(array_ubound(&a, 2), 0);
  EXPECT_EQ(take_error(), 9u);

  BasicArray m{};
  array_dim(&m, sizeof(double), ARRAY_BYTES, false, {1, 3, 0, 2});  // DIM M#(1 TO 3, 2)
  array_at<double>(&m, 3, 2) = 1.5;
  EXPECT_EQ(*static_cast<double*>(array_element_n(&m, {3, 2})), 1.5);
  EXPECT_EQ(take_error(), 0u);
  array_at<double>(&m, 4, 0) = 1;
  EXPECT_EQ(take_error(), 9u);
  array_at<double>(&m, 1, 3) = 1;
  EXPECT_EQ(take_error(), 9u);
  array_element_n(&m, {1});  // the wrong number of subscripts
  EXPECT_EQ(take_error(), 9u);
  EXPECT_EQ(array_ubound(&m, 2), 2);
  array_free(&a);
  array_free(&m);
}

TEST_F(Arrays, StaticAndDynamicArraysOfStrings) {
  BasicArray s{};
  array_dim(&s, 0, ARRAY_STRINGS, false, {0, 2});  // DIM S$(2)
  EXPECT_EQ(text(array_at<BasicString*>(&s, 2)), "");
  string_assign(array_at<BasicString*>(&s, 1), string_from_cstring("one"));
  string_assign(array_at<BasicString*>(&s, 3), string_from_cstring("lost"));
  EXPECT_EQ(take_error(), 9u);
  EXPECT_EQ(text(array_at<BasicString*>(&s, 3)), "");
  take_error();
  EXPECT_EQ(text(array_at<BasicString*>(&s, 1)), "one");
  array_dim(&s, 0, ARRAY_STRINGS, false, {0, 2});  // DIM twice
  EXPECT_EQ(take_error(), 10u);
  array_redim(&s, 0, ARRAY_STRINGS, false, {0, 5});  // REDIM of a static array
  EXPECT_EQ(take_error(), 10u);
  array_erase(&s);  // a static array keeps its size; its strings are emptied
  EXPECT_EQ(text(array_at<BasicString*>(&s, 1)), "");
  EXPECT_EQ(array_ubound(&s, 1), 2);

  BasicArray d{};
  array_redim(&d, 0, ARRAY_STRINGS, false, {1, 2});  // REDIM D$(1 TO 2): the first sizes it
  string_assign(array_at<BasicString*>(&d, 1), string_from_cstring("keep"));
  string_assign(array_at<BasicString*>(&d, 2), string_from_cstring("drop"));
  array_redim(&d, 0, ARRAY_STRINGS, true, {1, 4});  // REDIM PRESERVE
  EXPECT_EQ(text(array_at<BasicString*>(&d, 1)), "keep");
  EXPECT_EQ(text(array_at<BasicString*>(&d, 4)), "");
  array_redim(&d, 0, ARRAY_STRINGS, true, {1, 1});
  EXPECT_EQ(text(array_at<BasicString*>(&d, 1)), "keep");
  array_redim(&d, 0, ARRAY_STRINGS, false, {1, 3});
  EXPECT_EQ(text(array_at<BasicString*>(&d, 1)), "");
  EXPECT_EQ(take_error(), 0u);
  array_erase(&d);  // a dynamic array is gone until it is sized again
  array_at<BasicString*>(&d, 1);
  EXPECT_EQ(take_error(), 9u);
  EXPECT_EQ(array_lbound(&d, 1), 0);
  EXPECT_EQ(take_error(), 9u);
  array_redim(&d, 0, ARRAY_STRINGS, false, {0, 0});
  EXPECT_EQ(array_ubound(&d, 1), 0);
  EXPECT_EQ(take_error(), 0u);
  array_erase(&d);
  array_free(&s);
  array_at<BasicString*>(&s, 0);  // freed: no longer dimensioned
  EXPECT_EQ(take_error(), 9u);
}

TEST_F(Arrays, BadSizesAreErrorsNotCrashes) {
  BasicArray d{};
  array_dim(&d, 4, ARRAY_BYTES, true, {0, 10});
  struct Case {
    int64_t lower, upper;
    uint32_t error;
  };
  const Case cases[] = {
      {0, -2, 9},                    // REDIM A(-2)
      {5, 3, 9},                     // upper below lower
      {0, -1, 0},                    // no elements at all
      {0, INT64_MAX, 7},             // more than memory holds
      {INT64_MIN, INT64_MAX, 7},
  };
  for (const Case& c : cases) {
    array_redim(&d, 4, ARRAY_BYTES, false, {c.lower, c.upper});
    EXPECT_EQ(take_error(), c.error) << c.lower << " TO " << c.upper;
  }
  array_dim(&d, 4, ARRAY_BYTES, true, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1});  // 9 dimensions
  EXPECT_NE(take_error(), 0u);
  array_erase(&d);
  array_dim(&d, 4, ARRAY_BYTES, true, {0, 1, 0, 1});
  array_redim(&d, 4, ARRAY_BYTES, true, {0, 2, 0, 1});  // PRESERVE may change only the last dimension
  EXPECT_EQ(take_error(), 9u);
  array_erase(&d);
}

TEST_F(Arrays, RecordsWithFixedLengthStrings) {
  BasicArray people{};
  array_dim(&people, sizeof(Person), ARRAY_BYTES, false, {1, 3});
  Person p{};
  std::memcpy(p.name, "ADA   ", 6);
  p.age = 36;
  array_at<Person>(&people, 2) = p;  // PEOPLE(2) = P
  Person q = array_at<Person>(&people, 2);
  EXPECT_EQ(std::string(q.name, 6), "ADA   ");
  EXPECT_EQ(q.age, 36);
  // PEOPLE(3).NAME = "GRACE HOPPER": a fixed-length string keeps 6 characters.
  Person& third = array_at<Person>(&people, 3);
  BasicString* field = string_fixed_view(reinterpret_cast<uint8_t*>(third.name), 6, false);
  string_assign(field, string_from_cstring("GRACE HOPPER"));
  EXPECT_EQ(std::string(third.name, 6), "GRACE ");
  string_assign(field, string_from_cstring("AL"));
  EXPECT_EQ(std::string(third.name, 6), "AL    ");
  string_free(field);
  array_at<Person>(&people, 4) = p;  // one past: nothing is written beside the array
  EXPECT_EQ(take_error(), 9u);
  EXPECT_EQ(array_at<Person>(&people, 1).age, 0);
  array_erase(&people);
  EXPECT_EQ(array_at<Person>(&people, 2).age, 0);
  array_free(&people);
}

}  // namespace
