// A small translated program that chains: it draws in SCREEN 13, changes a
// palette entry and the font, prints, stores its COMMON values and chains
// to the target given after its first argument. With the first argument
// "wait" it waits for a key before chaining (so that a test can look at
// its window); with "bench" it reports the clock just before CHAIN.
#include <time.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <basicrt.h>

using namespace basicrt::internal;

namespace {
std::string scenario;
std::string target;
int16_t count = 0;
double ratio = 0;
BasicString* name = nullptr;
BasicString* key = nullptr;
CommonVariable common[3];

BasicString* literal(const char* text) { return string_from_literal(text, static_cast<int32_t>(std::strlen(text))); }

void say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

void report_clock() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("clock %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  std::fflush(stdout);
}

void chain_first() {
  // COMMON count%, ratio#, name$
  name = string_new(0, false);
  key = string_new(0, false);
  common[0] = {COMMON_INTEGER, &count};
  common[1] = {COMMON_DOUBLE, &ratio};
  common[2] = {COMMON_STRING, name};
  common_declare(common, 3);
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(10, set_window_title(literal("Chain First")));
  BASIC_STATEMENT(20, screen_select(13, 0, 0, 0, 0, 1));
  for (int32_t y = 0; y < 200; y += 2)
    for (int32_t x = 0; x < 320; ++x)
      BASIC_STATEMENT(30, pset_point(static_cast<float>(x), static_cast<float>(y), static_cast<uint32_t>((x / 8 + y / 4) & 0xFF), 2));
  // PALETTE 1, &H300820 (red 32, green 8, blue 48 of 63)
  BASIC_STATEMENT(40, palette_set(1, 0x300820, true));
  BASIC_STATEMENT(50, select_font(14, 0, false));
  BASIC_STATEMENT(60, locate_cursor(12, 5, 0, 0, 0, 3));
  BASIC_STATEMENT(70, print_string(literal("THE SCREEN GOES ON"), true));
  BASIC_STATEMENT(80, count = 42);
  BASIC_STATEMENT(90, ratio = 0.125);
  BASIC_STATEMENT(100, string_assign(name, literal("Hello; $(chain) \"quoted\"")));
  if (scenario == "wait") {
    BASIC_STATEMENT(110, say("ready"));
    BASIC_STATEMENT(120, string_assign(key, input_chars(1, 0, false)));
  }
  if (scenario == "bench") BASIC_STATEMENT(130, report_clock());
  BASIC_STATEMENT(140, chain_statement(string_from_literal(target.data(), static_cast<int32_t>(target.size()))));
  BASIC_STATEMENT(150, say("after chain"));
  BASIC_STATEMENT(160, end_requested.store(1); program_thread_finish());
}
}  // namespace

int main(int argc, char** argv) {
  scenario = argc > 1 ? argv[1] : "";
  for (int i = 2; i < argc; ++i) target += std::string(i > 2 ? " " : "") + argv[i];
  return runtime_main(argc, argv, chain_first);
}
