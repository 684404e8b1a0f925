// The machine's shared flags, the low-memory image, the ON TIMER table and scope locks.
#include "runtime/core/frame_state.h"

#include <cstdlib>
#include <new>

#include "runtime/core/errors.h"
#include "runtime/core/thread_handshake.h"

namespace basicrt::internal {

std::atomic<int32_t> event_pending{0};
std::atomic<uint8_t> stop_requested{0};
std::atomic<uint8_t> end_requested{0};
std::atomic<uint8_t> pause_state{0};
std::atomic<int32_t> threads_finished{0};
std::atomic<int32_t> main_suspend{0};
std::atomic<int32_t> timer_suspend{0};
std::atomic<int32_t> external_command_running{0};
std::atomic<int32_t> display_enabled{1};
std::atomic<int32_t> retrace_latch{0};
std::atomic<int32_t> in_retrace{0};
std::atomic<int32_t> key_repeat_enabled{0};
std::atomic<int64_t> exit_code{0};
std::atomic<int32_t> main_loop_running{0};
std::atomic<int32_t> fullscreen_requests{0};
std::atomic<uint32_t> key_script_played{0};
std::atomic<int32_t> termination_requested{0};
uint8_t console_program = 0;
uint32_t start_ticks = 0;
uint32_t start_ms_of_day = 0;
BasicString* command_line = nullptr;
SDL_Thread* program_thread_handle = nullptr;
SDL_Thread* timer_thread_handle = nullptr;

namespace {
// Static storage, so low_memory points at the 1 MB image from the start.
alignas(16) uint8_t low_memory_storage[LOW_MEMORY_SIZE];
// Timer 0 lives here, so timer_table is never null; timer_create never frees this record.
TimerRecord first_timer[1];

constexpr int SCOPE_LOCK_BLOCK = 10000;
constexpr int SCOPE_LOCK_FREE_MAX = 1000;
ScopeLock* scope_lock_block = nullptr;
// Starting at the block size makes the first scope_lock_new allocate a block.
int scope_lock_block_used = SCOPE_LOCK_BLOCK;
ScopeLock* scope_lock_free_list[SCOPE_LOCK_FREE_MAX];
int scope_lock_free_count = 0;
// Ids only grow, so a lock reused from the free list still gets a new id.
uint64_t next_scope_lock_id = 0x40000000;
}  // namespace

uint8_t* low_memory = low_memory_storage;
TimerRecord* timer_table = first_timer;
int32_t timer_count = 1;
double timer_now = 0;
ScopeLock* last_scope_lock = nullptr;

ScopeLock* scope_lock_new() {
  ScopeLock* lock = nullptr;
  // Freed locks are reused first, newest first; blocks of 10000 are never freed.
  if (scope_lock_free_count > 0) {
    lock = scope_lock_free_list[--scope_lock_free_count];
  } else {
    if (scope_lock_block_used == SCOPE_LOCK_BLOCK) {
      scope_lock_block = static_cast<ScopeLock*>(std::calloc(SCOPE_LOCK_BLOCK, sizeof(ScopeLock)));
      if (scope_lock_block == nullptr) {
        // Error 518 is critical: its box reads "Critical Error #18" (518 - 500) and the process
        // ends.
        raise_error(518);
        return nullptr;
      }
      scope_lock_block_used = 0;
    }
    lock = &scope_lock_block[scope_lock_block_used++];
  }
  lock->id = next_scope_lock_id++;
  lock->type = 0;
  last_scope_lock = lock;
  return lock;
}

void scope_lock_free(ScopeLock* lock) {
  if (lock == nullptr) return;
  // Beyond 1000 waiting locks a freed lock is not kept for reuse.
  if (scope_lock_free_count < SCOPE_LOCK_FREE_MAX) scope_lock_free_list[scope_lock_free_count++] = lock;
}

int32_t timer_create() {
  // With timer 0 alone, count is 2 and the new timer's index is 1.
  int32_t count = timer_count + 1;
  auto* grown = static_cast<TimerRecord*>(std::calloc(static_cast<size_t>(count), sizeof(TimerRecord)));
  if (grown == nullptr) {
    raise_error(257);
    return 0;
  }
  // The timer thread stays paused while the table and its count change, so it never sees a new
  // count with the old table.
  suspend_timer_thread();
  for (int32_t i = 0; i < timer_count; ++i) {
    const TimerRecord& old = timer_table[i];
    // Fields are copied one by one because the atomic pending counter cannot be copied as part of
    // the record.
    TimerRecord* copy = new (&grown[i]) TimerRecord{};
    copy->used = old.used;
    copy->handler = old.handler;
    copy->argument = old.argument;
    copy->state = old.state;
    copy->pending.store(old.pending.load(std::memory_order_relaxed), std::memory_order_relaxed);
    copy->interval = old.interval;
    copy->last_fired = old.last_fired;
  }
  new (&grown[timer_count]) TimerRecord{};
  grown[timer_count].used = 1;
  TimerRecord* old_table = timer_table;
  timer_table = grown;
  timer_count = count;
  resume_timer_thread();
  // The old table is freed only after the timer thread resumes on the new one.
  if (old_table != first_timer) std::free(old_table);
  return count - 1;
}

}  // namespace basicrt::internal
