// The bytes of a fixed-size variable (a number, a fixed-length string, a
// record) as GET # and PUT # move them: its address and its size. Translated
// code passes the variable itself, `ByteSpan{&x, sizeof x}`, so no storage is
// taken for a transfer.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct ByteSpan {
  void* data;
  int32_t length;  // a negative length counts as 0
};

}  // namespace basicrt::internal
