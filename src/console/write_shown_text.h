// Text from the file system written to the console, however long: the names
// in the report and in messages.
#pragma once

namespace tamsek {

// The text as text/shown_text.h shows it: no byte of it acts on the terminal.
void WriteShownText(const char* text);

}  // namespace tamsek
