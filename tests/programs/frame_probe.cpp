// A small translated program that exercises the frame; what it does is chosen
// by its first argument, and it reports on standard output.
#include <cstdio>
#include <cstring>

#include <basicrt.h>

using namespace basicrt::internal;

namespace {
const char* scenario = "";

void say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

void probe_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  if (std::strcmp(scenario, "end") == 0) {
    BASIC_STATEMENT(10, say("running"));
  } else if (std::strcmp(scenario, "error") == 0) {
    // Two errors in one statement: the first is reported.
    BASIC_STATEMENT(120, raise_error(53); raise_error(6));
    BASIC_STATEMENT(130, say("after error"));
  } else if (std::strcmp(scenario, "if-error") == 0) {
    if (BASIC_CONDITION(200, (raise_error(5), 0))) {
      BASIC_STATEMENT(201, say("then block"));
    }
    BASIC_STATEMENT(202, say("after if"));
  } else if (std::strcmp(scenario, "unprintable") == 0) {
    BASIC_STATEMENT(7, raise_error(4621));
    BASIC_STATEMENT(8, say("continued"));
  } else if (std::strcmp(scenario, "critical") == 0) {
    BASIC_STATEMENT(9, raise_error(504));
    BASIC_STATEMENT(10, say("not reached"));
  } else if (std::strcmp(scenario, "memory-error") == 0) {
    BASIC_STATEMENT(11, raise_error(305));
    BASIC_STATEMENT(12, say("not reached"));
  } else if (std::strcmp(scenario, "segment-full") == 0) {
    // Segment strings that all stay alive fill the data segment for real.
    for (int32_t i = 0; i < 20000; ++i) BASIC_STATEMENT(13, segment_string_new(0, false));
    BASIC_STATEMENT(14, say("not reached"));
  } else if (std::strcmp(scenario, "wait") == 0) {
    say("waiting");
    for (;;) BASIC_STATEMENT(20, SDL_Delay(5); event_pending.store(event_pending.load()));
  } else if (std::strcmp(scenario, "command") == 0) {
    BASIC_STATEMENT(30, std::printf("[%.*s]\n", command_line->length, reinterpret_cast<char*>(command_line->data)));
  }
  end_requested.store(1);
  program_thread_finish();
}
}  // namespace

int main(int argc, char** argv) {
  scenario = argc > 1 ? argv[1] : "";
  return runtime_main(argc, argv, probe_program);
}
