/*
 * Keeps the input-method layer's state in file-scope globals: the active driver, a singly linked
 * first-in-first-out queue of posted events, and the inited and valid flags. InputMethod_Init or
 * InputMethod_InitFromOther picks a driver, turns SDL's Unicode translation on after saving the
 * old setting, empties the queue and marks the layer valid; InputMethod_Quit undoes all of this.
 * Events join at the tail through InputMethod_PostEvent, the GetCurrent accessors read the head,
 * and InputMethod_MoveNextEvent frees the head and moves on. Failures set SDL's error text and
 * return a result code from the header.
 */
#include "imelayer/input_method.h"

#include <cstdlib>
#include <cstring>

namespace {

// One queued event. It is allocated with calloc, so any field that InputMethod_PostEvent does not
// fill for a type reads back as 0 through the accessors.
struct InputMethodEvent {
  int32_t type;
  Uint16* editing;  // owned, NUL-terminated; null for ON and OFF
  int32_t cursor;
  InputMethodEvent* next;
  int32_t composition_position;
  int32_t composition_length;
  Uint16 character;
};

// Built-in drivers: none on this system.
const InputMethodDriver* const builtin_drivers[] = {nullptr};

// The active driver, or null when none was found. Every driver call checks both this pointer and
// the operation's function pointer first.
const InputMethodDriver* driver = nullptr;
// The heap copy made by InputMethod_InitFromOther and freed by InputMethod_Quit. It stays null
// after InputMethod_Init, where driver points into the built-in table.
InputMethodDriver* owned_driver = nullptr;
InputMethodEvent* queue_head = nullptr;
InputMethodEvent* queue_tail = nullptr;
// Kept equal to the list's length, so InputMethod_GetEventNumber and the queue-limit check need no
// walk.
int32_t queue_count = 0;
int32_t inited = 0;
// Both inits set this. Validate and Invalidate call the driver only when the call would change it.
int32_t valid = 0;
int saved_unicode = 0;

// SDL_EnableUNICODE returns the previous setting, which unicode_restore puts back.
void unicode_on() { saved_unicode = SDL_EnableUNICODE(1); }
void unicode_restore() { SDL_EnableUNICODE(saved_unicode); }

void free_event(InputMethodEvent* e) {
  std::free(e->editing);
  std::free(e);
}

void empty_queue() {
  while (queue_head != nullptr) {
    InputMethodEvent* next = queue_head->next;
    free_event(queue_head);
    queue_head = next;
  }
  queue_tail = nullptr;
  queue_count = 0;
}

// Counts units up to the terminator and copies the terminator too; "ab" gives n = 2 and copies 6
// bytes. It returns null when the allocation fails.
Uint16* copy_utf16(const Uint16* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  auto* copy = static_cast<Uint16*>(std::malloc((n + 1) * sizeof(Uint16)));
  if (copy != nullptr) std::memcpy(copy, text, (n + 1) * sizeof(Uint16));
  return copy;
}

// The text goes through "%s", so a '%' inside it is not read as a format directive.
int fail(int code, const char* text) {
  SDL_SetError("%s", text);
  return code;
}

}  // namespace

