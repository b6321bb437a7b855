#pragma once

#include "document/job_buffers.h"
#include "document/utf8_source.h"

namespace tamsek {

inline constexpr int kLoadCannotOpen = -1;
inline constexpr int kLoadTooLarge = -2;
inline constexpr int kLoadEmpty = -3;
// The text begins with a UTF-16 byte order mark (FF FE or FE FF): it is no
// text in Shift-JIS or UTF-8, and nothing of it is kept.
inline constexpr int kLoadUtf16 = -4;

// Reads the source in text mode into DocumentBuffer (cleared before, as a
// job clears it), ending it with a newline. NUL bytes are dropped as CRs
// are. Returns the bytes kept (1 to 8192, an added newline not counted)
// or kLoadCannotOpen, kLoadTooLarge, kLoadEmpty, kLoadUtf16.
// The name "-" reads the standard input. `limit` in place of the source
// limit in force: a UTF-8 text may take up to three times the bytes its
// Shift-JIS form will.
// With kUtf16 it is read as it stands (UTF-16), with kByMark so when it
// begins with a UTF-16 byte order mark, and in text mode otherwise. With
// `measure`, the length of a text too large is what it counts of the whole
// text.
enum class SourceRead { kText, kUtf16, kByMark };
int LoadSource(JobBuffers& job, const char* name, int limit = -1, SourceRead read = SourceRead::kText,
               ShiftJisLength* measure = nullptr);

// Whether the source last loaded was read as it stands, as UTF-16.
bool LoadedAsUtf16();

// The bytes of text in the source last loaded (NULs not counted): when it
// was too large, its whole length, read on to its end so the message can
// say it.
long LoadedTextLength();

}  // namespace tamsek
