// Serial-port names with their option lists from arbitrary bytes. Aborts
// when a name is read outside its bytes (AddressSanitizer) or a name taken as
// a port carries settings outside their ranges.
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "runtime/files/com_options.h"

using namespace basicrt::internal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ComOptions o{};
  if (parse_com_name(data, size, &o) != COM_PORT) return 0;
  check(o.port >= 1);
  check(o.baud >= 1 && o.baud <= COM_SPEED_LIMIT);
  check(o.parity <= 5);
  check(o.data_bits >= 5 && o.data_bits <= 8);
  check(o.stop_bits == 10 || o.stop_bits == 15 || o.stop_bits == 20);
  check(o.cd_timeout < 65536 && o.cts_timeout < 65536 && o.dsr_timeout < 65536);
  check(o.open_timeout <= 65535);
  check(o.lf_option == 0 || o.ascii_mode == 1);
  return 0;
}
