// The drill's executable: hands the translated program to the runtime.
#include "drill/drill_program.h"
#include "runtime/frame/runtime_main.h"

int main(int argc, char** argv) { return runtime_main(argc, argv, drill_program); }
