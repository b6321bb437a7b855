#include "platform/win32/encoding.h"

#include <windows.h>

#include <cstring>

namespace tamsek::host {

namespace {

constexpr UINT kCodePage = 932;

bool IsAscii(const char* in, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (static_cast<unsigned char>(in[i]) >= 0x80) return false;
  }
  return true;
}

bool IsAscii(const wchar_t* in, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (in[i] >= 0x80) return false;
  }
  return true;
}

// The longest text converted: far longer than any path the program keeps
// (the check going back needs room for it).
constexpr std::size_t kMost = 2048;
bool Fits(std::size_t n) { return n <= kMost; }

}  // namespace

bool SjisToWide(const char* in, std::size_t n, wchar_t* out, std::size_t room) {
  if (room == 0 || n >= room || !Fits(n)) return false;
  if (IsAscii(in, n)) {
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(in[i]);
    out[n] = L'\0';
    return true;
  }
  const int len = static_cast<int>(n);
  const int got = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, in, len, out, static_cast<int>(room - 1));
  if (got <= 0) return false;
  out[got] = L'\0';
  // Back again: a code that Windows reads but writes as another one (the
  // NEC and IBM duplicates) would name another file.
  char back[2 * kMost];
  BOOL defaulted = FALSE;
  const int again =
      WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, out, got, back, sizeof back, nullptr, &defaulted);
  return !defaulted && again == len && std::memcmp(back, in, n) == 0;
}

bool WideToSjis(const wchar_t* in, std::size_t n, char* out, std::size_t room) {
  if (room == 0 || !Fits(n)) return false;
  if (IsAscii(in, n)) {
    if (n >= room) return false;
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(in[i]);
    out[n] = '\0';
    return true;
  }
  const int len = static_cast<int>(n);
  BOOL defaulted = FALSE;
  const int got = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, in, len, out, static_cast<int>(room - 1),
                                      nullptr, &defaulted);
  if (got <= 0 || defaulted) return false;
  out[got] = '\0';
  wchar_t back[kMost];
  const int again = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, out, got, back, static_cast<int>(kMost));
  return again == len && std::memcmp(back, in, n * sizeof(wchar_t)) == 0;
}

}  // namespace tamsek::host
