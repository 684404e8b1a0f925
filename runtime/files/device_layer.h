// The device layer under the file statements: open streams on files and
// serial ports, positioned transfers, sizes, locks, and a sequential byte
// reader with read-ahead. Results are 0 or a value on success and one of the
// negative DEVICE_* codes on failure.
#pragma once
#include <cstddef>
#include <cstdint>

namespace basicrt::internal {

constexpr int32_t DEVICE_NOT_OPEN = -2;
constexpr int32_t DEVICE_BAD_ACCESS = -3;      // wrong access, or a seek failed
constexpr int32_t DEVICE_NEGATIVE = -4;        // negative position or count
constexpr int32_t DEVICE_NOT_FOUND = -5;
constexpr int32_t DEVICE_PATH_NOT_FOUND = -6;
constexpr int32_t DEVICE_DENIED = -7;          // access denied, sharing or lock violation
constexpr int32_t DEVICE_UNAVAILABLE = -8;
constexpr int32_t DEVICE_FAILURE = -9;
constexpr int32_t DEVICE_END_OF_FILE = -10;    // a read came up short
constexpr int32_t DEVICE_BAD_NAME = -11;       // bad serial-port name or options, or a NUL in a name

// access: bit 0 read, bit 1 write. lock: bit 0 against reading, bit 1 against
// writing. disposition: 0 existing only; 1 create if missing; 2 create and
// empty; 3 as 1, falling back to read-only and then write-only access.
// A serial port "COMn:" opens the device named by BASICRT_COMn (default
// /dev/ttyS(n-1)).
int32_t device_open(const uint8_t* name, size_t length, uint32_t access, uint32_t lock, uint32_t disposition);
int32_t device_close(int32_t stream);
int32_t device_seek(int32_t stream, int64_t offset);
int64_t device_size(int32_t stream);
// offset -1: the current position. A short read fills the rest with zeros,
// sets at_eof and gives DEVICE_END_OF_FILE; device_bytes_read() tells how
// many bytes came.
int32_t device_read(int32_t stream, int64_t offset, uint8_t* buffer, int64_t count);
int32_t device_write(int32_t stream, int64_t offset, const uint8_t* data, int64_t count);
int64_t device_bytes_read();
// 1 when the position has reached the size.
int32_t device_at_end(int32_t stream);
// last -1: to the end of the file (and beyond).
int32_t device_lock(int32_t stream, int64_t offset, int64_t last);
int32_t device_unlock(int32_t stream, int64_t offset, int64_t last);
// Writes a sequential writer's pending bytes.
int32_t device_flush(int32_t stream);
// Bytes waiting to be read from a serial port (read ahead included).
int64_t device_waiting(int32_t stream);

// The sequential reader: the next byte, -1 at the end of the file (a Ctrl-Z
// byte counts as the end and stays unread), or -2 with *code set on failure.
int32_t device_next_byte(int32_t stream, int32_t* code);
// Puts back the byte that device_next_byte has just given (one byte; works on
// serial ports too, which cannot seek).
void device_put_back(int32_t stream);
// Read-ahead bytes at hand: a pointer to them and their count (refilled when
// empty); 0 at the end, a negative code on failure. stream_consume
// (runtime/files/stream_table.h) takes them.
int64_t device_read_ahead(int32_t stream, const uint8_t** bytes);

}  // namespace basicrt::internal
