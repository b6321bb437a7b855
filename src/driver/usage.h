#pragma once

namespace tamsek {

// The text of --help (true) or --version (false) on the standard output.
void ShowUsageOrVersion(bool help);

}  // namespace tamsek
