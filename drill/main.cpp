// The drill's executable: hands the translated program to the runtime.
#include "drill/drill_program.h"
#include <basicrt.h>

using namespace basicrt::internal;

int main(int argc, char** argv) { return runtime_main(argc, argv, drill_program); }
