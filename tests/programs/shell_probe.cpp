// A small translated program that runs system commands: what reaches its
// standard streams tells a test which forms hide their command's output.
// With the argument "fullscreen" it goes full screen, runs the command given
// as its second argument (which sees the window as it is meanwhile) and
// waits for a key; "fullscreen-manual" does the same with manual display,
// where no frame is drawn to take the window out of full screen. With "run"
// it runs the command given as its second argument with the SHELL function
// and reports its exit code.
#include <cstdio>
#include <cstring>
#include <string>

#include <basicrt.h>

using namespace basicrt::internal;

namespace {
std::string scenario, command;
int64_t code = 0;
BasicString* key = nullptr;

BasicString* literal(const char* text) { return string_from_literal(text, static_cast<int32_t>(std::strlen(text))); }

void say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

void probe_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  if (scenario == "run") {
    BASIC_STATEMENT(1, code = shell_function(string_from_literal(command.data(), static_cast<int32_t>(command.size()))));
    BASIC_STATEMENT(2, std::printf("code %lld\n", static_cast<long long>(code)));
    end_requested.store(1);
    program_thread_finish();
  }
  if (scenario == "fullscreen" || scenario == "fullscreen-manual") {
    key = string_new(0, false);
    BASIC_STATEMENT(1, set_window_title(literal("Shell Probe")));
    BASIC_STATEMENT(2, screen_select(13, 0, 0, 0, 0, 1));
    BASIC_STATEMENT(3, full_screen_select(2));
    if (scenario == "fullscreen-manual") BASIC_STATEMENT(7, display_now());
    BASIC_STATEMENT(4, shell_statement(string_from_literal(command.data(), static_cast<int32_t>(command.size())), true));
    BASIC_STATEMENT(5, say("after shell"));
    BASIC_STATEMENT(6, string_assign(key, input_chars(1, 0, false)));
    end_requested.store(1);
    program_thread_finish();
  }
  BASIC_STATEMENT(10, shell_statement(literal("echo shown-out; echo shown-err >&2"), true));
  BASIC_STATEMENT(20, shell_statement_hidden(literal("echo hidden-out; echo hidden-err >&2"), SHELL_COMMAND_GIVEN));
  BASIC_STATEMENT(30, code = shell_function_hidden(literal("echo hidden-fn; exit 3")));
  BASIC_STATEMENT(40, std::printf("code %lld\n", static_cast<long long>(code)));
  // Without a terminal an empty SHELL has no shell to open and returns at once.
  BASIC_STATEMENT(50, shell_statement(nullptr, false));
  BASIC_STATEMENT(60, code = shell_function(literal("")));
  BASIC_STATEMENT(70, std::printf("empty %lld\n", static_cast<long long>(code)));
  // The main loop, idle while commands ran, serves the window again.
  BASIC_STATEMENT(75, set_window_title(literal("Shell Probe")));
  BASIC_STATEMENT(80, say("end"));
  end_requested.store(1);
  program_thread_finish();
}
}  // namespace

int main(int argc, char** argv) {
  scenario = argc > 1 ? argv[1] : "";
  command = argc > 2 ? argv[2] : "";
  return runtime_main(argc, argv, probe_program);
}
