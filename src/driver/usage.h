#pragma once

namespace tamsek {

// "--help" and "--version" as the only argument: prints the text and
// returns true. Any other argument is a file name.
bool ShowUsageOrVersion(const char* arg);

}  // namespace tamsek
