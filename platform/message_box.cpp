// Message boxes: scripted answers, a dialog window in a child process, the
// terminal, or a safe fixed answer. Every box is logged when a log is named.
#include "platform/message_box.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dialog_window.h"
#include "platform/sleep.h"

namespace basicrt::internal {

namespace {
// Shared count of scripted answers taken so far; each box takes the next word of the script, also
// across threads.
std::atomic<int> scripted_index{0};

const char* answer_name(int answer) {
  switch (answer) {
    case ANSWER_YES:
      return "yes";
    case ANSWER_NO:
      return "no";
    default:
      return "ok";
  }
}

int cancel_answer(int style) { return style == MB_YESNO_STYLE ? ANSWER_NO : ANSWER_OK; }

// Each box appends one line: caption, text and answer name separated by tabs, with newlines in the
// text written as backslash-n so a box stays on one line; the file is opened and closed for each
// box.
void log_box(const char* text, const char* caption, int answer) {
  const char* path = std::getenv("BASICRT_DIALOG_LOG");
  if (path == nullptr || *path == '\0') return;
  FILE* log = std::fopen(path, "a");
  if (log == nullptr) return;
  std::string escaped;
  for (const char* p = text; *p != '\0'; ++p) escaped += *p == '\n' ? std::string("\\n") : std::string(1, *p);
  std::fprintf(log, "%s\t%s\t%s\n", caption, escaped.c_str(), answer_name(answer));
  std::fclose(log);
}

// The next scripted answer; 0 when no script is set, the safe answer when it ran out.
int scripted_answer(int style) {
  const char* script = std::getenv("BASICRT_DIALOG_ANSWERS");
  if (script == nullptr) return 0;
  // Skips `wanted` commas; with the script "yes,ok" and index 1, start moves past the comma to 4
  // and the word read is "ok".
  int wanted = scripted_index.fetch_add(1);
  std::string all(script);
  size_t start = 0;
  for (int i = 0; i < wanted && start != std::string::npos; ++i) {
    start = all.find(',', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos || start >= all.size()) return cancel_answer(style);
  std::string word = all.substr(start, all.find(',', start) - start);
  // Only a word that fits the style counts: "yes" on a Yes/No box, "ok" on an OK box; any other
  // word gives the safe answer.
  if (word == "yes" && style == MB_YESNO_STYLE) return ANSWER_YES;
  if (word == "ok" && style != MB_YESNO_STYLE) return ANSWER_OK;
  return cancel_answer(style);
}

bool no_dialog_window = false;

// The dialog window runs in a child process with its own X connection, so no
// second thread of ours ever talks over SDL's connection. -1: no display.
int window_answer(const char* text, const char* caption, int style, bool (*abandon)()) {
  if (no_dialog_window) return -1;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return -1;
  // Flushing first keeps buffered output from being written twice, once by each process.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    int answer = dialog_window_run(text, caption, style);
    // Exit code 100 marks that the dialog could not be shown; other codes are the answer values,
    // which the parent passes on.
    _exit(answer < 0 ? 100 : answer);
  }
  for (;;) {
    int status = 0;
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) {
      if (!WIFEXITED(status)) return cancel_answer(style);
      int code = WEXITSTATUS(status);
      return code == 100 ? -1 : code;
    }
    if (done < 0) return cancel_answer(style);
    // Checked every 10 ms; an abandoned child is killed and reaped so it leaves no zombie.
    if (abandon != nullptr && abandon()) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return cancel_answer(style);
    }
    platform_sleep_ms(10);
  }
}

int terminal_answer(int style, bool (*abandon)()) {
  if (!isatty(STDIN_FILENO)) return -1;
  std::fprintf(stderr, style == MB_YESNO_STYLE ? "[y/n] " : "[Enter] ");
  std::fflush(stderr);
  std::string reply;
  for (;;) {
    if (abandon != nullptr && abandon()) return cancel_answer(style);
    struct pollfd in {
      STDIN_FILENO, POLLIN, 0
    };
    // The 100 ms poll lets abandon be checked about ten times a second while no key arrives.
    int ready = poll(&in, 1, 100);
    if (ready < 0) return cancel_answer(style);
    if (ready == 0) continue;
    char c = 0;
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n <= 0) return cancel_answer(style);  // end of input: never ask again
    if (c != '\n') {
      reply += c;
      continue;
    }
    if (style != MB_YESNO_STYLE) return ANSWER_OK;
    if (!reply.empty() && (reply[0] == 'y' || reply[0] == 'Y')) return ANSWER_YES;
    if (!reply.empty() && (reply[0] == 'n' || reply[0] == 'N')) return ANSWER_NO;
    // A reply starting with neither y nor n asks again.
    reply.clear();
    std::fprintf(stderr, "[y/n] ");
    std::fflush(stderr);
  }
}
}  // namespace

int platform_message_box(const char* text, const char* caption, int style, bool (*abandon)()) {
  int answer = scripted_answer(style);
  // Zero means no script is set; a negative answer from the window or terminal means that source
  // was unavailable, so the next one is tried.
  if (answer == 0) answer = window_answer(text, caption, style, abandon);
  if (answer < 0) {
    std::fprintf(stderr, "%s\n%s\n", caption, text);
    answer = terminal_answer(style, abandon);
  }
  if (answer < 0) {
    log_box(text, caption, cancel_answer(style));
    return ANSWER_NOBODY;
  }
  log_box(text, caption, answer);
  return answer;
}

void platform_message_box_without_window() { no_dialog_window = true; }

}  // namespace basicrt::internal
