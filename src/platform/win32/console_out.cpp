// The console on Windows. On a console window the program's Shift-JIS goes
// out as UTF-16 through WriteConsoleW, so it shows right whatever code page
// the console has, and escape sequences are the console's own virtual
// terminal sequences. A console that takes the mode but does not act on
// the sequences (older Windows, Wine) gets the few the program writes as
// console calls instead. Redirected, the bytes go out as they are, or in
// UTF-8 with TAMSEK_CONSOLE=utf-8.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "platform/colourless.h"
#include "platform/console_choice.h"
#include "platform/console_pieces.h"
#include "platform/host.h"
#include "platform/win32/console_call.h"
#include "platform/win32/console_modes.h"
#include "platform/win32/console_screen.h"
#include "platform/win32/write_all.h"
#include "text/two_byte_char.h"

namespace tamsek::host {

namespace {

enum class Mode { kUnset, kBytes, kConsole };
enum class Look { kSequences, kCalls };

struct Console {
  Mode mode = Mode::kUnset;
  Look look = Look::kSequences;
  bool noColor = false;
  bool dropped = false;             // the window is too small for the screen
  bool utf8 = false;                // redirected bytes as UTF-8 (TAMSEK_CONSOLE)
  DWORD which = STD_OUTPUT_HANDLE;  // the standard error when a page has the output
  HANDLE out = nullptr;
  WORD plain = 0;  // the attributes the console had: what "\x1b[0m" gives back
  WORD attributes = 0;
  bool fullScreen = false;
  int used = 0;
  char bytes[1 << 16];
  int wideUsed = 0;
  wchar_t wide[1 << 14];
  HeldPiece held;
};

Console gConsole;

// A sequence the console acts on moves no cursor; one it prints moves it.
// What a console printed is blanked again.
bool ActsOnSequences(HANDLE out) {
  CONSOLE_SCREEN_BUFFER_INFO before;
  CONSOLE_SCREEN_BUFFER_INFO after;
  DWORD written = 0;
  if (!GetConsoleScreenBufferInfo(out, &before)) return true;
  WriteConsoleW(out, L"\x1b[0m", 4, &written, nullptr);
  if (!GetConsoleScreenBufferInfo(out, &after)) return true;
  if (after.dwCursorPosition.X == before.dwCursorPosition.X && after.dwCursorPosition.Y == before.dwCursorPosition.Y) {
    return true;
  }
  SetConsoleCursorPosition(out, before.dwCursorPosition);
  WriteConsoleW(out, L"    ", 4, &written, nullptr);
  SetConsoleCursorPosition(out, before.dwCursorPosition);
  return false;
}

void Setup() {
  gConsole.noColor = std::getenv("NO_COLOR") != nullptr;
  gConsole.utf8 = ChosenConsole() == ConsoleChoice::kUtf8;
  gConsole.out = GetStdHandle(gConsole.which);
  gConsole.mode = TakeConsoleOutput(gConsole.which) ? Mode::kConsole : Mode::kBytes;
  if (gConsole.mode != Mode::kConsole) return;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(gConsole.out, &info)) gConsole.plain = info.wAttributes;
  gConsole.attributes = gConsole.plain;
  gConsole.look = ActsOnSequences(gConsole.out) ? Look::kSequences : Look::kCalls;
}

void FlushWide() {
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

// Where a console shows a character in one column that DOS showed in two
// (arrows, dots, Greek: East Asian "ambiguous" widths), a space after it
// keeps the columns the program counted. Ideographs, kana and full-width
// forms are two columns everywhere; for the others the console is asked
// once, by how far it moves the cursor.
bool SurelyWide(wchar_t c) {
  return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF01 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
}

// Two bits a character: 0 not yet seen, 1 one column, 2 two columns.
unsigned char gWidths[65536 / 4];

int KnownWidth(wchar_t c) { return gWidths[c / 4] >> (c % 4 * 2) & 3; }
void KeepWidth(wchar_t c, int w) { gWidths[c / 4] = static_cast<unsigned char>(gWidths[c / 4] | w << (c % 4 * 2)); }

void PutTwoColumns(wchar_t c) {
  PutWide(&c, 1);
  if (SurelyWide(c)) return;
  int w = KnownWidth(c);
  if (w == 0) {
    CONSOLE_SCREEN_BUFFER_INFO before;
    CONSOLE_SCREEN_BUFFER_INFO after;
    gConsole.wideUsed -= 1;
    FlushWide();
    const bool asked = GetConsoleScreenBufferInfo(gConsole.out, &before);
    PutWide(&c, 1);
    FlushWide();
    // At the end of a row the cursor wraps: no answer there.
    if (!asked || !GetConsoleScreenBufferInfo(gConsole.out, &after) ||
        after.dwCursorPosition.Y != before.dwCursorPosition.Y) {
      return;
    }
    w = after.dwCursorPosition.X - before.dwCursorPosition.X == 1 ? 1 : 2;
    KeepWidth(c, w);
  }
  if (w == 1) PutWide(L" ", 1);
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
  if (n == 2 && got == 1) {
    PutTwoColumns(out[0]);
    return;
  }
  PutWide(out, got);
}

void ShowCursor(bool shown) {
  CONSOLE_CURSOR_INFO cursor;
  if (!GetConsoleCursorInfo(gConsole.out, &cursor)) return;
  cursor.bVisible = shown ? TRUE : FALSE;
  SetConsoleCursorInfo(gConsole.out, &cursor);
}

// A sequence as console calls. Rows and columns count from the top left of
// the window, as a terminal counts them.
void Call(std::string_view s) {
  FlushWide();
  const ConsoleCall call = TranslateSequence(s, gConsole.attributes, gConsole.plain);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (call.kind == ConsoleCall::Kind::kNone || !GetConsoleScreenBufferInfo(gConsole.out, &info)) return;
  const SMALL_RECT& window = info.srWindow;
  switch (call.kind) {
    case ConsoleCall::Kind::kPosition: {
      COORD at;
      at.X = static_cast<SHORT>(window.Left + std::min(call.column, window.Right - window.Left));
      at.Y = static_cast<SHORT>(window.Top + std::min(call.row, window.Bottom - window.Top));
      SetConsoleCursorPosition(gConsole.out, at);
      break;
    }
    case ConsoleCall::Kind::kClear: {
      const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(window.Bottom - window.Top + 1);
      const COORD top = {0, window.Top};
      DWORD done = 0;
      FillConsoleOutputCharacterW(gConsole.out, L' ', cells, top, &done);
      FillConsoleOutputAttribute(gConsole.out, gConsole.attributes, cells, top, &done);
      break;
    }
    case ConsoleCall::Kind::kAttributes:
      gConsole.attributes = call.attributes;
      SetConsoleTextAttribute(gConsole.out, call.attributes);
      break;
    case ConsoleCall::Kind::kCursor:
      ShowCursor(call.shown);
      break;
    case ConsoleCall::Kind::kNone:
      break;
  }
}

// The console knows the cursor sequences in their VT form only.
void PutEscape(const char* seq, int len) {
  std::string_view s(seq, static_cast<std::size_t>(len));
  if (gConsole.noColor && !Colourless(s).empty()) s = Colourless(s);
  if (gConsole.look == Look::kCalls) {
    if (s.size() >= 3 && s[1] == '[') Call(s);
    return;
  }
  if (s == "\x1b[>5h") {
    PutAscii("\x1b[?25l", 6);
  } else if (s == "\x1b[>5l") {
    PutAscii("\x1b[?25h", 6);
  } else {
    PutAscii(s.data(), s.size());
  }
}

// Redirected under NO_COLOR: the bytes as they are but for the colours
// (an ESC is never the second byte of a two-byte character).
void PutBytesColourless(const char* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const char c = bytes[i];
    if (gConsole.held.len == 0) {
      if (c == '\x1b') {
        gConsole.held.bytes[gConsole.held.len++] = c;
      } else {
        PutBytes(&c, 1);
      }
      continue;
    }
    if (ExtendEscape(gConsole.held, c)) {
      const std::string_view seq(gConsole.held.bytes, static_cast<std::size_t>(gConsole.held.len));
      const std::string_view plain = Colourless(seq);
      PutBytes(plain.empty() ? seq.data() : plain.data(), plain.empty() ? seq.size() : plain.size());
      gConsole.held.len = 0;
    }
  }
}

// A character as UTF-16, a byte that is none as '?'.
struct Shown {
  void Escape(const char* seq, int len) { PutEscape(seq, len); }
  void Text(const char* bytes, int n, Piece piece) {
    if (piece == Piece::kAscii) {
      PutAscii(bytes, static_cast<std::size_t>(n));
    } else if (piece == Piece::kCharacter) {
      PutCharacter(bytes, n);
    } else {
      PutWide(L"?", 1);
    }
  }
};

// Redirected with TAMSEK_CONSOLE=utf-8, for a UTF-8 terminal that reads
// the pipe (ssh, mintty): each character in UTF-8, a byte that is none as
// '?', the sequences as they are.
struct ShownUtf8 {
  void Escape(const char* seq, int len) {
    std::string_view s(seq, static_cast<std::size_t>(len));
    if (gConsole.noColor && !Colourless(s).empty()) s = Colourless(s);
    PutBytes(s.data(), s.size());
  }
  void Text(const char* bytes, int n, Piece piece) {
    if (piece == Piece::kAscii) {
      PutBytes(bytes, static_cast<std::size_t>(n));
    } else if (piece == Piece::kCharacter) {
      char utf8[8];
      PutBytes(utf8, static_cast<std::size_t>(Utf8ConsoleCharacter(bytes, static_cast<std::size_t>(n), utf8)));
    } else {
      PutBytes("?", 1);
    }
  }
};

}  // namespace

