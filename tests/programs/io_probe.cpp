// A small translated program at the edges of the system's files and streams.
// Its first argument names what it does, the second is a path:
//   fill N       PRINT # of N bytes in lines of 100 to the path, then END
//   off-end N    the same, then runs off its last statement
//   hold N       the same, then waits in statement checks until it is stopped
//   stream       PRINT # of lines of 100 bytes, one every millisecond, until stopped
//   wait-key     PRINT # of one line, then waits for a key (INPUT$)
//   shell        PRINT # of one line, then SHELL copies the path to path.copy
//   critical     PRINT # of one line, then a critical error on another thread
//   fifo-in      OPEN FOR INPUT of the path and LINE INPUT #, the line printed
//   fifo-out     OPEN FOR OUTPUT of the path and PRINT # of one line
//   long-line    LINE INPUT # from the path (such as /dev/zero)
//   host-address the address of a host opened on any port
//   huge-block   asks the library for a block of 1 TB
// It prints "ready" once its writing is done (before the wait or the end).
#include <basicrt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace basicrt::internal;

namespace {
std::string scenario;
std::string path;
int64_t amount = 0;
int64_t i = 0;
BasicString* line = nullptr;
BasicString* chunk = nullptr;
int32_t host = 0;

BasicString* literal(const std::string& text) {
  return string_from_literal(text.data(), static_cast<int32_t>(text.size()));
}

void ready() {
  std::printf("ready\n");
  std::fflush(stdout);
}

void probe_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  line = string_new(0, false);
  chunk = string_new(0, false);
  if (scenario == "fill" || scenario == "off-end" || scenario == "hold") {
    BASIC_STATEMENT(10, string_assign(chunk, literal(std::string(98, 'x'))));
    BASIC_STATEMENT(20, file_open(literal(path), 4, 0, 0, 1, 0, false));
    for (i = 0; i < amount; i += 100) BASIC_STATEMENT(30, file_print(1, chunk, false, false, true));
    BASIC_STATEMENT(40, ready());
    if (scenario == "fill") BASIC_STATEMENT(50, program_end());
    if (scenario == "off-end") return;
    for (;;) BASIC_STATEMENT(60, SDL_Delay(5); event_pending.store(event_pending.load()));
  }
  if (scenario == "stream") {
    BASIC_STATEMENT(70, string_assign(chunk, literal(std::string(98, 's'))));
    BASIC_STATEMENT(75, file_open(literal(path), 4, 0, 0, 1, 0, false));
    for (i = 0;; ++i) {
      BASIC_STATEMENT(80, file_print(1, chunk, false, false, true));
      if (BASIC_CONDITION(85, i == 1000)) BASIC_STATEMENT(90, ready());
      BASIC_STATEMENT(95, SDL_Delay(1));
    }
  }
  if (scenario == "wait-key" || scenario == "shell" || scenario == "critical") {
    BASIC_STATEMENT(100, file_open(literal(path), 4, 0, 0, 1, 0, false));
    BASIC_STATEMENT(110, file_print(1, literal("first line"), false, false, true));
    if (scenario == "wait-key") {
      BASIC_STATEMENT(120, ready(); input_chars(1, 0, false));
    } else if (scenario == "shell") {
      BASIC_STATEMENT(130, shell_statement(literal("cat '" + path + "' > '" + path + ".copy'"), true));
      BASIC_STATEMENT(140, ready());
    } else {
      // The main thread is busy with its loop; the program thread runs on.
      BASIC_STATEMENT(150, ready(); std::thread([] { raise_error(504); }).detach());
    }
    for (;;) BASIC_STATEMENT(160, SDL_Delay(5); event_pending.store(event_pending.load()));
  }
  if (scenario == "fifo-in") {
    BASIC_STATEMENT(200, ready(); file_open(literal(path), 3, 0, 0, 1, 0, false));
    BASIC_STATEMENT(210, file_line_input(1, line));
    BASIC_STATEMENT(220, std::printf("read %.*s\n", line->length, reinterpret_cast<const char*>(line->data));
                    std::fflush(stdout));
  }
  if (scenario == "fifo-out") {
    BASIC_STATEMENT(300, ready(); file_open(literal(path), 4, 0, 0, 1, 0, false));
    BASIC_STATEMENT(310, file_print(1, literal("through the pipe"), false, false, true));
    BASIC_STATEMENT(320, file_close(1, true));
  }
  if (scenario == "long-line") {
    BASIC_STATEMENT(400, file_open(literal(path), 3, 0, 0, 1, 0, false));
    BASIC_STATEMENT(410, ready(); file_line_input(1, line));
    BASIC_STATEMENT(420, std::printf("length %d\n", line->length); std::fflush(stdout));
  }
  if (scenario == "host-address") {
    BASIC_STATEMENT(500, host = open_host(literal("TCP/IP:0")));
    BASIC_STATEMENT(510, string_assign(chunk, tcp_address(host)));
    BASIC_STATEMENT(520, std::printf("address %.*s\n", chunk->length, reinterpret_cast<const char*>(chunk->data));
                    std::fflush(stdout));
  }
  if (scenario == "huge-block") {
    BASIC_STATEMENT(600, ready(); std::vector<char> block(size_t{1} << 40); std::printf("%d\n", block[amount]));
  }
  BASIC_STATEMENT(900, std::printf("done\n"); std::fflush(stdout); end_requested.store(1); program_thread_finish());
}
}  // namespace

int main(int argc, char** argv) {
  scenario = argc > 1 ? argv[1] : "";
  path = argc > 2 ? argv[2] : "";
  amount = argc > 3 ? std::atoll(argv[3]) : 0;
  return runtime_main(argc, argv, probe_program);
}