extern "C" {

int InputMethod_Init(void) {
  if (inited) return INPUT_METHOD_ALREADY_INITED;
  const InputMethodDriver* found = nullptr;
  // The scan stops at the null sentinel. With only the sentinel in the table, found stays null,
  // and Init still succeeds without a driver.
  for (const InputMethodDriver* const* d = builtin_drivers; *d != nullptr; ++d) {
    if ((*d)->available != nullptr && (*d)->available()) {
      found = *d;
      break;
    }
  }
  unicode_on();
  if (found != nullptr && found->init != nullptr) {
    int result = found->init();
    // A failed driver init is undone and the Unicode setting restored. inited stays 0, so Init can
    // be called again.
    if (result != 0) {
      if (found->quit != nullptr) found->quit();
      unicode_restore();
      return result;
    }
  }
  driver = found;
  empty_queue();
  valid = 1;
  inited = 1;
  return INPUT_METHOD_SUCCESS;
}

int InputMethod_InitFromOther(const InputMethodDriver* from) {
  if (inited) return fail(INPUT_METHOD_ALREADY_INITED, "Input method is already inited");
  if (from == nullptr || from->available == nullptr || !from->available())
    return fail(INPUT_METHOD_BAD_BOOTSTRAP, "Bootstrap is invalid");
  unicode_on();
  if (from->init != nullptr) {
    int result = from->init();
    if (result != 0) {
      unicode_restore();
      return result;
    }
  }
  // The record is copied at its own size: seven operations, no more.
  auto* copy = static_cast<InputMethodDriver*>(std::malloc(sizeof(InputMethodDriver)));
  if (copy == nullptr) {
    if (from->quit != nullptr) from->quit();
    unicode_restore();
    return fail(INPUT_METHOD_ALLOCATION_FAILED, "Allocate memory failed");
  }
  // The caller's record is copied, so its storage does not need to outlive the layer.
  std::memcpy(copy, from, sizeof(InputMethodDriver));
  owned_driver = copy;
  driver = copy;
  empty_queue();
  valid = 1;
  inited = 1;
  return INPUT_METHOD_SUCCESS;
}

void InputMethod_Quit(void) {
  if (driver != nullptr && driver->quit != nullptr) driver->quit();
  std::free(owned_driver);
  owned_driver = nullptr;
  driver = nullptr;
  empty_queue();
  // Quit can be called without a prior init; the Unicode setting is restored only when an init
  // succeeded.
  if (inited) unicode_restore();
  inited = 0;
}

int InputMethod_Reset(void) {
  // The queue is emptied even when there is no driver; the function then answers 0.
  empty_queue();
  if (driver == nullptr || driver->reset == nullptr) return 0;
  return driver->reset();
}

int InputMethod_Validate(void) {
  if (driver == nullptr || driver->validate == nullptr)
    return fail(INPUT_METHOD_NOT_INITED, "Input method is no init");
  if (valid) return INPUT_METHOD_ALREADY_VALID;
  int result = driver->validate();
  if (result == 0) valid = 1;
  return result;
}

int InputMethod_Invalidate(void) {
  if (driver == nullptr || driver->invalidate == nullptr)
    return fail(INPUT_METHOD_NOT_INITED, "Input method is no init");
  if (!valid) return INPUT_METHOD_ALREADY_INVALID;
  int result = driver->invalidate();
  if (result == 0) valid = 0;
  return result;
}

int InputMethod_GetEventNumber(void) { return queue_count; }

int InputMethod_MoveNextEvent(void) {
  // On an empty queue it returns 0 and changes nothing. Otherwise it returns the count left after
  // the head is freed: three queued events leave 2.
  if (queue_count <= 0 || queue_head == nullptr) return queue_count;
  InputMethodEvent* next = queue_head->next;
  free_event(queue_head);
  queue_head = next;
  if (queue_head == nullptr) queue_tail = nullptr;
  return --queue_count;
}

int InputMethod_GetCurrentMessage(void) {
  // Returns INPUT_METHOD_NO_MESSAGE (5), which lies outside the event types 0 to 3.
  if (queue_head == nullptr) return fail(INPUT_METHOD_NO_MESSAGE, "Message is not found");
  return queue_head->type;
}

const Uint16* InputMethod_GetCurrentEditingString(void) {
  return queue_head != nullptr ? queue_head->editing : nullptr;
}

Uint16 InputMethod_GetCurrentChar(void) { return queue_head != nullptr ? queue_head->character : 0; }

int InputMethod_GetCurrentCursorPosition(void) { return queue_head != nullptr ? queue_head->cursor : 0; }

int InputMethod_GetCurrentCompositionPosition(void) {
  return queue_head != nullptr ? queue_head->composition_position : 0;
}

int InputMethod_GetCurrentCompositionLength(void) {
  return queue_head != nullptr ? queue_head->composition_length : 0;
}

const Uint16* InputMethod_GetInputMethodName(void) {
  if (driver == nullptr || driver->name == nullptr) return nullptr;
  return driver->name();
}

int InputMethod_PostEvent(int type, const Uint16* editing_string, int cursor_position, int composition_position,
                          int composition_length) {
  // The checks for a missing string come before the range check, so CHANGE and RESULT posts get
  // their own messages.
  if (type == INPUT_METHOD_MESSAGE_CHANGE && editing_string == nullptr)
    return fail(INPUT_METHOD_NO_EDITING_STRING, "post INPUT_METHOD_MESSAGE_CHANGE: Editing string is NULL");
  if (type == INPUT_METHOD_MESSAGE_RESULT && editing_string == nullptr)
    return fail(INPUT_METHOD_NO_EDITING_STRING, "post INPUT_METHOD_MESSAGE_RESULT: Editing string is NULL");
  if (type < INPUT_METHOD_MESSAGE_ON || type > INPUT_METHOD_MESSAGE_OFF)
    return fail(INPUT_METHOD_UNKNOWN_MESSAGE, "post message: unknown message");
  // The limit is checked before anything is allocated, so a refused post leaves the queue
  // untouched.
  if (queue_count >= INPUT_METHOD_QUEUE_LIMIT) return fail(INPUT_METHOD_QUEUE_FULL, "Event queue is full");
  auto* e = static_cast<InputMethodEvent*>(std::calloc(1, sizeof(InputMethodEvent)));
  if (e == nullptr) return fail(INPUT_METHOD_ALLOCATION_FAILED, "Allocate memory failed");
  e->type = type;
  if (type == INPUT_METHOD_MESSAGE_CHANGE || type == INPUT_METHOD_MESSAGE_RESULT) {
    e->editing = copy_utf16(editing_string);
    if (e->editing == nullptr) {
      std::free(e);
      return fail(INPUT_METHOD_ALLOCATION_FAILED, "Allocate memory failed");
    }
  }
  // Only CHANGE stores positions, and they are stored as given; draw_composition_line clamps them
  // when it reads them.
  if (type == INPUT_METHOD_MESSAGE_CHANGE) {
    e->cursor = cursor_position;
    e->composition_position = composition_position;
    e->composition_length = composition_length;
  }
  // The event is appended at the tail; on an empty queue it also becomes the head.
  if (queue_tail != nullptr)
    queue_tail->next = e;
  else
    queue_head = e;
  queue_tail = e;
  ++queue_count;
  return INPUT_METHOD_SUCCESS;
}

}  // extern "C"

bool input_method_inited() { return inited != 0; }
bool input_method_valid() { return valid != 0; }
