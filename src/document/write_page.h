#pragma once

#include "document/encode_page.h"

namespace tamsek {

inline constexpr int kWriteCannotOpen = -1;
inline constexpr int kWriteFailed = 0;

// Writes the `length` bytes at `page` as the page, in text mode, in
// `encoding` (encode_page.h). Returns the bytes written (each LF counted
// once), kWriteFailed when a write failed (nothing is left of the new page
// and an old one stays as it was) or kWriteCannotOpen.
int WritePage(const char* page, int length, const char* name, PageEncoding encoding = PageEncoding::kShiftJis);

}  // namespace tamsek
