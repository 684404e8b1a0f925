// Storage of the translated program's variables: a bump allocator over blocks
// that are never returned.
#pragma once
#include <cstddef>
#include <cstdint>

namespace basicrt::internal {

extern uint8_t* static_block;
extern uint8_t* static_next;
extern uint8_t* static_end;

void static_arena_init();
void* alloc_static(size_t n);
void release_static(uint8_t* mark);

}  // namespace basicrt::internal
