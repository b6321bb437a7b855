// A preview in the source's own encoding, shown as the Shift-JIS the
// screen takes.
#pragma once

#include "document/source_encoding.h"

namespace tamsek {

// How many bytes of a text to read for a preview of `shown` Shift-JIS
// bytes in `encoding` (UTF-8 takes up to three for two, UTF-16 four).
int PreviewBytesToRead(SourceEncoding encoding, int shown);

// Whether the preview is read as the text stands (UTF-16), as loading it
// would: with kAuto the two bytes at `start` tell.
bool PreviewReadsEveryByte(SourceEncoding encoding, const char* start, int n);

// The n bytes read of a text (as they stand when PreviewReadsEveryByte
// said so) as Shift-JIS into out, up to `room` bytes, ending at the first
// byte that is no character or a character cut by the read; a character
// without a Shift-JIS form is 〓, a CR or NUL of UTF-16 is dropped. Returns
// the bytes put.
int DecodePreview(SourceEncoding encoding, bool everyByte, const char* bytes, int n, char* out, int room);

}  // namespace tamsek
