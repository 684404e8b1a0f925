// A small translated program that echoes messages: it opens a host on the
// port of its first argument, accepts one connection, and sends back every
// message it reads with LINE INPUT #, until the message "BYE" or until the
// peer leaves; then it closes every stream and ends.
#include <basicrt.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace basicrt::internal;

namespace {
std::string port_text;
int32_t host = 0;
int32_t link = 0;
BasicString* message = nullptr;
int32_t echoed = 0;

BasicString* literal(const char* text) { return string_from_literal(text, static_cast<int32_t>(std::strlen(text))); }

void echo_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  message = string_new(0, false);
  BASIC_STATEMENT(10, host = open_host(literal(("TCP/IP:" + port_text).c_str())));
  BASIC_STATEMENT(20, std::printf("listening %d\n", host != 0 ? 1 : 0); std::fflush(stdout));
  for (;;) {
    BASIC_STATEMENT(30, link = accept_connection(host));
    if (BASIC_CONDITION(40, link != 0)) break;
    BASIC_STATEMENT(50, SDL_Delay(5));
  }
  for (;;) {
    BASIC_STATEMENT(60, file_line_input(link, message); file_input_end(link));
    if (BASIC_CONDITION(70, file_eof(link) != 0)) {
      if (BASIC_CONDITION(80, tcp_connected(link) == 0)) break;
      BASIC_STATEMENT(90, SDL_Delay(5));
      continue;
    }
    if (BASIC_CONDITION(100, string_equal(message, literal("BYE")))) break;
    BASIC_STATEMENT(110, file_print(link, message, false, false, true));
    BASIC_STATEMENT(120, ++echoed);
  }
  BASIC_STATEMENT(130, file_close(0, false));
  BASIC_STATEMENT(140, std::printf("echoed %d\n", echoed); std::fflush(stdout));
  BASIC_STATEMENT(150, end_requested.store(1); program_thread_finish());
}
}  // namespace

int main(int argc, char** argv) {
  port_text = argc > 1 ? argv[1] : "0";
  return runtime_main(argc, argv, echo_program);
}
