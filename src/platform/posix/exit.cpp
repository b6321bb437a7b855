/*
 * Ends the process after flushing console output around the screen's end.
 */
#include <cstdlib>

#include "platform/host.h"

namespace tamsek::host {

void Exit(int status) {
  ConsoleFlush();
  EndScreen();
  ConsoleFlush();
  // Runs atexit handlers; callers' locals are not destroyed.
  std::exit(status);
}

}  // namespace tamsek::host
