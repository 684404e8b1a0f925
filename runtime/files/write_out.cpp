// Writing out the text of sequential writers, and reporting what could not be.
#include "runtime/files/write_out.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/files/device_layer.h"
#include "runtime/files/file_statements.h"
#include "runtime/files/stream_table.h"

namespace basicrt::internal {

namespace {
constexpr auto RELAXED = std::memory_order_relaxed;
constexpr int32_t ERR_ACCESS = 75;

// Tick count (never 0) at which the oldest unwritten text began to wait; 0 none.
std::atomic<uint32_t> pending_since{0};
std::atomic<uint8_t> write_out_due{0};
// A write-out failed since the last statement check.
uint8_t write_out_failed = 0;

bool stop_seen() { return stop_requested.load(RELAXED) != 0; }

uint32_t tick_mark() {
  uint32_t now = SDL_GetTicks();
  return now == 0 ? 1 : now;
}
}  // namespace

void write_out_note_pending() {
  if (pending_since.load(RELAXED) == 0) pending_since.store(tick_mark(), RELAXED);
}

void write_out_watch() {
  uint32_t since = pending_since.load(RELAXED);
  if (since == 0 || write_out_due.load(RELAXED) != 0) return;
  if (SDL_GetTicks() - since < WRITE_OUT_DELAY_MS) return;
  write_out_due.store(1, RELAXED);
  event_pending.store(1, RELAXED);
}

bool write_out_files() {
  write_out_due.store(0, RELAXED);
  if (pending_since.load(RELAXED) == 0) return true;
  pending_since.store(0, RELAXED);
  bool all = true;
  for (size_t i = 0; i < stream_table.size(); ++i) {
    const StreamRecord& s = stream_table[i];
    if (!s.in_use || s.buffer_state != BUFFER_WRITE) continue;
    if (device_flush(static_cast<int32_t>(i)) != 0) all = false;
  }
  if (!all) {
    write_out_failed = 1;
    event_pending.store(1, RELAXED);
  }
  return all;
}

void write_out_check() {
  if (write_out_due.load(RELAXED) != 0) write_out_files();
  if (write_out_failed == 0) return;
  write_out_failed = 0;
  raise_error(ERR_ACCESS);
}

bool write_out_before_start() {
  if (write_out_files()) return true;
  write_out_failed = 0;
  raise_error(ERR_ACCESS);
  return false;
}

void close_files_at_end(bool dialog) {
  write_out_due.store(0, RELAXED);
  pending_since.store(0, RELAXED);
  write_out_failed = 0;
  std::vector<int32_t> failed;
  close_all_files(&failed);
  if (failed.empty()) return;
  // A run that ends with a status of its own (a critical error) keeps it.
  int64_t status = exit_code.load(RELAXED);
  if (status == 0 || status == EXIT_DIALOG_UNANSWERED) exit_code.store(EXIT_WRITE_FAILED, RELAXED);
  const char* message = error_message(ERR_ACCESS);
  std::string text = message;
  for (int32_t number : failed) text += "\nText written to file #" + std::to_string(number) + " could not be saved.";
  // A box that the shutdown closes leaves the report on standard error.
  if (dialog) {
    std::string caption = "Unhandled Error #" + std::to_string(ERR_ACCESS);
    platform_message_box(text.c_str(), caption.c_str(), MB_OK_STYLE, stop_seen);
    if (!stop_seen()) return;
  }
  for (int32_t number : failed)
    std::fprintf(stderr, "%s: text written to file #%d could not be saved.\n", message, number);
  std::fflush(stderr);
}

}  // namespace basicrt::internal
