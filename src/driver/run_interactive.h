#pragma once

namespace tamsek {

// The full-screen browser over CurrentDirectory; ends the program itself.
[[noreturn]] void RunInteractive();

}  // namespace tamsek
