// Shared set-up of the stream tests: the string pools ready, no error
// pending, every stream closed afterwards; plain-socket peers on 127.0.0.1
// written with the system's own calls, and helpers that wait for a message
// without ever blocking the stream side.
#pragma once
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/files/file_statements.h"
#include "runtime/files/record_io.h"
#include "runtime/files/sequential_io.h"
#include "runtime/net/tcp_streams.h"
#include "runtime/net/tcp_table.h"

using namespace basicrt::internal;

inline std::string text_of(const BasicString* s) {
  return std::string(reinterpret_cast<const char*>(s->data), static_cast<size_t>(s->length));
}

inline BasicString* bstr(const std::string& s) {
  BasicString* t = string_new(static_cast<int64_t>(s.size()), true);
  if (!s.empty()) std::memcpy(t->data, s.data(), s.size());
  return t;
}

// A port on 127.0.0.1 that nobody listens on (a moment ago).
inline int free_port() {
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

// A plain client socket connected to 127.0.0.1:port, or -1.
inline int plain_connect(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A plain listening socket on 127.0.0.1; its port in *port.
inline int plain_listen(int* port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(fd, 16);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  *port = ntohs(a.sin_port);
  return fd;
}

inline bool send_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Exactly count bytes, or fewer when the peer ends or 10 seconds pass.
inline std::string recv_exact(int fd, size_t count) {
  std::string got;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  char chunk[65536];
  while (got.size() < count && std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    ssize_t n = recv(fd, chunk, std::min(sizeof chunk, count - got.size()), 0);
    if (n <= 0) break;
    got.append(chunk, static_cast<size_t>(n));
  }
  return got;
}

// One frame as the framing writes it (bit 7 set with more).
inline std::string frame(const std::string& payload, bool more = false) {
  std::string f;
  size_t n = payload.size();
  uint8_t flag = more ? 0x80 : 0;
  if (n < 5) {
    f.push_back(static_cast<char>(n | flag));
  } else if (n < 256) {
    f += {static_cast<char>(5 | flag), static_cast<char>(n)};
  } else if (n < 65536) {
    f += {static_cast<char>(6 | flag), static_cast<char>(n), static_cast<char>(n >> 8)};
  } else {
    f += {static_cast<char>(7 | flag), static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
          static_cast<char>(n >> 24)};
  }
  return f + payload;
}

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    strings_init();
    mark = temp_count;
    error_state.error_number = 0;
  }
  void TearDown() override {
    error_state.error_number = 0;
    close_all_files();
    free_temporaries(mark, 0);
    for (int fd : plain) close(fd);
  }
  static uint32_t take_error() {
    uint32_t e = error_state.error_number.load();
    error_state.error_number = 0;
    return e;
  }
  // A host on a free port; the port in *port.
  int32_t host(int* port) {
    *port = free_port();
    return open_host(bstr("TCP/IP:" + std::to_string(*port)));
  }
  int32_t client(int port) { return open_client(bstr("TCP/IP:" + std::to_string(port) + ":127.0.0.1")); }
  // The next connection of a host, waiting up to 5 seconds.
  static int32_t accept_waiting(int32_t host_handle) {
    for (int i = 0; i < 5000; ++i) {
      int32_t c = accept_connection(host_handle);
      if (c != 0) return c;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
  }
  // A host, a runtime client and the host's connection: *a is the client, *b the connection.
  void pair(int32_t* a, int32_t* b) {
    int port = 0;
    int32_t h = host(&port);
    ASSERT_NE(h, 0);
    *a = client(port);
    ASSERT_NE(*a, 0);
    *b = accept_waiting(h);
    ASSERT_NE(*b, 0);
  }
  // A runtime stream connected to a plain socket of the test (*fd).
  int32_t stream_with_plain_peer(int* fd) {
    int port = 0;
    int listener = plain_listen(&port);
    plain.push_back(listener);
    int32_t c = client(port);
    *fd = accept(listener, nullptr, nullptr);
    plain.push_back(*fd);
    return c;
  }
  // LINE INPUT # repeated until a message comes (5 seconds at most); false without one.
  static bool line_waiting(int32_t h, BasicString* variable) {
    for (int i = 0; i < 5000; ++i) {
      file_line_input(h, variable);
      file_input_end(h);
      if (file_eof(h) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  uint32_t mark = 0;
  std::vector<int> plain;
};
