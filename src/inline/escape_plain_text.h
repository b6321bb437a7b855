#pragma once

#include "document/job_buffers.h"

namespace tamsek {

// Longest output before a character that still lets it be written; a
// "&nbsp;" written here brings the output to 1024 bytes.
inline constexpr int kEscapeLimit = 1018;

// Turns the text segment in TokenBuffer into HTML text in LineOutBuffer:
// '<', '>' and (unless keepSpaces is 1) spaces become entities, a '<' 'R' or
// '<' 'C' that ends the line or segment stays for the alignment passes, and
// everything else is copied. Stops with a message at the output limit.
void EscapePlainText(JobBuffers& job, int keepSpaces);

// The same for the `length` bytes at `text` (no NUL among them), written to
// `out` with a NUL after them; returns the bytes written. What follows the
// text does not change the result, but a NUL, a newline, a space or a
// bracket must come somewhere after it: byte searches may look past the end.
int EscapePlainTextInto(const char* text, int length, char* out, int keepSpaces);

}  // namespace tamsek
