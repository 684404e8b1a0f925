/*
 * Assigns each upward service hook that a lower layer calls to the function of the layer that
 * provides it, so the lower layers never name those higher functions themselves.
 */
#include "runtime/machine/upper_services.h"

#include "runtime/core/upper_services.h"
#include "runtime/files/file_statements.h"
#include "runtime/files/write_out.h"
#include "runtime/host/chain_statement.h"
#include "runtime/images/image_table.h"
#include "runtime/screen/printer_page.h"

namespace basicrt::internal {

void connect_upper_services() {
  write_out_service = write_out_files;
  write_out_check_service = write_out_check;
  close_files_at_end_service = close_files_at_end;
  close_files_at_abort_service = close_files_at_abort;
  chain_receive_service = chain_receive;
  image_free_notice = printer_page_forget;
}

}  // namespace basicrt::internal
