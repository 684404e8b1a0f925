// The external-address look-up against a small HTTP server of the test's own
// on 127.0.0.1, and the check of the answer.
#include <stdlib.h>

#include "runtime/net/external_address.h"
#include "tests/net/net_fixture.h"

using namespace basicrt::internal;

namespace {
using ExternalAddressTest = NetTest;

// Answers one request on the listener with the parts, 30 ms apart; the
// request it read goes to *request.
std::thread serve_once(int listener, std::vector<std::string> parts, std::string* request) {
  // The lambda captures by value, so it owns its copy of the parts; only the request pointer
  // refers back to the caller's string, which must outlive the thread.
  return std::thread([=] {
    int fd = accept(listener, nullptr, nullptr);
    std::string got;
    // Reads one byte at a time up to the blank line that ends the headers, so no byte past the
    // request is taken; a closed peer ends the loop early.
    while (got.find("\r\n\r\n") == std::string::npos) {
      std::string more = recv_exact(fd, 1);
      if (more.empty()) break;
      got += more;
    }
    *request = got;
    // The pauses between parts make the client put one answer together from several reads.
    for (const std::string& part : parts) {
      send_all(fd, part);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // Closing is the only end mark when the answer has no Content-Length, and that case must still
    // give an empty address.
    close(fd);
  });
}

std::string response(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

TEST_F(ExternalAddressTest, WithoutAServiceTheAnswerIsEmptyAtOnce) {
  unsetenv("BASICRT_ADDRESS_ECHO");
  auto start = std::chrono::steady_clock::now();
  // With the variable unset, the look-up must come back empty within a second.
  EXPECT_EQ(text_of(external_address()), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(ExternalAddressTest, AsksTheConfiguredServiceAndChecksItsAnswer) {
  int port = 0;
  int listener = plain_listen(&port);
  plain.push_back(listener);
  // The setting is host:port/path; the path reappears in the expected request line below.
  setenv("BASICRT_ADDRESS_ECHO", ("127.0.0.1:" + std::to_string(port) + "/where").c_str(), 1);
  std::string full = response("203.0.113.7");
  struct Case {
    const char* what;
    std::vector<std::string> parts;
    std::string address;
  } cases[] = {
      {"one piece", {full}, "203.0.113.7"},
      {"header and body apart", {full.substr(0, 20), full.substr(20, full.size() - 23), full.substr(full.size() - 3)}, "203.0.113.7"},
      {"a group above 255", {response("256.1.2.3")}, ""},
      {"three groups", {response("10.1.2")}, ""},
      {"something else", {response("<html>")}, ""},
      {"no Content-Length, then the end", {"HTTP/1.1 200 OK\r\n\r\n1.2.3.4"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string request;
    // Each case gets a fresh thread that accepts exactly one connection on the shared listener.
    std::thread server = serve_once(listener, c.parts, &request);
    EXPECT_EQ(text_of(external_address()), c.address);
    // The join comes before the request check because the server thread writes that string.
    server.join();
    EXPECT_EQ(request, "GET /where HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  }
  // A host names itself by the external address when there is one.
  std::string request;
  // host() makes one more look-up, so another single answer is served for it.
  std::thread server = serve_once(listener, {full}, &request);
  int host_port = 0;
  int32_t h = host(&host_port);
  EXPECT_EQ(text_of(tcp_address(h)), "TCP/IP:" + std::to_string(host_port) + ":203.0.113.7");
  server.join();
  unsetenv("BASICRT_ADDRESS_ECHO");
  EXPECT_EQ(take_error(), 0u);
}

TEST(DottedAddress, OnlyFourGroupsOfAtMostThreeDigitsUpTo255) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"0.0.0.0", true},     {"255.255.255.255", true}, {"1.22.133.4", true}, {"1.2.3", false},
      {"1.2.3.4.5", false},  {"1.2.3.256", false},      {"1..3.4", false},    {"0001.2.3.4", false},
      {"1.2.3.4 ", false},   {" 1.2.3.4", false},       {"a.b.c.d", false},   {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_dotted_address(c.text), c.valid) << c.text;
}
}  // namespace
