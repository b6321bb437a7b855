#pragma once

#include "document/job_buffers.h"

namespace tamsek {

inline constexpr int kLoadCannotOpen = -1;
inline constexpr int kLoadTooLarge = -2;
inline constexpr int kLoadEmpty = -3;

// Reads the source in text mode into DocumentBuffer (cleared before, as a
// job clears it), ending it with a newline. Returns the bytes read (1 to 8192, an added newline not counted)
// or kLoadCannotOpen, kLoadTooLarge, kLoadEmpty.
// The name "-" reads the standard input. `limit` in place of the source
// limit in force: a UTF-8 text may take up to three times the bytes its
// Shift-JIS form will.
int LoadSource(JobBuffers& job, const char* name, int limit = -1);

// The bytes of text in the source last loaded: when it was too large, its
// whole length, read on to its end so the message can say it.
long LoadedTextLength();

}  // namespace tamsek
