/*
 * Writes text to the console piece by piece.
 */
#include "console/write_shown_text.h"

#include "console/console_sink.h"
#include "text/shown_text.h"

namespace tamsek {

void WriteShownText(const char* text) {
  // TakeShownText must advance text, or the loop never ends.
  char shown[256];
  while (*text != '\0') ConsoleWrite(shown, TakeShownText(text, shown, sizeof shown));
}

}  // namespace tamsek
