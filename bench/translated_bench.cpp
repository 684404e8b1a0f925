// Translated BASIC against hand-written C++ on the same runtime: five
// CPU-bound programs (a sieve, nested floating loops over a 2-D array, string
// building, an insertion sort, a recursive FUNCTION), each translated by basicrt-translate and run,
// beside the same algorithm written by hand with the runtime's arrays and
// strings and without statement checks. Both run as programs of the runtime
// (SDL's dummy drivers); the figure is each child's processor time, the
// median of several runs, and the ratio translated / hand. Both write their
// result, which must agree.
//   translated_bench [runs]
// The hand-written side is this executable again, started with
// TRANSLATED_BENCH_HAND=<name>.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <basicrt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"

using namespace basicrt::internal;

namespace {

// Each name serves as the source file's stem, the translated executable's name and the value of
// TRANSLATED_BENCH_HAND. The name must therefore match a branch in hand_program.
struct Workload {
  const char* name;
  const char* basic;
};

// Each program writes its result to out.txt in the current folder and ends with SYSTEM. The
// matching hand_ function must produce the same words for the run to count as agreeing.
const Workload workloads[] = {
    {"sieve",
     "DIM f%(1 TO 1000000)\n"
     "FOR r% = 1 TO 20\n"
     "  count& = 0\n"
     "  FOR i& = 2 TO 1000000: f%(i&) = 1: NEXT\n"
     "  FOR i& = 2 TO 1000\n"
     "    IF f%(i&) THEN\n"
     "      FOR j& = i& * i& TO 1000000 STEP i&: f%(j&) = 0: NEXT\n"
     "    END IF\n"
     "  NEXT\n"
     "  FOR i& = 2 TO 1000000\n"
     "    IF f%(i&) THEN count& = count& + 1\n"
     "  NEXT\n"
     "NEXT\n"
     "OPEN \"out.txt\" FOR OUTPUT AS #1: PRINT #1, count&: CLOSE\n"
     "SYSTEM\n"},
    {"float_loops",
     "DIM a#(300, 300)\n"
     "FOR i% = 0 TO 300: FOR j% = 0 TO 300: a#(i%, j%) = ((i% MOD 7) * (j% MOD 7)) MOD 7 + .5: NEXT: NEXT\n"
     "FOR r% = 1 TO 400\n"
     "  FOR i% = 1 TO 299\n"
     "    FOR j% = 1 TO 299\n"
     "      s# = s# + (a#(i% - 1, j%) + a#(i% + 1, j%) + a#(i%, j% - 1) + a#(i%, j% + 1)) * .25 - a#(i%, j%)\n"
     "    NEXT\n"
     "  NEXT\n"
     "NEXT\n"
     "OPEN \"out.txt\" FOR OUTPUT AS #1: PRINT #1, s#: CLOSE\n"
     "SYSTEM\n"},
    {"strings",
     "FOR r% = 1 TO 3000\n"
     "  s$ = \"\"\n"
     "  FOR i% = 1 TO 3000\n"
     "    s$ = s$ + CHR$(65 + i% MOD 26)\n"
     "  NEXT\n"
     "  t& = t& + LEN(s$) + ASC(MID$(s$, r%, 1))\n"
     "NEXT\n"
     "OPEN \"out.txt\" FOR OUTPUT AS #1: PRINT #1, t&: CLOSE\n"
     "SYSTEM\n"},
    {"sort",
     "DIM a&(1 TO 20000)\n"
     "x& = 1\n"
     "FOR i% = 1 TO 20000: x& = (x& * 1103 + 12345) MOD 65536: a&(i%) = x&: NEXT\n"
     "FOR i% = 2 TO 20000\n"
     "  k& = a&(i%): j% = i% - 1\n"
     "  DO WHILE j% >= 1\n"
     "    IF a&(j%) <= k& THEN EXIT DO\n"
     "    a&(j% + 1) = a&(j%): j% = j% - 1\n"
     "  LOOP\n"
     "  a&(j% + 1) = k&\n"
     "NEXT\n"
     "OPEN \"out.txt\" FOR OUTPUT AS #1: PRINT #1, a&(1); a&(10000); a&(20000): CLOSE\n"
     "SYSTEM\n"},
    {"recursion",
     "DECLARE FUNCTION Fib& (n%)\n"
     "FOR r% = 1 TO 5: t& = t& + Fib&(30): NEXT\n"
     "OPEN \"out.txt\" FOR OUTPUT AS #1: PRINT #1, t&: CLOSE\n"
     "SYSTEM\n"
     "FUNCTION Fib& (n%)\n"
     "  IF n% < 2 THEN Fib& = n% ELSE Fib& = Fib&(n% - 1) + Fib&(n% - 2)\n"
     "END FUNCTION\n"},
};

// The hand-written programs: the same algorithms, the runtime's arrays and
// strings, plain C++ control flow, no statement checks.
std::string hand_sieve() {
  // The array starts value-initialised before array_dim. The bounds list is lower and upper pairs,
  // here a single dimension of 1 to 1000000.
  BasicArray f{};
  array_dim(&f, sizeof(int16_t), ARRAY_BYTES, false, {1, 1000000});
  int32_t count = 0;
  for (int r = 1; r <= 20; ++r) {
    count = 0;
    for (int32_t i = 2; i <= 1000000; ++i) array_at<int16_t>(&f, i) = 1;
    for (int32_t i = 2; i <= 1000; ++i) {
      if (array_at<int16_t>(&f, i) != 0) {
        // i is at most 1000, so i * i is at most 1000000 and fits in int32_t.
        for (int32_t j = i * i; j <= 1000000; j += i) array_at<int16_t>(&f, j) = 0;
      }
    }
    for (int32_t i = 2; i <= 1000000; ++i) {
      if (array_at<int16_t>(&f, i) != 0) ++count;
    }
  }
  return std::to_string(count);
}

std::string hand_float_loops() {
  BasicArray a{};
  // There are two dimensions of 0 to 300 each, so 301 × 301 elements.
  array_dim(&a, sizeof(double), ARRAY_BYTES, false, {0, 300, 0, 300});
  for (int i = 0; i <= 300; ++i) {
    // For example, i = 3 and j = 5 give 15 % 7 = 1, plus 0.5, so 1.5.
    for (int j = 0; j <= 300; ++j) array_at<double>(&a, i, j) = ((i % 7) * (j % 7)) % 7 + 0.5;
  }
  double s = 0;
  for (int r = 1; r <= 400; ++r) {
    for (int i = 1; i <= 299; ++i) {
      for (int j = 1; j <= 299; ++j) {
        s = s + (array_at<double>(&a, i - 1, j) + array_at<double>(&a, i + 1, j) + array_at<double>(&a, i, j - 1) +
                 array_at<double>(&a, i, j + 1)) * 0.25 - array_at<double>(&a, i, j);
      }
    }
  }
  // std::to_string(double) prints fixed six decimals. The runtime's own number text is used so
  // that the words can match what PRINT # writes for s#.
  BasicString* text = number_text_double(s);
  return std::string(reinterpret_cast<const char*>(text->data), static_cast<size_t>(text->length));
}

std::string hand_strings() {
  // Freeing to this mark after each statement, as translated code does, keeps the temporaries from
  // piling up over 9 million concatenations.
  uint32_t mark = temp_count;
  BasicString* s = string_new(0, false);
  int32_t t = 0;
  for (int r = 1; r <= 3000; ++r) {
    string_assign(s, empty_string);
    for (int i = 1; i <= 3000; ++i) {
      string_assign(s, string_concat(s, chr_string(65 + i % 26)));
      free_temporaries(mark, 0);
    }
    // s always holds 3000 characters and r runs 1 to 3000, so the one-character MID$ is always in
    // range. Each round adds 3000 plus a code from 65 to 90, so t stays under 10 million.
    t = t + string_len(s) + string_asc(string_mid(s, r, 1, true));
    free_temporaries(mark, 0);
  }
  string_free(s);
  return std::to_string(t);
}

std::string hand_sort() {
  BasicArray a{};
  array_dim(&a, sizeof(int32_t), ARRAY_BYTES, false, {1, 20000});
  int32_t x = 1;
  for (int i = 1; i <= 20000; ++i) {
    // x is below 65536, so x * 1103 + 12345 is at most about 72.3 million. That fits int32_t, and
    // the remainder keeps x in 0 to 65535.
    x = (x * 1103 + 12345) % 65536;
    array_at<int32_t>(&a, i) = x;
  }
  for (int i = 2; i <= 20000; ++i) {
    int32_t k = array_at<int32_t>(&a, i);
    int j = i - 1;
    // The loop stops when a(j) <= k, as EXIT DO does, so equal keys keep their order.
    while (j >= 1 && array_at<int32_t>(&a, j) > k) {
      array_at<int32_t>(&a, j + 1) = array_at<int32_t>(&a, j);
      --j;
    }
    array_at<int32_t>(&a, j + 1) = k;
  }
  return std::to_string(array_at<int32_t>(&a, 1)) + " " + std::to_string(array_at<int32_t>(&a, 10000)) + " " +
         std::to_string(array_at<int32_t>(&a, 20000));
}

int32_t hand_fib(int16_t n) { return n < 2 ? n : add_int32(hand_fib(static_cast<int16_t>(n - 1)), hand_fib(static_cast<int16_t>(n - 2))); }

std::string hand_recursion() {
  int32_t t = 0;
  // Fib(30) is 832040, so five rounds sum to 4160200.
  for (int r = 1; r <= 5; ++r) t = add_int32(t, hand_fib(30));
  return std::to_string(t);
}

void hand_program() {
  // getenv cannot return null here, because main only reaches this path when the variable is set.
  // Any unrecognised name falls through to hand_sort.
  std::string name = std::getenv("TRANSLATED_BENCH_HAND");
  std::string result = name == "sieve"         ? hand_sieve()
                       : name == "float_loops" ? hand_float_loops()
                       : name == "strings"     ? hand_strings()
                       : name == "recursion"   ? hand_recursion()
                                               : hand_sort();
  // The child inherits the parent's current folder, the temporary folder, so out.txt lands where
  // result_words reads it.
  std::ofstream("out.txt") << result << "\n";
  end_requested.store(1);
  program_thread_finish();
}

// Runs a program in the current folder; its processor seconds (user and
// system), or -1 when it failed.
double run_cpu_seconds(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  ChildSetup setup;
  setup.extra_env = env;
  pid_t pid = spawn_child(args, setup);
  if (pid < 0) return -1;
  int status = 0;
  rusage usage{};
  // A failed wait, an abnormal exit or a nonzero status all give -1. The usage figures cover only
  // this child.
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  // For example, 1 s and 250000 µs give 1.25 seconds.
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The result a run wrote, as words (PRINT # puts spaces around numbers).
std::string result_words() {
  // Joining the whitespace-separated words with single spaces turns " 5 \n" into "5". This makes
  // PRINT #'s padding irrelevant. A missing file yields an empty string.
  std::ifstream in("out.txt");
  std::string word, all;
  while (in >> word) all += (all.empty() ? "" : " ") + word;
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  // In this mode the process is the hand-written side, started by the parent with the variable
  // set.
  if (std::getenv("TRANSLATED_BENCH_HAND") != nullptr) return runtime_main(argc, argv, hand_program);
  int runs = argc > 1 ? std::atoi(argv[1]) : 3;
  if (runs < 1) runs = 1;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The hand side is started from this executable's own resolved path, so it remains valid after
  // the current folder changes.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string translator = build_path("translator/basicrt-translate");
  // Using the process id in the folder name keeps simultaneous runs from sharing sources,
  // executables or out.txt.
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("translated_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  std::vector<std::string> build_env = {
      std::string("BASICRT_INCLUDE_DIRS=") + BASICRT_SOURCE_DIR + "/include:" + BASICRT_SOURCE_DIR,
      "BASICRT_LIBRARY=" + build_path("libbasicrt.a")};
  int failures = 0;
  for (const Workload& w : workloads) {
    std::string source = std::string(w.name) + ".bas";
    std::ofstream(source) << w.basic;
    // Translation goes through the same spawn path, but only its failure is used. Its time is
    // discarded.
    if (run_cpu_seconds({translator, source, "-o", w.name}, build_env) < 0) {
      std::printf("%-12s translation failed\n", w.name);
      ++failures;
      continue;
    }
    std::vector<double> translated, hand;
    std::string translated_result, hand_result;
    for (int run = 0; run < runs; ++run) {
      // Each run overwrites out.txt. Only the last run's words are kept for the comparison.
      translated.push_back(run_cpu_seconds({"./" + std::string(w.name)}, {}));
      translated_result = result_words();
      hand.push_back(run_cpu_seconds({self}, {std::string("TRANSLATED_BENCH_HAND=") + w.name}));
      hand_result = result_words();
    }
    // A failed run contributes -1 to its vector, which can pull the median below zero. The check
    // below counts that case as a failure.
    Spread t = median_and_max(translated), h = median_and_max(hand);
    // An empty result counts as disagreement even when both sides are empty.
    bool agree = translated_result == hand_result && !hand_result.empty();
    if (!agree || t.median < 0 || h.median < 0) ++failures;
    std::printf("%-12s translated %.3f s, hand %.3f s, ratio %.2f%s\n", w.name, t.median, h.median,
                t.median / h.median, agree ? "" : "  (results differ)");
  }
  // The process leaves the folder before deleting it, so it no longer has the folder open as its
  // current directory.
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  return failures == 0 ? 0 : 1;
}
