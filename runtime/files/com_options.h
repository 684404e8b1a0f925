// Serial-port names ("COM1:9600,N,8,1") and their classic option list.
#pragma once
#include <cstddef>
#include <cstdint>

namespace basicrt::internal {

struct ComOptions {
  uint8_t port;        // 1 to 255
  uint32_t baud;       // 1 to COM_SPEED_LIMIT
  uint8_t parity;      // 0 none, 1 odd, 2 even, 3 mark, 4 space, 5 PE
  uint8_t data_bits;   // 5 to 8
  uint8_t stop_bits;   // tenths: 10, 15, 20
  uint8_t rts_off;
  uint8_t ascii_mode;
  uint8_t lf_option;
  uint32_t cd_timeout;   // milliseconds
  uint32_t cts_timeout;
  uint32_t dsr_timeout;
  uint32_t open_timeout;
};

// Highest speed the option list accepts.
constexpr uint32_t COM_SPEED_LIMIT = 4000000;

// What a name is: an ordinary file name, a well-formed serial-port name, or a
// serial-port name whose number or options are wrong.
enum ComNameKind { COM_NOT_A_PORT, COM_PORT, COM_MALFORMED };

// Reads a name of `length` bytes. For COM_PORT the options are filled in.
ComNameKind parse_com_name(const uint8_t* name, size_t length, ComOptions* options);

}  // namespace basicrt::internal
