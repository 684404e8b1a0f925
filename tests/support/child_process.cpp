/*
 * Runs test programs and scripts as child processes with a chosen environment, and collects their
 * exit status, standard output and standard error. run_program turns a program name into a path
 * and hands off to run_executable. run_executable builds the environment and spawns the child with
 * its output going to two temporary files. It then calls the optional during callback with the pid
 * and the output path, polls waitpid until the child exits or the timeout passes, and finally
 * reads and deletes both files. The other functions are small helpers for paths, for reading
 * files, for polling a file for text and for running shell commands.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// The parent's environment, copied into the child's except for the keys that are overridden.
extern char** environ;

// A name such as "loop" becomes TEST_PROGRAM_DIR followed by "/prog_loop".
std::string program_path(const std::string& name) { return std::string(TEST_PROGRAM_DIR) + "/prog_" + name; }

// A file that does not exist yet reads as "". The failed stream yields no characters, so s.str()
// stays empty, and wait_for_text depends on that before the child has written anything.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string temp_path(const std::string& stem) {
  // Children are started from several threads of one test at once.
  static std::atomic<int> counter{0};
  // fetch_add returns the value before the increment. So the third call in process 4321 with stem
  // "out" gives "/tmp/basicrt-test-4321-2-out", and two calls never share a name.
  return "/tmp/basicrt-test-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" + stem;
}

// The whole file is reread every 20 ms, so text that arrives in pieces is still found once all of
// it is there.
bool wait_for_text(const std::string& path, const std::string& needle, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (read_file(path).find(needle) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Only the command's standard output is captured; its standard error goes wherever the test's own
// goes.
int shell(const std::string& command, std::string* output) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string collected;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) collected.append(buffer, n);
  int status = pclose(pipe);
  if (output != nullptr) *output = collected;
  // A command ended by a signal, or a failed popen, gives -1 rather than a status.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChildResult run_program(const std::string& name, const std::vector<std::string>& args,
                        const std::vector<std::string>& environment, int timeout_seconds,
                        const std::function<void(pid_t, const std::string&)>& during) {
  return run_executable(program_path(name), args, environment, timeout_seconds, during);
}

ChildResult run_executable(const std::string& path, const std::vector<std::string>& args,
                           const std::vector<std::string>& environment, int timeout_seconds,
                           const std::function<void(pid_t, const std::string&)>& during) {
  std::vector<std::string> env_entries;
  // The key is the text before the first '='; an entry with no '=' is its own key. The three
  // display and driver keys are always dropped from the inherited environment, so the host's
  // display settings never reach the child.
  auto overridden = [&](const std::string& entry) {
    std::string key = entry.substr(0, entry.find('='));
    for (const std::string& e : environment) {
      if (e.substr(0, e.find('=')) == key) return true;
    }
    return key == "DISPLAY" || key == "SDL_VIDEODRIVER" || key == "SDL_AUDIODRIVER";
  };
  for (char** e = environ; *e != nullptr; ++e) {
    if (!overridden(*e)) env_entries.emplace_back(*e);
  }
  bool video_given = false, audio_given = false;
  for (const std::string& e : environment) {
    // rfind(prefix, 0) == 0 is a prefix test. Even an unsetting "DISPLAY=" counts as a video
    // choice, so no dummy video driver is added in that case.
    if (e.rfind("SDL_VIDEODRIVER=", 0) == 0 || e.rfind("DISPLAY=", 0) == 0) video_given = true;
    if (e.rfind("SDL_AUDIODRIVER=", 0) == 0) audio_given = true;
    // An entry such as "NAME=" was already removed from the inherited set by overridden and is not
    // added back, which is how it unsets NAME.
    if (e.back() != '=') env_entries.push_back(e);
  }
  if (!video_given) env_entries.emplace_back("SDL_VIDEODRIVER=dummy");
  if (!audio_given) env_entries.emplace_back("SDL_AUDIODRIVER=dummy");

  std::string out_path = temp_path("out"), err_path = temp_path("err");
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // These pointers point into env_entries, path and args, so none of them may change until
  // posix_spawn has returned.
  for (std::string& e : env_entries) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input comes from /dev/null, so a child that reads input sees end of file instead of
  // blocking.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  // posix_spawn does no PATH search, so argv[0] must be a real path. It returns an error number
  // rather than setting errno, which is why strerror is given spawned.
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ChildResult result{-1, "", ""};
  if (spawned != 0) {
    result.errors = std::string("spawn failed: ") + std::strerror(spawned);
    return result;
  }
  // The deadline is set before during runs, so time spent in the callback counts toward the
  // timeout.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  if (during) during(pid, out_path);
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // A child killed by a signal reports 128 plus the signal number; for example, SIGKILL (9)
      // gives 137.
      result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    // On timeout, status stays at the -1 set above.
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // The blocking waitpid reaps the killed child so that no zombie is left behind.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The files are read only after the child has ended, so they hold everything it wrote; each run
  // then removes its own pair.
  result.output = read_file(out_path);
  result.errors = read_file(err_path);
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  return result;
}
