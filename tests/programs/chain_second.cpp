// The program that chain_first hands over to: it reports the COMMON values
// it received, its command line, its folder and whether the state file
// named on its command line is gone. With the command line
// "wait" it names its window, reports its process id and waits for a key (so that a test can look
// at the screen it took over); with "bench" it reports the clock at its
// first statement (and how long after start-up's whole-second wait) and ends.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <basicrt.h>

using namespace basicrt::internal;

namespace {
std::string state_file;  // the state file its command line named, "" when none
int16_t count = 0;
double ratio = 0;
BasicString* name = nullptr;
BasicString* key = nullptr;
CommonVariable common[3];

BasicString* literal(const char* text) { return string_from_literal(text, static_cast<int32_t>(std::strlen(text))); }

std::string text_of(BasicString* s) { return std::string(reinterpret_cast<char*>(s->data), static_cast<size_t>(s->length)); }

void say(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

void report_clock() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  timespec wall{};
  clock_gettime(CLOCK_REALTIME, &wall);
  // Start-up waits for a whole second of the clock: the part of the wall
  // clock's second that has gone by is the time since that wait ended.
  std::printf("clock %lld\nsince-second %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
              wall.tv_nsec);
  std::fflush(stdout);
}

std::string folder() {
  char here[4096];
  return getcwd(here, sizeof(here)) != nullptr ? here : "?";
}

void chain_second() {
  // COMMON count%, ratio#, name$
  name = string_new(0, false);
  key = string_new(0, false);
  common[0] = {COMMON_INTEGER, &count};
  common[1] = {COMMON_DOUBLE, &ratio};
  common[2] = {COMMON_STRING, name};
  common_declare(common, 3);
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_NOTHING_REPEAT(5);
  if (BASIC_CONDITION(10, text_of(command_line) == "bench")) {
    BASIC_STATEMENT(20, report_clock());
    BASIC_STATEMENT(30, end_requested.store(1); program_thread_finish());
  }
  BASIC_STATEMENT(40, std::printf("common %d %g [%s]\n", count, ratio, text_of(name).c_str()));
  BASIC_STATEMENT(50, say("command [" + text_of(command_line) + "]"));
  BASIC_STATEMENT(60, say("folder " + folder()));
  if (BASIC_CONDITION(65, !state_file.empty())) BASIC_STATEMENT(66, say(access(state_file.c_str(), F_OK) == 0 ? "state left" : "state gone"));
  if (BASIC_CONDITION(70, text_of(command_line) == "wait")) {
    BASIC_STATEMENT(80, set_window_title(literal("Chain Second")));
    BASIC_STATEMENT(85, say("pid " + std::to_string(getpid())));
    BASIC_STATEMENT(90, say("ready"));
    BASIC_STATEMENT(100, string_assign(key, input_chars(1, 0, false)));
    BASIC_STATEMENT(105, say("key " + text_of(key)));
  }
  BASIC_STATEMENT(110, end_requested.store(1); program_thread_finish());
}
}  // namespace

int main(int argc, char** argv) {
  std::string last = argc > 1 ? argv[argc - 1] : "";
  if (last.size() >= 12 && last.compare(last.size() - 4, 4, ".tmp") == 0) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self));
    std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    state_file = path.substr(0, path.rfind('/') + 1) + last.substr(last.size() - 12);
  }
  return runtime_main(argc, argv, chain_second);
}
