#include "driver/usage.h"

#include <cstring>

#include "console/console_sink.h"

namespace tamsek {

namespace {

constexpr const char* kUsage =
    "Usage: tamsek                 browse the working directory and convert .txt files\n"
    "       tamsek SOURCE.txt      write SOURCE.htm beside it\n"
    "       tamsek SOURCE OUTPUT   write the page as OUTPUT\n"
    "       tamsek --help | --version\n"
    "Converts Shift-JIS text files into Compact HTML pages.\n"
    "A file named --help is converted as ./--help. See tamsek(1).\n";

}  // namespace

bool ShowUsageOrVersion(const char* arg) {
  if (std::strcmp(arg, "--help") == 0) {
    ConsoleWrite(kUsage);
    return true;
  }
  if (std::strcmp(arg, "--version") == 0) {
    ConsoleWrite("tamsek " TAMSEK_VERSION "\n");
    return true;
  }
  return false;
}

}  // namespace tamsek
