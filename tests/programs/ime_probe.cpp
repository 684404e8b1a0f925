// A small translated program whose host has started the input-method layer
// with a driver of its own and posted a composition before the runtime
// starts: the window shows the composition line at its top right over a blue
// screen. With the argument "typed", the host posts committed text instead,
// and the program reports the keys that INKEY$ reads.
#include <cstdio>
#include <cstring>

#include <basicrt.h>

using namespace basicrt::internal;

namespace {
bool typed = false;
BasicString* key_pressed = nullptr;

BasicString* literal(const char* text) { return string_from_literal(text, static_cast<int32_t>(std::strlen(text))); }

void probe_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  key_pressed = string_new(0, false);
  BASIC_STATEMENT(1, set_window_title(literal("IME Probe")));
  BASIC_STATEMENT(2, screen_select(new_image(400, 200, 32, true), 0, 0, 0, 0, 1));
  BASIC_STATEMENT(3, clear_screen(0, 0xFF0000FFu, 3));
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    BASIC_STATEMENT(4, string_assign(key_pressed, inkey_string()));
    if (BASIC_CONDITION(5, key_pressed->length > 0)) {
      std::printf("key:%d\n", key_pressed->data[0]);
      std::fflush(stdout);
    }
    BASIC_STATEMENT(6, sleep_statement(1, true));
  }
}

const Uint16 kName[] = {'H', 'o', 's', 't', 0};
}  // namespace

int main(int argc, char** argv) {
  typed = argc > 1 && std::strcmp(argv[1], "typed") == 0;
  InputMethodDriver driver{
      [] { return 1; }, [] { return 0; }, [] {}, [] { return 0; }, [] { return 0; }, [] { return 0; },
      [] { return kName; },
  };
  if (InputMethod_InitFromOther(&driver) != 0) return 90;
  const Uint16 composition[] = {'k', 'a', 0x6F22, 0x5B57, 'i', 0};  // ka, two kanji, i
  const Uint16 result[] = {'O', 'K', '7', 0};
  if (typed)
    InputMethod_PostEvent(INPUT_METHOD_MESSAGE_RESULT, result, 0, 0, 0);
  else
    InputMethod_PostEvent(INPUT_METHOD_MESSAGE_CHANGE, composition, 5, 1, 3);
  return runtime_main(argc, argv, probe_program);
}
