// The services of the layers above, doing nothing until they are connected.
#include "runtime/core/upper_services.h"

namespace basicrt::internal {

namespace {
bool nothing_written() { return true; }
void nothing() {}
void nothing_closed(bool) {}
}  // namespace

bool (*write_out_service)() = nothing_written;
void (*write_out_check_service)() = nothing;
void (*close_files_at_end_service)(bool dialog) = nothing_closed;
void (*close_files_at_abort_service)() = nothing;
void (*chain_receive_service)() = nothing;

}  // namespace basicrt::internal
