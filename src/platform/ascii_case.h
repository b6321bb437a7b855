// ASCII letter case, the only case DOS names know, for both adapters. Shift-JIS two-byte
// characters are stepped over whole: their second byte may look like a
// letter ('ア' is 0x83 0x41) and is never changed or folded.
#pragma once

#include <cstddef>

#include "text/two_byte_char.h"

namespace tamsek::host {

constexpr char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// True when the n bytes of a and b are the same text but for ASCII case.
inline bool EqualFolded(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 1 < n && IsTwoByteChar(a + i)) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (LowerAscii(a[i]) != LowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace tamsek::host
