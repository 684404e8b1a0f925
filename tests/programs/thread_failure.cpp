// A program whose own threads cannot be created: the start-up must end the
// process with its thread-failure status and a message.
#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <dlfcn.h>

#include <basicrt.h>

using namespace basicrt::internal;

// Stands in front of SDL's thread creation; SDL's own threads (created while
// SDL starts, before the TrueType library is ready) still get theirs.
extern "C" SDL_Thread* SDL_CreateThread(int (*fn)(void*), void* data) {
  if (TTF_WasInit()) {
    SDL_SetError("no thread for this program");
    return nullptr;
  }
  using Create = SDL_Thread* (*)(int (*)(void*), void*);
  auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "SDL_CreateThread"));
  return real(fn, data);
}

namespace {
void never_runs() {}
}  // namespace

int main(int argc, char** argv) { return runtime_main(argc, argv, never_runs); }
