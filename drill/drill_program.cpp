// The translated drill, statement by statement.
#include "drill/drill_program.h"

#include <cstdio>

#include "runtime/frame/runtime_main.h"
#include "runtime/frame/statement_check.h"

void drill_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(1, std::printf("Retinoscopy drill: the screens are not built yet.\n"));
  BASIC_NOTHING_REPEAT(2);
}
