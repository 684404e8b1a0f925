// Serial ports through termios: a terminal device opened without sharing,
// set to a speed, parity, data and stop bits, with reads and writes that wait
// at most a given time. Failures are negative errno values.
#pragma once
#include <cstddef>
#include <cstdint>

namespace basicrt::internal {

// Parity codes: 0 none, 1 odd, 2 even, 3 mark, 4 space.
struct SerialSettings {
  uint32_t baud;
  uint8_t parity;
  uint8_t data_bits;    // 5 to 8
  uint8_t stop_tenths;  // 10, 15 or 20; one and a half stop bits become two here
  bool rts_off;         // hold the RTS line off
};

// Opens the device for the access asked, refusing a device that another
// program holds exclusively; the device is then held exclusively.
int platform_serial_open(const char* device, bool read, bool write);
// Raw mode with the settings; -EINVAL for a speed that the terminal interface
// cannot express.
int platform_serial_configure(int handle, const SerialSettings& settings);
// Reads up to count bytes. With wait_all it waits until count bytes have come
// or timeout_ms has passed in all; without, it waits at most timeout_ms for
// the first byte and then takes what is waiting. 0 bytes when none came.
// A wait also ends as soon as `stop` (when given) answers true; it is asked
// every few milliseconds.
int64_t platform_serial_read(int handle, void* buffer, size_t count, int32_t timeout_ms, bool wait_all,
                             bool (*stop)());
// Writes the bytes, waiting at most timeout_ms in all (or until `stop`);
// gives the bytes written.
int64_t platform_serial_write(int handle, const void* data, size_t count, int32_t timeout_ms, bool (*stop)());
// Bytes waiting in the input queue.
int64_t platform_serial_waiting(int handle);
int platform_serial_close(int handle);

}  // namespace basicrt::internal
