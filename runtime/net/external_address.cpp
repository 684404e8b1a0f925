// The external-address look-up: one HTTP request over a client stream.
#include "runtime/net/external_address.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/sleep.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/net/receive_buffer.h"
#include "runtime/net/tcp_streams.h"
#include "runtime/net/tcp_table.h"
#include "runtime/text/number_text.h"

namespace basicrt::internal {

namespace {
// Together with POLL_MS, this allows at most about 100 polls.
constexpr auto ANSWER_LIMIT = std::chrono::seconds(5);
constexpr uint32_t POLL_MS = 50;
// An answer longer than this is not an address.
constexpr size_t RESPONSE_LIMIT = 64 * 1024;

struct EchoService {
  std::string host;
  std::string port = "80";
  std::string path = "/";
};

// Cuts the path from the first slash (slash included), then the port after the first colon. For
// example, "h:8080/ip" gives host "h", port "8080" and path "/ip". The result is false when host
// or port ends up empty, as with ":80" or "h:".
bool configured_service(EchoService* service) {
  const char* setting = std::getenv("BASICRT_ADDRESS_ECHO");
  if (setting == nullptr || *setting == 0) return false;
  std::string text = setting;
  size_t slash = text.find('/');
  if (slash != std::string::npos) {
    service->path = text.substr(slash);
    text.resize(slash);
  }
  size_t colon = text.find(':');
  if (colon != std::string::npos) {
    service->port = text.substr(colon + 1);
    text.resize(colon);
  }
  service->host = text;
  return !service->host.empty() && !service->port.empty();
}

// The bytes are copied only when the new string has exactly the text's length; a null result is
// passed on.
BasicString* temporary_text(const std::string& text) {
  BasicString* s = string_new(static_cast<int64_t>(text.size()), true);
  if (s != nullptr && !text.empty() && s->length == static_cast<int32_t>(text.size()))
    std::memcpy(s->data, text.data(), text.size());
  return s;
}

// The body once the whole response is in, else false.
bool response_body(const std::string& response, std::string* body) {
  size_t header_end = response.find("\r\n\r\n");
  if (header_end == std::string::npos) return false;
  // head keeps the CRLF of its last line, so the search for a line end after the field always
  // succeeds.
  std::string head = response.substr(0, header_end + 2);
  // The field name is matched with case. Without the field the body is never taken, even after the
  // server closes.
  size_t field = head.find("Content-Length:");
  if (field == std::string::npos) return false;
  field += std::strlen("Content-Length:");
  size_t line_end = head.find("\r\n", field);
  long double length = val_chars(reinterpret_cast<const uint8_t*>(head.data() + field), line_end - field);
  if (!(length >= 0 && length <= static_cast<long double>(RESPONSE_LIMIT))) return false;
  // A fractional length is truncated, so 12.7 reads as 12.
  auto body_length = static_cast<size_t>(length);
  size_t body_start = header_end + 4;
  if (response.size() < body_start + body_length) return false;
  *body = response.substr(body_start, body_length);
  return true;
}
}  // namespace

bool is_dotted_address(const std::string& text) {
  int groups = 0;
  size_t i = 0;
  for (;;) {
    size_t digits = 0;
    int value = 0;
    // Up to four digits are read per group so that a fourth digit fails it. Leading zeros such as
    // "01" pass, three groups fail at the end of the text, and a fifth group fails at its dot.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
      value = value * 10 + (text[i] - '0');
      ++digits;
      ++i;
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    ++groups;
    if (i == text.size()) return groups == 4;
    if (text[i] != '.' || groups == 4) return false;
    ++i;
  }
}

std::string external_address_text() {
  EchoService service;
  if (error_pending() || !configured_service(&service)) return "";
  // The temporary name string given to open_client is freed right after the open, back to this
  // mark.
  uint32_t mark = temp_count;
  int32_t handle = open_client(temporary_text("TCP/IP:" + service.port + ":" + service.host));
  free_temporaries(mark, 0);
  if (handle == 0 || error_pending()) return "";
  // A handle is the complement of its table index, so handle -1 is connection 0; 0 means no stream
  // was opened.
  TcpConnection* c = &tcp_connections[static_cast<size_t>(~handle)];
  std::string request = "GET " + service.path + " HTTP/1.1\r\nHost: " + service.host + "\r\n\r\n";
  tcp_send(*c, reinterpret_cast<const uint8_t*>(request.data()), request.size());
  std::string response;
  std::string body;
  bool answered = false;
  auto start = std::chrono::steady_clock::now();
  // Each round sleeps first, then pumps the socket and moves every waiting byte into response,
  // dropping those bytes from the buffer.
  while (std::chrono::steady_clock::now() - start <= ANSWER_LIMIT && response.size() <= RESPONSE_LIMIT) {
    platform_sleep_ms(POLL_MS);
    tcp_pump(*c);
    size_t n = receive_waiting(c->buffer);
    response.append(reinterpret_cast<const char*>(receive_front(c->buffer)), n);
    receive_consume(c->buffer, n, false);
    if (response_body(response, &body)) {
      answered = true;
      break;
    }
    if (c->disconnected) break;
  }
  tcp_close(handle);
  // The body must be the address alone, with no trailing newline or spaces.
  return answered && is_dotted_address(body) ? body : "";
}

BasicString* external_address() { return temporary_text(external_address_text()); }

}  // namespace basicrt::internal
