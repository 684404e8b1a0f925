// The slot table of TCP/IP streams and what the stream statements share:
// the record of a stream, the receive pump, sending and closing.
#pragma once
#include <SDL/SDL_net.h>

#include <cstdint>
#include <vector>

#include "runtime/net/receive_buffer.h"

namespace basicrt::internal {

constexpr uint8_t TCP_FREE = 0;
constexpr uint8_t TCP_RESERVED = 255;
constexpr uint8_t TCP_HOST = 1;
constexpr uint8_t TCP_CLIENT = 2;
constexpr uint8_t TCP_CONNECTION = 3;

// Read states: the last read found its data; the last read statement did
// not (EOF is true); a read inside the current statement failed.
constexpr uint8_t READ_OK = 0;
constexpr uint8_t READ_MISSED = 1;
constexpr uint8_t READ_FAILED = 2;

// A send gives up when the peer has taken nothing for this long.
constexpr int32_t TCP_SEND_TIMEOUT_MS = 5000;
// The most bytes one pump takes in before the program goes on.
constexpr size_t TCP_PUMP_BOUND = size_t{1} << 20;

struct TcpConnection {
  IPaddress address;           // hosts and clients
  TCPsocket socket;
  int32_t port;                // as the program gave it, in 16 bits; a connection has its host's
  SDLNet_SocketSet socket_set;  // clients and connections
  int descriptor;              // the socket's descriptor, for poll(); -1 for hosts
  uint8_t disconnected;
  uint8_t read_state;
  ReceiveBuffer buffer;
};

extern std::vector<uint8_t> tcp_kinds;        // per slot: TCP_FREE, TCP_RESERVED or a kind
extern std::vector<int32_t> tcp_free_slots;   // freed slot numbers, the last on top
extern std::vector<TcpConnection> tcp_connections;

// For the statements of the streams.
// The slot of an open stream, or -1 (error 52 raised).
int32_t tcp_stream_slot(int32_t handle);
// Takes in what the peer has sent, within the bounds.
void tcp_pump(TcpConnection& c);
// Sends all of bytes, or marks the stream disconnected.
void tcp_send(TcpConnection& c, const uint8_t* bytes, size_t count);
// Marks the stream disconnected; with drop, its unread bytes go too (they
// can never form a message).
void tcp_mark_disconnected(TcpConnection& c, bool drop);
void tcp_close(int32_t handle);
void tcp_close_all();
// Sets the file statements' seam to the streams (runtime/net/tcp_statements.cpp).
void tcp_install_statements();

}  // namespace basicrt::internal
