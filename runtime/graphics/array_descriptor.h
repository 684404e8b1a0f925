// A numeric array as GET, PUT and PALETTE USING receive it: the address of
// its first element and the size of its storage in bytes.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct ArrayDescriptor {
  void* data;
  int32_t size_bytes;
};

}  // namespace basicrt::internal
