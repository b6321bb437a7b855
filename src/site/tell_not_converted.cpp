/*
 * Shows the name of a source whose job wrote no page, in cyan, followed by the notice in white; a
 * null source is passed over.
 */
#include "site/tell_not_converted.h"

#include "console/console_sink.h"
#include "console/escapes.h"
#include "console/job_messages.h"
#include "console/texts.h"
#include "console/write_shown_text.h"

namespace tamsek {

void TellNotConverted(const char* source, JobOutcome outcome) {
  if (PageWritten(outcome) || QuietMessages() || source == nullptr) return;
  ConsoleWrite(esc::kCyan);
  WriteShownText(source);
  ConsoleWrite(esc::kWhite);
  ConsoleWrite(text::kSourceNotConverted.sjis);
}

}  // namespace tamsek
