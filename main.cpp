// zel830: the ZEL830 Programmer. Everything happens in shell::RunProgram; its result is the exit
// code (0 Quit, 1 fatal window error or no memory at start-up, 2 unknown switch, 3 out of memory,
// 255 Esc on the welcome screen).
#include "shell/program_exit.h"

int main(int argc, char** argv) { return shell::RunProgram(argc, argv, nullptr); }
