// The console on Windows. On a console window the program's Shift-JIS goes
// out as UTF-16 through WriteConsoleW, so it shows right whatever code page
// the console has, and escape sequences are the console's own virtual
// terminal sequences. Redirected, the bytes go out as they are.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string_view>

#include "document/two_byte_char.h"
#include "platform/host.h"
#include "platform/win32/console_modes.h"
#include "platform/win32/write_all.h"

namespace tamsek::host {

namespace {

enum class Mode { kUnset, kBytes, kConsole };

struct Console {
  Mode mode = Mode::kUnset;
  HANDLE out = nullptr;
  int used = 0;
  char bytes[1 << 16];
  int wideUsed = 0;
  wchar_t wide[1 << 14];
  // An escape sequence or a lead byte whose rest has not come yet.
  int heldLen = 0;
  char held[32];
};

Console gConsole;

void Setup() {
  gConsole.out = GetStdHandle(STD_OUTPUT_HANDLE);
  gConsole.mode = TakeConsoleOutput() ? Mode::kConsole : Mode::kBytes;
}

void PutBytes(const char* bytes, std::size_t n) {
  if (gConsole.used + n > sizeof gConsole.bytes) ConsoleFlush();
  if (n > sizeof gConsole.bytes) {
    WriteAll(gConsole.out, bytes, n);  // larger than the buffer: straight out
    return;
  }
  std::memcpy(gConsole.bytes + gConsole.used, bytes, n);
  gConsole.used += static_cast<int>(n);
}

void PutWide(const wchar_t* text, int n) {
  if (gConsole.wideUsed + n > static_cast<int>(sizeof gConsole.wide / sizeof gConsole.wide[0])) ConsoleFlush();
  std::wmemcpy(gConsole.wide + gConsole.wideUsed, text, static_cast<std::size_t>(n));
  gConsole.wideUsed += n;
}

void PutAscii(const char* text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const wchar_t c = static_cast<unsigned char>(text[i]);
    PutWide(&c, 1);
  }
}

// One Shift-JIS character (one or two bytes); a byte that is none shows as
// '?', one for each byte so that rows keep their columns.
void PutCharacter(const char* ch, int n) {
  wchar_t out[2];
  const int got = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, ch, n, out, 2);
  if (got <= 0) {
    PutWide(L"??", n);
    return;
  }
  PutWide(out, got);
}

bool EscapeComplete(const char* seq, int len) {
  if (len < 2) return false;
  if (seq[1] != '[') return true;  // ESC and one byte
  if (len < 3) return false;
  const auto last = static_cast<unsigned char>(seq[len - 1]);
  return last >= 0x40 && last <= 0x7E;
}

// The console knows the cursor sequences in their VT form only.
void PutEscape(const char* seq, int len) {
  const std::string_view s(seq, static_cast<std::size_t>(len));
  if (s == "\x1b[>5h") {
    PutAscii("\x1b[?25l", 6);
  } else if (s == "\x1b[>5l") {
    PutAscii("\x1b[?25h", 6);
  } else {
    PutAscii(seq, static_cast<std::size_t>(len));
  }
}

}  // namespace

void ConsoleOut(const char* bytes, std::size_t n) {
  if (gConsole.mode == Mode::kUnset) Setup();
  if (gConsole.mode == Mode::kBytes) {
    PutBytes(bytes, n);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const char c = bytes[i];
    if (gConsole.heldLen > 0) {
      gConsole.held[gConsole.heldLen++] = c;
      if (gConsole.held[0] == '\x1b') {
        if (EscapeComplete(gConsole.held, gConsole.heldLen) ||
            gConsole.heldLen == static_cast<int>(sizeof gConsole.held)) {
          PutEscape(gConsole.held, gConsole.heldLen);
          gConsole.heldLen = 0;
        }
        continue;
      }
      // A lead byte waited for its trail byte.
      gConsole.heldLen = 0;
      if (IsTwoByteChar(gConsole.held)) {
        PutCharacter(gConsole.held, 2);
        continue;
      }
      PutWide(L"?", 1);
      // The byte after a lone lead byte is taken on its own below.
    }
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x1B || IsLeadByte(b)) {
      gConsole.held[0] = c;
      gConsole.heldLen = 1;
    } else if (b < 0x80) {
      PutAscii(&c, 1);
    } else if (b >= 0xA1 && b <= 0xDF) {
      PutCharacter(&c, 1);
    } else {
      PutWide(L"?", 1);
    }
  }
}

void ConsoleFlush() {
  if (gConsole.used > 0) WriteAll(gConsole.out, gConsole.bytes, static_cast<std::size_t>(gConsole.used));
  gConsole.used = 0;
  const wchar_t* p = gConsole.wide;
  DWORD left = static_cast<DWORD>(gConsole.wideUsed);
  while (left > 0) {
    DWORD written = 0;
    if (!WriteConsoleW(gConsole.out, p, left, &written, nullptr) || written == 0) break;
    p += written;
    left -= written;
  }
  gConsole.wideUsed = 0;
}

}  // namespace tamsek::host
