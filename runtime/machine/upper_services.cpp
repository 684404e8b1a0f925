// The machine connects the layers: each service that a lower layer calls
// upward is the function of the layer that provides it. Constant
// initialisation: they are set before any thread runs.
#include "runtime/core/upper_services.h"

#include "runtime/files/file_statements.h"
#include "runtime/files/write_out.h"
#include "runtime/host/chain_statement.h"
#include "runtime/images/image_table.h"
#include "runtime/screen/printer_page.h"

bool (*write_out_service)() = write_out_files;
void (*write_out_check_service)() = write_out_check;
void (*close_files_at_end_service)(bool dialog) = close_files_at_end;
void (*close_files_at_abort_service)() = close_files_at_abort;
void (*chain_receive_service)() = chain_receive;
void (*image_free_notice)(uint32_t slot) = printer_page_forget;
