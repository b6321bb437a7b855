#pragma once

namespace tamsek {

// The program from its start to its exit status (the browser ends the
// program itself). Everything main does, so a test can run it whole.
int RunProgram(int argc, char** argv);

}  // namespace tamsek
