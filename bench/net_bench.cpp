// TCP/IP streams over loopback, each against its baseline in the same run:
//  1. throughput of framed 1 KB messages (PRINT # to LINE INPUT #) against
//     plain send and recv of the same bytes between the same two processes;
//  2. processor use of a whole program that waits on a connection, polling
//     with LINE INPUT # and EOF and sleeping 10 ms, against the same program
//     sleeping without a connection.
//   net_bench [seconds for part 2, default 5]   (SDL_VIDEODRIVER=dummy)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <basicrt.h>

#include "bench/bench_support.h"

using namespace basicrt::internal;

namespace {
constexpr int MESSAGES = 20000;
constexpr size_t MESSAGE_SIZE = 1024;
double wait_seconds = 5;

BasicString* text(const std::string& s) {
  BasicString* t = string_new(static_cast<int64_t>(s.size()), true);
  if (!s.empty()) std::memcpy(t->data, s.data(), s.size());
  return t;
}

int free_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  close(fd);
  return ntohs(a.sin_port);
}

// Plain sockets: the child receives every byte and answers one.
double plain_seconds(int port) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(listener, 1);
  pid_t child = fork();
  if (child == 0) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    std::vector<char> buffer(65536);
    size_t total = 0;
    while (total < MESSAGES * MESSAGE_SIZE) {
      ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
      if (n <= 0) _exit(1);
      total += static_cast<size_t>(n);
    }
    send(fd, "k", 1, 0);
    _exit(0);
  }
  int fd = accept(listener, nullptr, nullptr);
  std::string message(MESSAGE_SIZE, 'p');
  double start = monotonic_seconds();
  for (int i = 0; i < MESSAGES; ++i) send(fd, message.data(), message.size(), 0);
  char ack = 0;
  recv(fd, &ack, 1, 0);
  double seconds = monotonic_seconds() - start;
  close(fd);
  close(listener);
  waitpid(child, nullptr, 0);
  return ack == 'k' ? seconds : -1;
}

// Streams: the child hosts and reads every message with LINE INPUT #, then
// answers one byte with PUT #; the parent sends with PRINT #.
double framed_seconds(int port) {
  pid_t child = fork();
  std::string address = "TCP/IP:" + std::to_string(port);
  if (child == 0) {
    strings_init();
    uint32_t mark = temp_count;
    int32_t host = open_host(text(address));
    int32_t link = 0;
    while (host != 0 && link == 0) link = accept_connection(host);
    BasicString* line = string_new(0, false);
    int got = 0;
    while (got < MESSAGES) {
      file_line_input(link, line);
      file_input_end(link);
      if (file_eof(link) != 0) {
        if (tcp_connected(link) == 0) break;
        usleep(100);  // nothing yet: a program that polls sleeps a moment, as recv would block
      } else if (static_cast<size_t>(line->length) == MESSAGE_SIZE) {
        ++got;
      }
    }
    file_put_string(link, 0, text("k"), false);
    free_temporaries(mark, 0);
    _exit(got == MESSAGES ? 0 : 1);
  }
  uint32_t mark = temp_count;
  int32_t link = 0;
  for (int i = 0; i < 5000 && link == 0; ++i) {
    link = open_client(text(address + ":127.0.0.1"));
    if (link == 0) usleep(1000);
  }
  BasicString* message = text(std::string(MESSAGE_SIZE, 'f'));
  BasicString* ack = string_new(0, false);
  double start = monotonic_seconds();
  for (int i = 0; i < MESSAGES; ++i) file_print(link, message, false, false, true);
  while (ack->length == 0 && tcp_connected(link) != 0) {
    file_get_string(link, 0, ack, false);
    if (ack->length == 0) usleep(200);
  }
  double seconds = monotonic_seconds() - start;
  int status = 0;
  waitpid(child, &status, 0);
  file_close(link, true);
  free_temporaries(mark, 0);
  return ack->length == 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void throughput() {
  double best_plain = 1e9, best_framed = 1e9;
  for (int round = 0; round < 3; ++round) {
    double p = plain_seconds(free_port());
    double f = framed_seconds(free_port());
    if (p < 0 || f < 0) {
      std::printf("throughput: a transfer failed\n");
      std::exit(1);
    }
    if (p < best_plain) best_plain = p;
    if (f < best_framed) best_framed = f;
  }
  double megabytes = MESSAGES * MESSAGE_SIZE / 1e6;
  std::printf("1 KB messages, %d of them: plain send/recv %.1f MB/s, framed PRINT #/LINE INPUT # %.1f MB/s: "
              "%.0f%% of plain (target >= 50%%)\n",
              MESSAGES, megabytes / best_plain, megabytes / best_framed, 100.0 * best_plain / best_framed);
  std::fflush(stdout);
}

// The share of one core the whole process uses while `wait_once` repeats.
template <class Wait>
double share_while(Wait&& wait_once) {
  double cpu_start = own_cpu_seconds();
  double start = monotonic_seconds();
  while (monotonic_seconds() - start < wait_seconds) wait_once();
  return 100.0 * (own_cpu_seconds() - cpu_start) / (monotonic_seconds() - start);
}

void waiting_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  int32_t host = 0, client = 0, link = 0;
  BasicString* line = string_new(0, false);
  SDL_Delay(500);  // let start-up settle
  double idle = share_while([&] { BASIC_STATEMENT(10, SDL_Delay(10)); });
  int port = free_port();
  BASIC_STATEMENT(20, host = open_host(text("TCP/IP:" + std::to_string(port))));
  BASIC_STATEMENT(30, client = open_client(text("TCP/IP:" + std::to_string(port) + ":127.0.0.1")));
  while (link == 0) BASIC_STATEMENT(40, link = accept_connection(host); SDL_Delay(1));
  double polling = share_while([&] {
    BASIC_STATEMENT(50, file_line_input(link, line); file_input_end(link));
    if (BASIC_CONDITION(60, file_eof(link) != 0)) BASIC_STATEMENT(70, SDL_Delay(10));
  });
  std::printf("waiting program: %.2f%% of one core sleeping, %.2f%% polling a connection with LINE INPUT #, EOF "
              "and a 10 ms sleep: %.2f%% more (target < 2%% in all)\n",
              idle, polling, polling - idle);
  std::fflush(stdout);
  BASIC_STATEMENT(80, file_close(0, false));
  (void)client;
  end_requested.store(1);
  program_thread_finish();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) wait_seconds = std::atof(argv[1]);
  strings_init();
  throughput();
  return runtime_main(argc, argv, waiting_program);
}
