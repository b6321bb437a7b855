// Sources written in UTF-16: made UTF-8 in place, which utf8_source.h then
// converts as it converts any UTF-8 source.
#pragma once

#include "document/job_buffers.h"
#include "document/utf8_source.h"

namespace tamsek {

// FF FE or FE FF: what a UTF-16 text begins with.
bool BeginsWithUtf16Mark(const char* text, int n);

// Turns the n bytes of UTF-16 that loading left in DocumentBuffer, read
// as they stand, into UTF-8 in place, as text mode would have read it: big
// endian after FE FF, little endian after FF FE or without a mark (the
// mark dropped), U+000D and U+0000 dropped, U+001A ending the text, the
// rest of the buffer cleared. Returns the new length, or -1 and where a
// unit that is no character stands (a lone surrogate, an odd last byte),
// its line and column counted as ConvertUtf8Source counts them.
int ConvertUtf16Source(JobBuffers& job, int n, Utf8Stop& stop);

}  // namespace tamsek