void ConsoleOut(const char* bytes, std::size_t n) {
  if (gConsole.mode == Mode::kUnset) Setup();
  if (gConsole.dropped) return;
  if (gConsole.mode == Mode::kBytes && gConsole.utf8) {
    ShownUtf8 shown;
    CutConsolePieces(gConsole.held, bytes, n, shown);
    return;
  }
  if (gConsole.mode == Mode::kBytes) {
    if (gConsole.noColor) {
      PutBytesColourless(bytes, n);
    } else {
      PutBytes(bytes, n);
    }
    return;
  }
  Shown shown;
  CutConsolePieces(gConsole.held, bytes, n, shown);
}

void StartConsole(bool toError) {
  ConsoleFlush();
  gConsole.which = toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
  Setup();
  if (ChosenConsole() == ConsoleChoice::kUnknown) {
    char line[160];
    ErrorRaw(line, UnknownConsoleWarning(line, sizeof line));
  }
}

// Through the console's conversion, into the standard error. No escape
// sequence is in such a line, so none needs the console's modes.
void ErrorOut(const char* bytes, std::size_t n) {
  if (gConsole.mode == Mode::kUnset) Setup();
  ConsoleFlush();
  const HANDLE out = gConsole.out;
  const Mode mode = gConsole.mode;
  const bool dropped = gConsole.dropped;
  gConsole.dropped = false;
  gConsole.out = GetStdHandle(STD_ERROR_HANDLE);
  DWORD consoleMode = 0;
  gConsole.mode = GetConsoleMode(gConsole.out, &consoleMode) ? Mode::kConsole : Mode::kBytes;
  ConsoleOut(bytes, n);
  if (gConsole.held.len > 0) {
    PutBytes(gConsole.held.bytes, static_cast<std::size_t>(gConsole.held.len));
    gConsole.held.len = 0;
  }
  ConsoleFlush();
  gConsole.out = out;
  gConsole.mode = mode;
  gConsole.dropped = dropped;
}

