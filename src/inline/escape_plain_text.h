#pragma once

#include "text/byte_sink.h"
#include "text/chunk.h"

namespace tamsek {

// Longest output before a character that still lets it be written; a
// "&nbsp;" written here brings the output to 1024 bytes.
inline constexpr int kEscapeLimit = 1018;

// Turns the `length` bytes at `text` (no NUL among them) into HTML text
// appended to `out`: brackets and (unless keepSpaces is 1) spaces become
// their entities (text/markup_rules.h), an alignment marker that ends the
// line or segment stays for the alignment passes, and everything else is
// copied. Stops with a message
// at the output limit. Returns the bytes appended. The text lies in a
// buffer that holds kReadSlack bytes after it (text/chunk.h), which the
// scans may read; what they hold does not change the result.
// In both forms: by chunks, and a byte at a time (the plain form, see
// text/chunk.h); EscapePlainText is the build's.
int EscapePlainTextByChunks(const char* text, int length, ByteSink& out, int keepSpaces);
int EscapePlainTextByBytes(const char* text, int length, ByteSink& out, int keepSpaces);

inline int EscapePlainText(const char* text, int length, ByteSink& out, int keepSpaces) {
  if constexpr (kChunkedScans) {
    return EscapePlainTextByChunks(text, length, out, keepSpaces);
  } else {
    return EscapePlainTextByBytes(text, length, out, keepSpaces);
  }
}

}  // namespace tamsek
