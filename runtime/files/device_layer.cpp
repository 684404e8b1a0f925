// Streams on files and serial ports, with the sharing and locking rules of
// the BASIC machine kept in a table of this process (other processes meet
// only the byte-range locks, which are locks of the system).
#include "runtime/files/device_layer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/module_path.h"
#include "platform/serial_port.h"
#include "runtime/core/frame_state.h"
#include "runtime/files/com_options.h"
#include "runtime/files/stream_table.h"
#include "runtime/files/write_out.h"

namespace basicrt::internal {

namespace {
// Bytes delivered by the last device_read, including those of a short read before end of file;
// reset to 0 at each call.
int64_t bytes_read_last = 0;

// A range locked through a stream: bytes first .. last (inclusive).
struct LockedRange {
  int32_t stream;
  uint64_t first;
  uint64_t last;
};
// Every range locked through device_lock and not yet unlocked or closed; checks compare files by
// device and inode, so two opens of one file meet here.
std::vector<LockedRange> locked_ranges;

// Callers check the index first with valid, or use one just taken with stream_take.
StreamRecord& record(int32_t stream) { return stream_table[static_cast<size_t>(stream)]; }

// A serial port's wait gives up when the program must stop (the window was
// closed), however long its time-out.
bool stop_seen() { return stop_requested.load(std::memory_order_relaxed) != 0; }
int handle(int32_t stream) { return stream_handles[static_cast<size_t>(stream)]; }

bool valid(int32_t stream) {
  return stream >= 0 && static_cast<size_t>(stream) < stream_table.size() && record(stream).in_use;
}

// Maps an errno from opening to a device code. ENOENT becomes path-not-found when the part before
// the last slash has a path kind other than 2; a name without a slash, or with only a leading one,
// stays plain not-found.
int32_t open_error_code(int error, const std::string& path) {
  switch (error) {
    case ENOENT: {
      size_t slash = path.find_last_of('/');
      if (slash != std::string::npos && slash > 0 && platform_path_kind(path.substr(0, slash)) != 2)
        return DEVICE_PATH_NOT_FOUND;
      return DEVICE_NOT_FOUND;
    }
    case ENOTDIR: return DEVICE_PATH_NOT_FOUND;
    case EMFILE: case ENFILE: case EIO: return DEVICE_FAILURE;
    case EACCES: case EPERM: case EROFS: case ETXTBSY: case EISDIR: case EBUSY: case EAGAIN:
      return DEVICE_DENIED;
    case ENXIO: case ENODEV: return DEVICE_UNAVAILABLE;
    default: return DEVICE_NOT_FOUND;
  }
}

// Platform transfers return a negative errno; access and would-block errors map to denied, every
// other error to failure.
int32_t transfer_error_code(int64_t error) {
  if (error == -EACCES || error == -EPERM || error == -EAGAIN) return DEVICE_DENIED;
  return DEVICE_FAILURE;
}

// Whether a new open with this access and lock may share the file with the
// opens that already hold it in this program.
bool sharing_allowed(const PlatformFileId& id, uint32_t access, uint32_t lock, int32_t self) {
  // Bit 1 of access and lock is read, bit 2 write. A new open conflicts when it wants an access
  // another open has locked, or locks an access another open holds; serial streams and the stream
  // itself are skipped.
  for (size_t i = 0; i < stream_table.size(); ++i) {
    const StreamRecord& o = stream_table[i];
    if (!o.in_use || static_cast<int32_t>(i) == self || stream_is_serial(o)) continue;
    if (o.file_device != id.device || o.file_inode != id.inode) continue;
    if (((access & 1) && o.lock_read) || ((access & 2) && o.lock_write)) return false;
    if (((lock & 1) && o.can_read) || ((lock & 2) && o.can_write)) return false;
  }
  return true;
}

// Whether bytes first .. last of the stream's file are locked by another open in this program.
bool locked_elsewhere(int32_t stream, uint64_t first, uint64_t last) {
  const StreamRecord& s = record(stream);
  for (const LockedRange& r : locked_ranges) {
    if (r.stream == stream) continue;
    const StreamRecord& o = record(r.stream);
    if (o.file_device != s.file_device || o.file_inode != s.file_inode) continue;
    // Inclusive ranges overlap when each starts no later than the other ends: 10..19 and 19..30
    // overlap, 10..19 and 20..30 do not.
    if (r.first <= last && first <= r.last) return true;
  }
  return false;
}

inline bool range_blocked(int32_t stream, uint64_t offset, uint64_t count) {
  if (locked_ranges.empty() || count == 0) return false;
  // A count that would run past the top of uint64 is capped at UINT64_MAX so that last stays at or
  // above offset.
  uint64_t last = offset + count - 1 < offset ? UINT64_MAX : offset + count - 1;
  return locked_elsewhere(stream, offset, last);
}

int32_t open_serial(int32_t stream, const ComOptions& options, uint32_t access) {
  StreamRecord& s = record(stream);
  s.com_port = options.port;
  s.baud = options.baud;
  s.parity = options.parity;
  s.data_bits = options.data_bits;
  s.stop_bits = options.stop_bits;
  s.ascii_mode = options.ascii_mode;
  s.lf_option = options.lf_option;
  s.rts_off = options.rts_off;
  s.cd_timeout = options.cd_timeout;
  s.cts_timeout = options.cts_timeout;
  s.dsr_timeout = options.dsr_timeout;
  s.open_timeout = options.open_timeout;
  // An environment variable BASICRT_COMn names the device for port n; otherwise port n maps to
  // /dev/ttyS(n-1), so COM1 is /dev/ttyS0.
  std::string variable = "BASICRT_COM" + std::to_string(options.port);
  const char* named = std::getenv(variable.c_str());
  std::string device = named != nullptr && named[0] != '\0' ? named : "/dev/ttyS" + std::to_string(options.port - 1);
  int h = platform_serial_open(device.c_str(), (access & 1) != 0, (access & 2) != 0);
  if (h < 0) return DEVICE_UNAVAILABLE;
  // The option list's PE code has no parity of its own here: even parity.
  SerialSettings settings{options.baud, static_cast<uint8_t>(options.parity == 5 ? 2 : options.parity),
                          options.data_bits, options.stop_bits, options.rts_off != 0};
  // A port that cannot take the settings is closed and reported unavailable, so no handle is
  // stored in the stream.
  if (platform_serial_configure(h, settings) != 0) {
    platform_serial_close(h);
    return DEVICE_UNAVAILABLE;
  }
  stream_handles[static_cast<size_t>(stream)] = h;
  return 0;
}

int32_t open_file(int32_t stream, const std::string& path, uint32_t access, uint32_t lock, uint32_t disposition) {
  bool create = disposition != 0;
  // Disposition 3 retries with read only, then write only: access 3 tries 3, 1, 2, while access 1
  // tries 1 and then 2, a try equal to the request being skipped. Disposition 0 opens without
  // creating.
  uint32_t tries[3] = {access, 1, 2};
  int count = disposition == 3 ? 3 : 1;
  // The code of the last failed try is what the caller sees.
  int32_t code = DEVICE_NOT_FOUND;
  for (int t = 0; t < count; ++t) {
    uint32_t a = tries[t];
    if (t > 0 && a == access) continue;
    int h = platform_file_open(path.c_str(), (a & 1) != 0, (a & 2) != 0, create, false);
    if (h < 0) {
      code = open_error_code(-h, path);
      continue;
    }
    PlatformFileId id{};
    if (platform_file_identity(h, &id) != 0 || !sharing_allowed(id, a, lock, stream)) {
      platform_file_close(h);
      code = DEVICE_DENIED;
      continue;
    }
    // Emptied only once the sharing test has let the open through.
    if (disposition == 2 && platform_file_size(h) > 0 && platform_file_truncate(h) != 0) {
      platform_file_close(h);
      return DEVICE_DENIED;
    }
    // can_read and can_write are set to the access that succeeded, which under disposition 3 can
    // be narrower than the one asked for.
    StreamRecord& s = record(stream);
    s.can_read = (a & 1) != 0;
    s.can_write = (a & 2) != 0;
    s.file_device = id.device;
    s.file_inode = id.inode;
    stream_handles[static_cast<size_t>(stream)] = h;
    return 0;
  }
  return code;
}

uint8_t* stream_buffer(StreamRecord& s) {
  // The buffer is allocated on first use; a null result is passed on, and callers either report
  // failure or write without buffering.
  if (s.buffer == nullptr) s.buffer = static_cast<uint8_t*>(std::malloc(STREAM_BUFFER_SIZE));
  return s.buffer;
}

// Drops read-ahead bytes; the position already stands where the reader is.
inline void drop_read_ahead(StreamRecord& s) {
  if (s.buffer_state == BUFFER_READ) s.buffer_state = BUFFER_EMPTY;
}

// Fills the read-ahead buffer at the position; bytes read or a code.
int64_t refill(int32_t stream) {
  // Pending writes are flushed first so the read sees them. For a file, a lock another open holds
  // at the position blocks the refill; reading 0 bytes sets at_eof and leaves the buffer empty.
  StreamRecord& s = record(stream);
  if (!s.can_read) return DEVICE_BAD_ACCESS;
  int32_t flushed = device_flush(stream);
  if (flushed != 0) return flushed;
  uint8_t* buffer = stream_buffer(s);
  if (buffer == nullptr) return DEVICE_FAILURE;
  int64_t n;
  if (stream_is_serial(s)) {
    n = platform_serial_read(handle(stream), buffer, STREAM_BUFFER_SIZE, static_cast<int32_t>(s.dsr_timeout), false,
                             stop_seen);
  } else {
    if (range_blocked(stream, s.position, 1)) return DEVICE_DENIED;
    n = platform_file_read_at(handle(stream), s.position, buffer, STREAM_BUFFER_SIZE);
  }
  if (n < 0) return transfer_error_code(n);
  s.buffer_state = n > 0 ? BUFFER_READ : BUFFER_EMPTY;
  s.buffer_offset = s.position;
  s.buffer_fill = static_cast<uint32_t>(n);
  s.buffer_index = 0;
  if (n == 0) s.at_eof = 1;
  return n;
}
}  // namespace

int32_t device_open(const uint8_t* name, size_t length, uint32_t access, uint32_t lock, uint32_t disposition) {
  // A NUL byte inside the name makes it a bad name.
  if (std::memchr(name, 0, length) != nullptr) return DEVICE_BAD_NAME;
  ComOptions options;
  ComNameKind kind = parse_com_name(name, length, &options);
  if (kind == COM_MALFORMED) return DEVICE_BAD_NAME;
  // Waits on named pipes give up when the program must stop.
  platform_file_wait_test(stop_seen);
  // Another open of the file must see what earlier writers have written.
  for (size_t i = 0; i < stream_table.size(); ++i) {
    if (stream_table[i].in_use) device_flush(static_cast<int32_t>(i));
  }
  int32_t stream = stream_take();
  StreamRecord& s = record(stream);
  s.can_read = (access & 1) != 0;
  s.can_write = (access & 2) != 0;
  s.lock_read = (lock & 1) != 0;
  s.lock_write = (lock & 2) != 0;
  int32_t result = kind == COM_PORT
                       ? open_serial(stream, options, access)
                       : open_file(stream, platform_native_path(reinterpret_cast<const char*>(name), length), access,
                                   lock, disposition);
  if (result != 0) {
    stream_release(stream);
    return result;
  }
  // in_use is set only after success, so sharing and lock checks pass over a stream still being
  // opened, and a failed stream is released without ever counting as open.
  record(stream).in_use = 1;
  return stream;
}

// Writes out a pending write buffer; read-ahead and empty buffers need nothing. A lock another
// open of the file holds over the pending bytes blocks it with denied.
int32_t device_flush(int32_t stream) {
  if (!valid(stream)) return DEVICE_NOT_OPEN;
  StreamRecord& s = record(stream);
  if (s.buffer_state != BUFFER_WRITE) return 0;
  uint32_t fill = s.buffer_fill;
  if (fill > 0 && range_blocked(stream, s.buffer_offset, fill)) return DEVICE_DENIED;
  size_t written = 0;
  int64_t n = fill == 0 ? 0 : platform_file_write_at(handle(stream), s.buffer_offset, s.buffer, fill, &written);
  if (n < 0) {
    // What did not get out stays pending: the next statement that writes
    // this file, or its CLOSE, reports the failure (a flush on behalf of
    // another open cannot report it).
    std::memmove(s.buffer, s.buffer + written, fill - written);
    s.buffer_offset += written;
    s.buffer_fill = static_cast<uint32_t>(fill - written);
    return transfer_error_code(n);
  }
  s.buffer_state = BUFFER_EMPTY;
  s.buffer_fill = 0;
  return 0;
}

int32_t device_close(int32_t stream) {
  if (!valid(stream)) return DEVICE_NOT_OPEN;
  int32_t result = device_flush(stream);
  // Walking backwards keeps the remaining indices valid while erasing; every lock of this stream
  // is dropped with it.
  for (size_t i = locked_ranges.size(); i-- > 0;) {
    if (locked_ranges[i].stream == stream) locked_ranges.erase(locked_ranges.begin() + static_cast<ptrdiff_t>(i));
  }
  int h = handle(stream);
  int closed = stream_is_serial(record(stream)) ? platform_serial_close(h) : platform_file_close(h);
  // A flush failure takes precedence over a close failure; the stream is released either way.
  if (result == 0 && closed != 0) result = DEVICE_FAILURE;
  stream_release(stream);
  return result;
}

int32_t device_seek(int32_t stream, int64_t offset) {
  if (!valid(stream)) return DEVICE_NOT_OPEN;
  if (offset < 0) return DEVICE_NEGATIVE;
  StreamRecord& s = record(stream);
  if (stream_is_serial(s)) return DEVICE_BAD_ACCESS;
  // A pending write buffer is kept when the seek lands exactly at its end, so sequential writes go
  // on filling it; any other target flushes first.
  if (s.buffer_state == BUFFER_WRITE && s.buffer_offset + s.buffer_fill != static_cast<uint64_t>(offset)) {
    int32_t flushed = device_flush(stream);
    if (flushed != 0) return flushed;
  }
  if (s.buffer_state == BUFFER_READ) {
    // A move inside the read-ahead keeps it.
    if (static_cast<uint64_t>(offset) >= s.buffer_offset && static_cast<uint64_t>(offset) <= s.buffer_offset + s.buffer_fill) {
      s.buffer_index = static_cast<uint32_t>(static_cast<uint64_t>(offset) - s.buffer_offset);
    } else {
      drop_read_ahead(s);
    }
  }
  s.position = static_cast<uint64_t>(offset);
  return 0;
}

int64_t device_size(int32_t stream) {
  if (!valid(stream)) return DEVICE_NOT_OPEN;
  StreamRecord& s = record(stream);
  // A serial port has no size and reports 0.
  if (stream_is_serial(s)) return 0;
  int64_t size = platform_file_size(handle(stream));
  if (size < 0) return DEVICE_FAILURE;
  // Pending bytes count as written.
  if (s.buffer_state == BUFFER_WRITE && s.buffer_offset + s.buffer_fill > static_cast<uint64_t>(size))
    size = static_cast<int64_t>(s.buffer_offset + s.buffer_fill);
  return size;
}

// offset -1 means the current position. A short read zero-fills the rest, sets at_eof and returns
// end of file, and device_bytes_read then gives the real count: reading 10 bytes 4 before the end
// copies 4 and zeros 6.
int32_t device_read(int32_t stream, int64_t offset, uint8_t* buffer, int64_t count) {
  bytes_read_last = 0;
  if (!valid(stream)) return DEVICE_NOT_OPEN;
  StreamRecord& s = record(stream);
  if (!s.can_read) return DEVICE_BAD_ACCESS;
  if (count < 0 || offset < -1) return DEVICE_NEGATIVE;
  if (offset >= 0) {
    int32_t moved = device_seek(stream, offset);
    if (moved != 0) return moved;
  }
  int32_t flushed = device_flush(stream);
  if (flushed != 0) return flushed;
  auto wanted = static_cast<size_t>(count);
  size_t done = 0;
  // Bytes read ahead come first.
  if (s.buffer_state == BUFFER_READ) {
    size_t at_hand = s.buffer_fill - s.buffer_index;
    size_t n = at_hand < wanted ? at_hand : wanted;
    std::memcpy(buffer, s.buffer + s.buffer_index, n);
    s.buffer_index += static_cast<uint32_t>(n);
    s.position += n;
    done = n;
    // The read-ahead is dropped after use even when bytes remain, so position alone marks where
    // the next read starts.
    drop_read_ahead(s);
  }
  if (done < wanted) {
    int64_t n;
    if (stream_is_serial(s)) {
      n = platform_serial_read(handle(stream), buffer + done, wanted - done, static_cast<int32_t>(s.dsr_timeout), true,
                               stop_seen);
    } else if (range_blocked(stream, s.position, wanted - done)) {
      return DEVICE_DENIED;
    } else {
      n = platform_file_read_at(handle(stream), s.position, buffer + done, wanted - done);
    }
    if (n < 0) return transfer_error_code(n);
    done += static_cast<size_t>(n);
    s.position += static_cast<uint64_t>(n);
  }
  bytes_read_last = static_cast<int64_t>(done);
  if (done < wanted) {
    std::memset(buffer + done, 0, wanted - done);
    s.at_eof = 1;
    return DEVICE_END_OF_FILE;
  }
  s.at_eof = 0;
  return 0;
}

int32_t device_write(int32_t stream, int64_t offset, const uint8_t* data, int64_t count) {
  if (!valid(stream)) return DEVICE_NOT_OPEN;
  StreamRecord& s = record(stream);
  if (!s.can_write) return DEVICE_BAD_ACCESS;
  if (count < 0 || offset < -1) return DEVICE_NEGATIVE;
  if (offset >= 0) {
    int32_t moved = device_seek(stream, offset);
    if (moved != 0) return moved;
  }
  // A write makes any read-ahead stale, so it is dropped first.
  drop_read_ahead(s);
  auto n = static_cast<size_t>(count);
  if (stream_is_serial(s)) {
    int64_t written = platform_serial_write(handle(stream), data, n, static_cast<int32_t>(s.cts_timeout), stop_seen);
    if (written < 0) return transfer_error_code(written);
    s.position += static_cast<uint64_t>(written);
    // A serial write that stops part way returns -1 after position has advanced by the bytes that
    // went out.
    return static_cast<size_t>(written) == n ? 0 : -1;
  }
  // Sequential writers collect their bytes; everything else goes out at once.
  if (s.mode == MODE_OUTPUT && n < STREAM_BUFFER_SIZE && stream_buffer(s) != nullptr) {
    // An existing buffer is flushed first when the position has moved away from its end or the new
    // bytes would not fit after it.
    if (s.buffer_state == BUFFER_WRITE && (s.buffer_offset + s.buffer_fill != s.position ||
                                           s.buffer_fill + n > STREAM_BUFFER_SIZE)) {
      int32_t flushed = device_flush(stream);
      if (flushed != 0) return flushed;
    }
    if (s.buffer_state != BUFFER_WRITE) {
      s.buffer_state = BUFFER_WRITE;
      s.buffer_offset = s.position;
      s.buffer_fill = 0;
    }
    std::memcpy(s.buffer + s.buffer_fill, data, n);
    s.buffer_fill += static_cast<uint32_t>(n);
    s.position += n;
    write_out_note_pending();
    return 0;
  }
  int32_t flushed = device_flush(stream);
  if (flushed != 0) return flushed;
  if (range_blocked(stream, s.position, n)) return DEVICE_DENIED;
  size_t written = 0;
  int64_t result = platform_file_write_at(handle(stream), s.position, data, n, &written);
  // position advances by the bytes written even when the write fails part way.
  s.position += written;
  if (result < 0) return transfer_error_code(result);
  return 0;
}

int64_t device_bytes_read() { return bytes_read_last; }

int32_t device_at_end(int32_t stream) {
  if (!valid(stream)) return DEVICE_NOT_OPEN;
  StreamRecord& s = record(stream);
  // Unread read-ahead means the stream is not at its end.
  if (s.buffer_state == BUFFER_READ && s.buffer_index < s.buffer_fill) return 0;
  // A pipe has no size: its end is where a read finds nothing more.
  if (!stream_is_serial(s) && s.can_read && platform_file_is_stream(handle(stream))) {
    int64_t n = refill(stream);
    // Bytes read mean not at end, none means end, a negative code is passed on; the bytes read
    // stay in the read-ahead for the next read.
    return n < 0 ? static_cast<int32_t>(n) : n == 0 ? 1 : 0;
  }
  int64_t size = device_size(stream);
  if (size < 0) return static_cast<int32_t>(size);
  // Otherwise end means the position is at or past the size, pending writes included.
  return record(stream).position >= static_cast<uint64_t>(size) ? 1 : 0;
}

int32_t device_lock(int32_t stream, int64_t offset, int64_t last) {
  if (!valid(stream)) return DEVICE_NOT_OPEN;
  // Offset -1 stands for the start of the file and last -1 for no end; the open-ended case reaches
  // platform_file_lock as length 0.
  if (offset == -1) offset = 0;
  if (offset < 0 || last < -1) return DEVICE_NEGATIVE;
  if (last != -1 && last < offset) return DEVICE_NEGATIVE;
  StreamRecord& s = record(stream);
  if (stream_is_serial(s)) return DEVICE_BAD_ACCESS;
  int32_t flushed = device_flush(stream);
  if (flushed != 0) return flushed;
  auto first = static_cast<uint64_t>(offset);
  uint64_t end = last == -1 ? UINT64_MAX : static_cast<uint64_t>(last);
  // Overlapping an existing lock, even one of the same open, is a violation.
  for (const LockedRange& r : locked_ranges) {
    const StreamRecord& o = record(r.stream);
    if (o.file_device == s.file_device && o.file_inode == s.file_inode && r.first <= end && first <= r.last)
      return DEVICE_DENIED;
  }
  // For a bounded range the length is inclusive: offset 10 and last 19 give 10 bytes.
  uint64_t length = last == -1 ? 0 : end - first + 1;
  int result = platform_file_lock(handle(stream), first, length, s.can_write != 0);
  if (result == -EAGAIN || result == -EACCES) return DEVICE_DENIED;
  if (result != 0) return DEVICE_FAILURE;
  // A range is recorded only after the system lock succeeded, so locked_ranges lists locks
  // actually held.
  locked_ranges.push_back({stream, first, end});
  return 0;
}

int32_t device_unlock(int32_t stream, int64_t offset, int64_t last) {
  if (!valid(stream)) return DEVICE_NOT_OPEN;
  if (offset == -1) offset = 0;
  if (offset < 0 || last < -1) return DEVICE_NEGATIVE;
  auto first = static_cast<uint64_t>(offset);
  uint64_t end = last == -1 ? UINT64_MAX : static_cast<uint64_t>(last);
  for (size_t i = 0; i < locked_ranges.size(); ++i) {
    const LockedRange& r = locked_ranges[i];
    // Only an exact match of stream, first and last unlocks; a sub-range or another stream's range
    // is refused with denied.
    if (r.stream != stream || r.first != first || r.last != end) continue;
    // Pending writes go out before unlocking, while the range is still held.
    int32_t flushed = device_flush(stream);
    if (flushed != 0) return flushed;
    int result = platform_file_unlock(handle(stream), first, last == -1 ? 0 : end - first + 1);
    if (result != 0) return DEVICE_FAILURE;
    locked_ranges.erase(locked_ranges.begin() + static_cast<ptrdiff_t>(i));
    return 0;
  }
  return DEVICE_DENIED;  // only a range locked exactly so can be unlocked
}

int64_t device_waiting(int32_t stream) {
  if (!valid(stream)) return DEVICE_NOT_OPEN;
  StreamRecord& s = record(stream);
  // Unread read-ahead bytes count as waiting; a serial port adds its queued bytes, a negative
  // query counting as 0.
  int64_t ahead = s.buffer_state == BUFFER_READ ? s.buffer_fill - s.buffer_index : 0;
  if (!stream_is_serial(s)) return ahead;
  int64_t queued = platform_serial_waiting(handle(stream));
  return ahead + (queued > 0 ? queued : 0);
}

// Refills when nothing is left; 0 at end or a negative code comes back with *bytes left unset.
// Otherwise the caller sees the unread bytes without consuming them.
int64_t device_read_ahead(int32_t stream, const uint8_t** bytes) {
  if (!valid(stream)) return DEVICE_NOT_OPEN;
  StreamRecord& s = record(stream);
  if (s.buffer_state != BUFFER_READ || s.buffer_index >= s.buffer_fill) {
    int64_t n = refill(stream);
    if (n <= 0) return n;
  }
  *bytes = s.buffer + s.buffer_index;
  return s.buffer_fill - s.buffer_index;
}


// Returns the next byte, -1 at end, or -2 with *code set on an error. Byte 26 ends the text like
// end of file but is not consumed, so each later call stops at it again.
int32_t device_next_byte(int32_t stream, int32_t* code) {
  if (!valid(stream)) {
    *code = DEVICE_NOT_OPEN;
    return -2;
  }
  StreamRecord& s = record(stream);
  if (s.buffer_state != BUFFER_READ || s.buffer_index >= s.buffer_fill) {
    int64_t n = refill(stream);
    if (n < 0) {
      *code = static_cast<int32_t>(n);
      return -2;
    }
    if (n == 0) return -1;
  }
  uint8_t byte = s.buffer[s.buffer_index];
  if (byte == 26) {
    s.at_eof = 1;
    return -1;
  }
  ++s.buffer_index;
  ++s.position;
  return byte;
}

// Steps back one byte within the current read-ahead only; at its start, or with no read-ahead,
// nothing happens.
void device_put_back(int32_t stream) {
  if (!valid(stream)) return;
  StreamRecord& s = record(stream);
  if (s.buffer_state == BUFFER_READ && s.buffer_index > 0) {
    --s.buffer_index;
    --s.position;
  }
}

}  // namespace basicrt::internal
