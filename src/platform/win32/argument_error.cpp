// An argument as typed is its UTF-16 form: a console shows it as UTF-16, a
// file or pipe takes it as UTF-8, as the POSIX program writes it.
#include <windows.h>

#include <cwchar>
#include <initializer_list>

#include "platform/host.h"
#include "platform/win32/arguments.h"
#include "platform/win32/write_all.h"

namespace tamsek::host {

namespace {

constexpr int kRoom = 1024;

// UTF-8 text onto the line.
void PutUtf8(const char* text, wchar_t* line, int& n) {
  const int got = MultiByteToWideChar(CP_UTF8, 0, text, -1, line + n, kRoom - 1 - n);
  if (got > 0) n += got - 1;  // without its terminator
}

}  // namespace

void ErrorWithArgument(const char* before, const char* arg, const char* after) {
  static wchar_t line[kRoom];
  int n = 0;
  PutUtf8(before, line, n);
  const wchar_t* wide = WideArgument(arg);
  if (wide != nullptr) {
    for (const wchar_t* p = wide; *p != L'\0' && n < kRoom - 1; ++p) line[n++] = *p < 0x20 || *p == 0x7F ? L'?' : *p;
  } else {
    // Not one of main's own: the ANSI code page it came in.
    const int got = MultiByteToWideChar(CP_ACP, 0, arg, -1, line + n, kRoom - 1 - n);
    if (got > 0) {
      for (int k = n; k < n + got - 1; ++k) {
        if (line[k] < 0x20 || line[k] == 0x7F) line[k] = L'?';
      }
      n += got - 1;
    }
  }
  PutUtf8(after, line, n);
  line[n++] = L'\n';
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(err, &mode)) {
    DWORD written = 0;
    WriteConsoleW(err, line, static_cast<DWORD>(n), &written, nullptr);
    return;
  }
  static char bytes[4 * kRoom];
  const int m = WideCharToMultiByte(CP_UTF8, 0, line, n, bytes, sizeof bytes, nullptr, nullptr);
  if (m > 0) WriteAll(err, bytes, static_cast<std::size_t>(m));
}

}  // namespace tamsek::host
