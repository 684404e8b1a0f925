// The input-method layer: text composed through an input method arrives as
// a queue of events (switched on, composition changed, text committed,
// switched off). A driver does the work for a platform's input-method
// service; this system has no built-in driver, and a host can hand one in
// through InputMethod_InitFromOther. The interface is exported by every
// executable built on the runtime, with C linkage, so that a host can find
// it by name. Main thread only: nothing is locked.
#pragma once
#include <SDL/SDL.h>

#include <cstdint>

extern "C" {

// A driver: seven operations, in this order. validate, invalidate, reset and
// init answer 0 for success.
struct InputMethodDriver {
  int (*available)(void);
  int (*init)(void);
  void (*quit)(void);
  int (*reset)(void);
  int (*validate)(void);
  int (*invalidate)(void);
  const Uint16* (*name)(void);
};

// Event types.
enum {
  INPUT_METHOD_MESSAGE_ON = 0,      // the input method was switched on
  INPUT_METHOD_MESSAGE_CHANGE = 1,  // the composition changed
  INPUT_METHOD_MESSAGE_RESULT = 2,  // text was committed
  INPUT_METHOD_MESSAGE_OFF = 3,     // switched off
};

// Result codes.
enum {
  INPUT_METHOD_SUCCESS = 0,
  INPUT_METHOD_ALREADY_INITED = 1,
  INPUT_METHOD_ALLOCATION_FAILED = 2,
  INPUT_METHOD_NO_EDITING_STRING = 3,
  INPUT_METHOD_UNKNOWN_MESSAGE = 4,
  INPUT_METHOD_NO_MESSAGE = 5,
  INPUT_METHOD_NOT_INITED = 6,
  INPUT_METHOD_ALREADY_VALID = 8,
  INPUT_METHOD_ALREADY_INVALID = 9,
  INPUT_METHOD_DRIVER_UNAVAILABLE = 10,
  INPUT_METHOD_BAD_BOOTSTRAP = 11,
  // The queue holds INPUT_METHOD_QUEUE_LIMIT events; a post beyond them is
  // refused with this code ("Event queue is full") and changes nothing.
  INPUT_METHOD_QUEUE_FULL = 12,
};

int InputMethod_Init(void);
int InputMethod_InitFromOther(const InputMethodDriver* driver);
void InputMethod_Quit(void);
int InputMethod_Reset(void);
int InputMethod_Validate(void);
int InputMethod_Invalidate(void);
int InputMethod_GetEventNumber(void);
int InputMethod_MoveNextEvent(void);
int InputMethod_GetCurrentMessage(void);
const Uint16* InputMethod_GetCurrentEditingString(void);
Uint16 InputMethod_GetCurrentChar(void);
int InputMethod_GetCurrentCursorPosition(void);
int InputMethod_GetCurrentCompositionPosition(void);
int InputMethod_GetCurrentCompositionLength(void);
const Uint16* InputMethod_GetInputMethodName(void);
int InputMethod_PostEvent(int type, const Uint16* editing_string, int cursor_position,
                          int composition_position, int composition_length);

}  // extern "C"

constexpr int INPUT_METHOD_QUEUE_LIMIT = 65536;

// The layer's state, for the frame and for tests.
bool input_method_inited();
bool input_method_valid();
