// Serial ports through termios and poll(2).
#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace basicrt::internal {

namespace {
// Maps a numeric baud rate to its termios speed constant; rates not listed are refused by
// platform_serial_configure.
struct SpeedCode {
  uint32_t baud;
  speed_t code;
};
const SpeedCode SPEEDS[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

int64_t now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Longest single poll while a stop callback is given, so stop is asked at least every 20 ms.
constexpr int64_t STOP_POLL_MS = 20;

// Waits for the events until the deadline, or until stop() answers true;
// 1 ready, 0 timed out or stopped, <0 failure.
int wait_for(int handle, short events, int64_t deadline, bool (*stop)()) {
  for (;;) {
    if (stop != nullptr && stop()) return 0;
    int64_t left = deadline - now_ms();
    if (left < 0) left = 0;
    // E.g. 100 ms left with a stop callback: five polls of 20 ms, with stop checked before each.
    if (stop != nullptr && left > STOP_POLL_MS) left = STOP_POLL_MS;
    pollfd p{handle, events, 0};
    int n = poll(&p, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -errno;
    if (n == 0) {
      // A capped poll can end before the deadline; it only counts as a timeout once the deadline
      // is past.
      if (now_ms() < deadline) continue;
      return 0;
    }
    if ((p.revents & (POLLERR | POLLNVAL)) != 0) return -EIO;
    return 1;
  }
}
}  // namespace

int platform_serial_open(const char* device, bool read, bool write) {
  // O_NONBLOCK keeps the open from waiting on modem lines and makes reads and writes return at
  // once, with waiting done by poll; O_NOCTTY keeps the device from becoming the controlling
  // terminal.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  int handle = open(device, flags);
  if (handle < 0) return -errno;
  if (!isatty(handle)) {
    close(handle);
    return -ENOTTY;
  }
  // Exclusive mode makes further opens of the device fail for ordinary processes until
  // platform_serial_close clears it.
  if (ioctl(handle, TIOCEXCL) != 0) {
    int e = errno;
    close(handle);
    return -e;
  }
  return handle;
}

int platform_serial_configure(int handle, const SerialSettings& s) {
  speed_t speed = 0;
  bool found = false;
  // Every entry is checked; the rates are distinct, so at most one matches.
  for (const SpeedCode& c : SPEEDS) {
    if (c.baud == s.baud) {
      speed = c.code;
      found = true;
    }
  }
  if (!found) return -EINVAL;
  termios t{};
  if (tcgetattr(handle, &t) != 0) return -errno;
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CMSPAR | CRTSCTS);
  t.c_cflag |= s.data_bits == 5 ? CS5 : s.data_bits == 6 ? CS6 : s.data_bits == 7 ? CS7 : CS8;
  // Above ten tenths (e.g. 15 or 20) means two stop bits; 10 means one.
  if (s.stop_tenths > 10) t.c_cflag |= CSTOPB;
  // 1 odd, 2 even, 3 mark and 4 space parity (CMSPAR makes the parity bit fixed, its value set by
  // PARODD); anything else means none.
  switch (s.parity) {
    case 1: t.c_cflag |= PARENB | PARODD; break;
    case 2: t.c_cflag |= PARENB; break;
    case 3: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 4: t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  if (s.parity != 0) t.c_iflag |= INPCK;
  // With VMIN and VTIME zero a read returns whatever is waiting, even nothing.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0) return -EINVAL;
  if (tcsetattr(handle, TCSANOW, &t) != 0) return -errno;
  int bits = TIOCM_RTS;
  // Modem lines may be missing (a pseudo-terminal has none): not a failure.
  if (s.rts_off) ioctl(handle, TIOCMBIC, &bits);
  return 0;
}

int64_t platform_serial_read(int handle, void* buffer, size_t count, int32_t timeout_ms, bool wait_all,
                             bool (*stop)()) {
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  // A timeout of zero or less sets the deadline to now, so only data already waiting is read.
  int64_t deadline = now_ms() + (timeout_ms > 0 ? timeout_ms : 0);
  while (done < count) {
    ssize_t n = read(handle, out + done, count - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      // Without wait_all the first bytes to arrive end the read.
      if (!wait_all) break;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EIO) return done > 0 ? static_cast<int64_t>(done) : -errno;
    // Nothing waiting (EIO: a pseudo-terminal whose other side is closed).
    if (n < 0 && errno == EIO) break;
    int ready = wait_for(handle, POLLIN, deadline, stop);
    if (ready < 0) return done > 0 ? static_cast<int64_t>(done) : ready;
    // Timed out or stopped: the bytes read so far are the result.
    if (ready == 0) break;
  }
  return static_cast<int64_t>(done);
}

int64_t platform_serial_write(int handle, const void* data, size_t count, int32_t timeout_ms, bool (*stop)()) {
  const auto* in = static_cast<const char*>(data);
  size_t done = 0;
  int64_t deadline = now_ms() + (timeout_ms > 0 ? timeout_ms : 0);
  while (done < count) {
    ssize_t n = write(handle, in + done, count - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // An error after some bytes went out reports the count written instead of the error.
    if (n < 0 && errno != EAGAIN) return done > 0 ? static_cast<int64_t>(done) : -errno;
    int ready = wait_for(handle, POLLOUT, deadline, stop);
    if (ready <= 0) break;
  }
  return static_cast<int64_t>(done);
}

int64_t platform_serial_waiting(int handle) {
  int n = 0;
  // The number of bytes received and not yet read.
  if (ioctl(handle, FIONREAD, &n) != 0) return -errno;
  return n;
}

int platform_serial_close(int handle) {
  ioctl(handle, TIOCNXCL);
  return close(handle) == 0 ? 0 : -errno;
}

}  // namespace basicrt::internal
