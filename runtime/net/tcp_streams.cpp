// The slot table of TCP/IP streams: opening, accepting, the receive pump,
// sending, addresses and closing.
#include "runtime/net/tcp_streams.h"
#include "runtime/net/tcp_table.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/files/write_out.h"
#include "runtime/net/external_address.h"
#include "runtime/net/frame_format.h"
#include "runtime/text/number_text.h"
#include "runtime/text/rounding.h"

namespace basicrt::internal {

std::vector<uint8_t> tcp_kinds;
std::vector<int32_t> tcp_free_slots;
std::vector<TcpConnection> tcp_connections;

namespace {
constexpr int32_t ERR_ILLEGAL_CALL = 5;
constexpr int32_t ERR_BAD_FILE_NUMBER = 52;
constexpr int32_t ERR_INVALID_HANDLE = 258;
constexpr size_t RECEIVE_CHUNK = 64 * 1024;
// A send that waits looks for the shutdown this often.
constexpr int SEND_SLICE_MS = 50;
const char LOOPBACK[] = "127.0.0.1";
const char PREFIX[] = "TCP/IP:";
constexpr size_t PREFIX_LENGTH = sizeof PREFIX - 1;

bool library_ready = false;

// The socket library once, by the first open; a send to a peer that has gone
// must fail, not end the process.
bool start_library() {
  if (library_ready) return true;
  if (SDLNet_Init() != 0) return false;
  std::signal(SIGPIPE, SIG_IGN);
  tcp_install_statements();
  library_ready = true;
  return true;
}

std::string text_of(const BasicString* s) {
  return std::string(reinterpret_cast<const char*>(s->data), static_cast<size_t>(s->length));
}

// The text after "TCP/IP:" (any case); false (error 5) without it.
bool after_prefix(const BasicString* address, std::string* rest) {
  std::string text = text_of(address);
  if (text.size() < PREFIX_LENGTH) {
    raise_error(ERR_ILLEGAL_CALL);
    return false;
  }
  for (size_t i = 0; i < PREFIX_LENGTH; ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != PREFIX[i]) {
      raise_error(ERR_ILLEGAL_CALL);
      return false;
    }
  }
  *rest = text.substr(PREFIX_LENGTH);
  return true;
}

// A port as VAL reads it, rounded and reduced to 16 bits.
int32_t port_of(const std::string& text) {
  long double value = val_chars(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (!(value > -9.2e18L && value < 9.2e18L)) return 0;
  return static_cast<int32_t>(static_cast<uint64_t>(round_to_integer(value)) & 0xFFFF);
}

// SDL_net's sockets begin like its generic socket (the `ready` word) and hold
// the descriptor right after it. Trusted only when the descriptor's peer is
// the socket's own peer.
int socket_descriptor(TCPsocket socket) {
  int fd = -1;
  std::memcpy(&fd, reinterpret_cast<const uint8_t*>(socket) + sizeof(int), sizeof fd);
  IPaddress* peer = SDLNet_TCP_GetPeerAddress(socket);
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (peer == nullptr || fd < 0 || getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return -1;
  if (address.sin_family != AF_INET || address.sin_addr.s_addr != peer->host || address.sin_port != peer->port)
    return -1;
  return fd;
}

// A slot from the top of the free stack, else a new one; reserved.
int32_t reserve_slot() {
  int32_t slot;
  if (!tcp_free_slots.empty()) {
    slot = tcp_free_slots.back();
    tcp_free_slots.pop_back();
  } else {
    slot = static_cast<int32_t>(tcp_kinds.size());
    tcp_kinds.push_back(TCP_FREE);
  }
  if (static_cast<size_t>(slot) >= tcp_connections.size()) tcp_connections.resize(static_cast<size_t>(slot) + 1);
  tcp_kinds[static_cast<size_t>(slot)] = TCP_RESERVED;
  return slot;
}

int32_t fill_slot(uint8_t kind, const IPaddress& address, TCPsocket socket, int32_t port, SDLNet_SocketSet set,
                  int descriptor) {
  int32_t slot = reserve_slot();
  TcpConnection& c = tcp_connections[static_cast<size_t>(slot)];
  c.address = address;
  c.socket = socket;
  c.port = port;
  c.socket_set = set;
  c.descriptor = descriptor;
  // A stream whose descriptor cannot be told cannot be waited on.
  c.disconnected = kind != TCP_HOST && descriptor < 0 ? 1 : 0;
  c.read_state = READ_OK;
  receive_clear(c.buffer);
  tcp_kinds[static_cast<size_t>(slot)] = kind;
  return ~slot;
}

// A one-socket set for polling; null (the socket closed) on failure.
SDLNet_SocketSet polling_set(TCPsocket socket) {
  SDLNet_SocketSet set = SDLNet_AllocSocketSet(1);
  if (set == nullptr || SDLNet_TCP_AddSocket(set, socket) < 0) {
    if (set != nullptr) SDLNet_FreeSocketSet(set);
    SDLNet_TCP_Close(socket);
    return nullptr;
  }
  return set;
}

std::string dotted(uint32_t host) {
  const auto* b = reinterpret_cast<const uint8_t*>(&host);
  return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
}

BasicString* temporary_text(const std::string& text) {
  BasicString* s = string_new(static_cast<int64_t>(text.size()), true);
  if (s != nullptr && !text.empty() && s->length == static_cast<int32_t>(text.size()))
    std::memcpy(s->data, text.data(), text.size());
  return s;
}
}  // namespace

int32_t open_host(BasicString* address) {
  if (error_pending()) return 0;
  std::string rest;
  if (!after_prefix(address, &rest)) return 0;
  if (!start_library()) return 0;
  int32_t port = port_of(rest);
  IPaddress ip{};
  if (SDLNet_ResolveHost(&ip, nullptr, static_cast<Uint16>(port)) != 0) return 0;
  TCPsocket socket = SDLNet_TCP_Open(&ip);
  if (socket == nullptr) return 0;
  return fill_slot(TCP_HOST, ip, socket, port, nullptr, -1);
}

int32_t open_client(BasicString* address) {
  if (error_pending()) return 0;
  std::string rest;
  if (!after_prefix(address, &rest)) return 0;
  size_t colon = rest.find(':');
  if (colon == std::string::npos || colon + 1 == rest.size()) {
    raise_error(ERR_ILLEGAL_CALL);
    return 0;
  }
  if (!start_library()) return 0;
  int32_t port = port_of(rest.substr(0, colon));
  std::string host = rest.substr(colon + 1);  // std::string keeps its NUL
  IPaddress ip{};
  if (SDLNet_ResolveHost(&ip, host.c_str(), static_cast<Uint16>(port)) != 0) return 0;
  TCPsocket socket = SDLNet_TCP_Open(&ip);
  if (socket == nullptr) return 0;
  SDLNet_SocketSet set = polling_set(socket);
  if (set == nullptr) return 0;
  return fill_slot(TCP_CLIENT, ip, socket, port, set, socket_descriptor(socket));
}

int32_t accept_connection(int32_t host) {
  if (error_pending()) return 0;
  auto slot = static_cast<size_t>(~host);
  if (host >= 0 || slot >= tcp_kinds.size() || tcp_kinds[slot] != TCP_HOST) {
    raise_error(ERR_INVALID_HANDLE);
    return 0;
  }
  TCPsocket socket = SDLNet_TCP_Accept(tcp_connections[slot].socket);
  if (socket == nullptr) return 0;
  SDLNet_SocketSet set = polling_set(socket);
  if (set == nullptr) return 0;
  IPaddress none{};
  return fill_slot(TCP_CONNECTION, none, socket, tcp_connections[slot].port, set, socket_descriptor(socket));
}

int32_t tcp_stream_slot(int32_t handle) {
  auto slot = static_cast<size_t>(~handle);
  if (handle >= 0 || slot >= tcp_kinds.size() || tcp_kinds[slot] < TCP_HOST || tcp_kinds[slot] > TCP_CONNECTION) {
    raise_error(ERR_BAD_FILE_NUMBER);
    return -1;
  }
  return static_cast<int32_t>(slot);
}

void tcp_mark_disconnected(TcpConnection& c, bool drop) {
  c.disconnected = 1;
  if (drop) receive_clear(c.buffer);
}

void tcp_pump(TcpConnection& c) {
  if (c.disconnected || c.socket_set == nullptr) return;
  size_t budget = TCP_PUMP_BOUND;
  while (budget > 0) {
    // Messages that the current statement has taken count too.
    size_t kept = receive_waiting(c.buffer) + c.buffer.held;
    size_t room = TCP_BUFFER_BOUND - std::min(TCP_BUFFER_BOUND, kept);
    if (room == 0) return;  // the peer waits until the program reads
    // poll() on the one descriptor: no limit on descriptor numbers.
    pollfd ready{c.descriptor, POLLIN, 0};
    int polled = poll(&ready, 1, 0);
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0 || (ready.revents & POLLNVAL) != 0) {
      tcp_mark_disconnected(c, false);
      return;
    }
    if (polled == 0) return;
    size_t want = std::min({room, budget, RECEIVE_CHUNK});
    int got = SDLNet_TCP_Recv(c.socket, receive_space(c.buffer, want), static_cast<int>(want));
    if (got <= 0) {
      tcp_mark_disconnected(c, false);  // what came before the end stays readable
      return;
    }
    receive_commit(c.buffer, static_cast<size_t>(got));
    budget -= static_cast<size_t>(got);
    if (static_cast<size_t>(got) < want) return;
  }
}

void tcp_send(TcpConnection& c, const uint8_t* bytes, size_t count) {
  if (c.disconnected || count == 0) return;
  // Sends that never block: the wait between them watches the shutdown, and
  // the time-out counts from the last byte the peer took, so a peer that
  // reads, however slowly, is served and one that reads nothing is given up.
  uint32_t last_progress = SDL_GetTicks();
  while (count > 0) {
    ssize_t sent = send(c.descriptor, bytes, count, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0) {
      bytes += sent;
      count -= static_cast<size_t>(sent);
      last_progress = SDL_GetTicks();
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      tcp_mark_disconnected(c, false);
      return;
    }
    if (stop_requested.load(std::memory_order_relaxed) != 0 ||
        SDL_GetTicks() - last_progress >= static_cast<uint32_t>(TCP_SEND_TIMEOUT_MS)) {
      tcp_mark_disconnected(c, false);
      return;
    }
    write_out_before_wait();
    pollfd writable{c.descriptor, POLLOUT, 0};
    poll(&writable, 1, SEND_SLICE_MS);
  }
}

int32_t tcp_connected(int32_t handle) {
  if (error_pending()) return 0;
  int32_t slot = tcp_stream_slot(handle);
  if (slot < 0) return 0;
  TcpConnection& c = tcp_connections[static_cast<size_t>(slot)];
  if (tcp_kinds[static_cast<size_t>(slot)] != TCP_HOST) tcp_pump(c);
  return c.disconnected ? 0 : -1;
}

BasicString* tcp_address(int32_t handle) {
  if (error_pending()) return string_new(0, true);
  int32_t slot = tcp_stream_slot(handle);
  if (slot < 0) return string_new(0, true);
  // The look-up opens a stream of its own, which may move the records.
  std::string prefix = PREFIX + std::to_string(tcp_connections[static_cast<size_t>(slot)].port) + ":";
  std::string where;
  if (tcp_kinds[static_cast<size_t>(slot)] == TCP_HOST) {
    where = external_address_text();
    IPaddress local{};
    if (where.empty() && SDLNet_ResolveHost(&local, "localhost", 0) == 0) where = dotted(local.host);
    // A system where "localhost" does not resolve (no hosts file) still has
    // its loopback address.
    if (where.empty()) where = LOOPBACK;
  } else {
    IPaddress* peer = SDLNet_TCP_GetPeerAddress(tcp_connections[static_cast<size_t>(slot)].socket);
    if (peer != nullptr) where = dotted(peer->host);
  }
  return temporary_text(prefix + where);
}

namespace {
void close_slot(int32_t slot) {
  TcpConnection& c = tcp_connections[static_cast<size_t>(slot)];
  if (c.socket_set != nullptr) {
    SDLNet_TCP_DelSocket(c.socket_set, c.socket);
    SDLNet_FreeSocketSet(c.socket_set);
    c.socket_set = nullptr;
  }
  SDLNet_TCP_Close(c.socket);
  c.socket = nullptr;
  receive_clear(c.buffer);
  tcp_kinds[static_cast<size_t>(slot)] = TCP_FREE;
  tcp_free_slots.push_back(slot);
}
}  // namespace

void tcp_close(int32_t handle) {
  if (error_pending()) return;
  int32_t slot = tcp_stream_slot(handle);
  if (slot >= 0) close_slot(slot);
}

// Also at the end of the run, when an error may be pending.
void tcp_close_all() {
  for (size_t slot = 0; slot < tcp_kinds.size(); ++slot) {
    if (tcp_kinds[slot] >= TCP_HOST && tcp_kinds[slot] <= TCP_CONNECTION) close_slot(static_cast<int32_t>(slot));
  }
}

}  // namespace basicrt::internal