void ErrorRaw(const char* bytes, std::size_t n) { WriteAll(GetStdHandle(STD_ERROR_HANDLE), bytes, n); }

void ConsoleFlush() {
  if (gConsole.used > 0) WriteAll(gConsole.out, gConsole.bytes, static_cast<std::size_t>(gConsole.used));
  gConsole.used = 0;
  FlushWide();
}

void DropScreenOutput(bool drop) { gConsole.dropped = drop; }

void EnterFullScreen() {
  if (gConsole.mode == Mode::kUnset) Setup();
  ConsoleFlush();
  if (gConsole.mode != Mode::kConsole) return;
  gConsole.fullScreen = true;
  if (gConsole.look == Look::kSequences) PutAscii("\x1b[?1049h", 8);
  ConsoleFlush();
}

void LeaveFullScreen() {
  gConsole.dropped = false;
  ConsoleFlush();
  if (gConsole.mode != Mode::kConsole) return;
  if (gConsole.look == Look::kSequences) {
    if (gConsole.fullScreen) PutAscii("\x1b[?1049l", 8);
    PutAscii("\x1b[0m\x1b[?25h", 10);
  } else {
    gConsole.attributes = gConsole.plain;
    SetConsoleTextAttribute(gConsole.out, gConsole.plain);
    ShowCursor(true);
  }
  gConsole.fullScreen = false;
  ConsoleFlush();
}

void ResetConsoleLook() {
  if (gConsole.mode != Mode::kConsole) return;
  if (gConsole.look == Look::kSequences) {
    static constexpr wchar_t kLeave[] = L"\x1b[?1049l\x1b[0m\x1b[?25h";
    static constexpr wchar_t kPlain[] = L"\x1b[0m\x1b[?25h";
    const wchar_t* text = gConsole.fullScreen ? kLeave : kPlain;
    DWORD written = 0;
    WriteConsoleW(gConsole.out, text, static_cast<DWORD>(std::wcslen(text)), &written, nullptr);
  } else {
    SetConsoleTextAttribute(gConsole.out, gConsole.plain);
    CONSOLE_CURSOR_INFO cursor;
    if (GetConsoleCursorInfo(gConsole.out, &cursor)) {
      cursor.bVisible = TRUE;
      SetConsoleCursorInfo(gConsole.out, &cursor);
    }
  }
  gConsole.fullScreen = false;
}

}  // namespace tamsek::host
