// TCP/IP streams: listening hosts, clients and the connections accepted from
// hosts, named by negative handles (the bitwise complement of a slot number:
// slot 0 is handle -1). The file statements reach them through
// runtime/files/net_streams.h: PRINT # and INPUT # / LINE INPUT # exchange
// framed messages (docs/tcp-framing.md), PUT # and GET # raw bytes.
//
// Everything runs on the program thread. Reads never block; connecting may
// take as long as the resolver and the peer take; a send that cannot go on
// for TCP_SEND_TIMEOUT_MS marks the stream disconnected.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

// OPEN of a host: "TCP/IP:port" (error 5 without the prefix). 0 when the
// port cannot be listened on.
int32_t open_host(BasicString* address);
// OPEN of a client: "TCP/IP:port:host" (error 5 without the prefix, the
// second colon or a host). 0 when the host does not resolve or answer.
int32_t open_client(BasicString* address);
// A waiting connection of a host (error 258 for anything else), or 0.
int32_t accept_connection(int32_t host);
// -1 while connected, 0 once disconnected (error 52 for a non-stream).
int32_t tcp_connected(int32_t handle);
// "TCP/IP:" + port + ":" + dotted address, as a temporary (error 52 for a non-stream).
BasicString* tcp_address(int32_t handle);

}  // namespace basicrt::internal
