// Program entry.
#include "driver/run_program.h"
#include "platform/host.h"

// Ends through host::Exit, as the browser does, passing it RunProgram's result.
int main(int argc, char** argv) { tamsek::host::Exit(tamsek::RunProgram(argc, argv)); }
