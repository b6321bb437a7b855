/*
 * Ends the process once console output is flushed and modes restored.
 */
#include <cstdlib>

#include "platform/host.h"
#include "platform/win32/console_modes.h"

namespace tamsek::host {

void Exit(int status) {
  ConsoleFlush();
  EndScreen();
  ConsoleFlush();
  RestoreConsoleModes();
  // Runs static destructors, but not those of callers' locals.
  std::exit(status);
}

}  // namespace tamsek::host
