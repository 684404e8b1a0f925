// The translated drill: the body of the program thread.
#pragma once

void drill_program();
