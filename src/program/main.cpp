// Program entry.
#include "platform/host.h"
#include "program/run_program.h"

// Exits through the host with the status RunProgram returns.
int main(int argc, char** argv) { tamsek::host::Exit(tamsek::RunProgram(argc, argv)); }
