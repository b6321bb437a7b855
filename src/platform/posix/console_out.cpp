// The console on the host: the program's Shift-JIS bytes go out unchanged
// where the locale is Shift-JIS or plain ASCII (the C locale), and converted
// elsewhere; TAMSEK_CONSOLE, when set, says which of UTF-8 and Shift-JIS
// the terminal takes, whatever the locale. In UTF-8 a two-byte character that the terminal shows one
// column wide gets a space after it, so rows keep the columns the program
// counted. On a terminal the cursor sequences are also given in VT form.
#include "platform/posix/console_out.h"

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/colourless.h"
#include "platform/console_choice.h"
#include "platform/console_pieces.h"
#include "platform/host.h"
#include "platform/posix/write_all.h"
#include "text/two_byte_char.h"

namespace tamsek::host {

namespace {

enum class Mode { kUnset, kRaw, kUtf8, kOther };

// All zero bytes at start-up, so that no constructor touches its pages
// before the first output; toLocale is set by Setup before any use.
struct Console {
  Mode mode = Mode::kUnset;
  bool terminal = false;
  bool lost = false;  // the reader of the pipe has gone
  bool noColor = false;
  bool dropped = false;    // the window is too small for the screen
  int fd = STDOUT_FILENO;  // the standard error when a page has the output
  iconv_t toLocale = nullptr;
  int used = 0;
  char buffer[1 << 16]{};
  HeldPiece held;
};

Console gConsole;

bool CodesetIs(const char* codeset, std::string_view name) {
  if (std::strlen(codeset) != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (UpperAscii(codeset[i]) != name[i]) return false;
  }
  return true;
}

// The locale LC_CTYPE takes from the environment, as setlocale looks for it.
const char* CtypeLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

// Whether the locale's name says UTF-8 ("C.UTF-8", "ja_JP.utf8@x"): then
// the built-in tables serve and the locale need not be loaded at all.
bool NamesUtf8(const char* name) {
  const char* dot = std::strchr(name, '.');
  if (dot == nullptr) return false;
  char codeset[16];
  std::size_t n = 0;
  for (const char* p = dot + 1; *p != '\0' && *p != '@' && n + 1 < sizeof codeset; ++p) codeset[n++] = *p;
  codeset[n] = '\0';
  return CodesetIs(codeset, "UTF-8") || CodesetIs(codeset, "UTF8");
}

void Setup() {
  gConsole.terminal = isatty(gConsole.fd) != 0;
  gConsole.noColor = std::getenv("NO_COLOR") != nullptr;
  switch (ChosenConsole()) {
    case ConsoleChoice::kUtf8:
      gConsole.mode = Mode::kUtf8;
      return;
    case ConsoleChoice::kShiftJis:
      gConsole.mode = Mode::kRaw;
      return;
    default:
      break;
  }
  // The C locale passes bytes as they are; loading it would only cost the
  // start-up of a conversion.
  const char* name = CtypeLocaleName();
  if (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) {
    gConsole.mode = Mode::kRaw;
    return;
  }
  if (NamesUtf8(name)) {
    gConsole.mode = Mode::kUtf8;
    return;
  }
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  gConsole.mode = Mode::kOther;
  for (std::string_view raw :
       {"ANSI_X3.4-1968", "ASCII", "US-ASCII", "SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS932"}) {
    if (CodesetIs(codeset, raw)) gConsole.mode = Mode::kRaw;
  }
  if (gConsole.mode == Mode::kOther && (CodesetIs(codeset, "UTF-8") || CodesetIs(codeset, "UTF8"))) {
    gConsole.mode = Mode::kUtf8;
  }
  if (gConsole.mode == Mode::kOther) {
    gConsole.toLocale = iconv_open(codeset, "CP932");
    if (gConsole.toLocale == reinterpret_cast<iconv_t>(-1)) gConsole.mode = Mode::kRaw;
  }
}

void WriteOut(const char* bytes, std::size_t n) {
  if (gConsole.lost) return;
  if (!WriteAll(gConsole.fd, bytes, n) && errno == EPIPE) gConsole.lost = true;
}

void Put(const char* bytes, std::size_t n) {
  if (gConsole.used + n > sizeof gConsole.buffer) ConsoleFlush();
  if (n > sizeof gConsole.buffer) {
    WriteOut(bytes, n);  // larger than the buffer: straight out
    return;
  }
  std::memcpy(gConsole.buffer + gConsole.used, bytes, n);
  gConsole.used += static_cast<int>(n);
}

// One Shift-JIS character (one or two bytes) in the locale's encoding.
void PutCharacter(const char* ch, std::size_t n) {
  if (gConsole.mode == Mode::kUtf8) {
    char utf8[8];
    Put(utf8, static_cast<std::size_t>(Utf8ConsoleCharacter(ch, n, utf8)));
    return;
  }
  char out[16];
  char* src = const_cast<char*>(ch);
  std::size_t srcLeft = n;
  char* dst = out;
  std::size_t dstLeft = sizeof out;
  iconv(gConsole.toLocale, nullptr, nullptr, nullptr, nullptr);
  if (iconv(gConsole.toLocale, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
    Put("??", n);  // keeps the columns of a character the locale lacks
    return;
  }
  Put(out, sizeof out - dstLeft);
}

void PutEscape(const char* seq, int len) {
  if (gConsole.noColor) {
    const std::string_view plain = Colourless(std::string_view(seq, static_cast<std::size_t>(len)));
    if (!plain.empty()) {
      Put(plain.data(), plain.size());
      return;
    }
  }
  Put(seq, static_cast<std::size_t>(len));
  if (!gConsole.terminal) return;
  const std::string_view s(seq, static_cast<std::size_t>(len));
  if (s == "\x1b[>5h") Put("\x1b[?25l", 6);
  if (s == "\x1b[>5l") Put("\x1b[?25h", 6);
}

// In raw mode every byte goes out as it is; else a character in the
// locale's encoding and a byte that is none as '?'.
struct Shown {
  void Escape(const char* seq, int len) { PutEscape(seq, len); }
  void Text(const char* bytes, int n, Piece piece) {
    if (piece == Piece::kAscii || gConsole.mode == Mode::kRaw) {
      Put(bytes, static_cast<std::size_t>(n));
    } else if (piece == Piece::kCharacter) {
      PutCharacter(bytes, static_cast<std::size_t>(n));
    } else {
      Put("?", 1);
    }
  }
};

}  // namespace

void ConsoleOut(const char* bytes, std::size_t n) {
  if (gConsole.mode == Mode::kUnset) Setup();
  if (gConsole.dropped) return;
  if (gConsole.mode == Mode::kRaw && !gConsole.terminal && !gConsole.noColor) {
    Put(bytes, n);
    return;
  }
  Shown shown;
  CutConsolePieces(gConsole.held, bytes, n, shown);
}

void ConsoleFlush() {
  WriteOut(gConsole.buffer, static_cast<std::size_t>(gConsole.used));
  gConsole.used = 0;
}

bool ConsoleLost() { return gConsole.lost; }

void DropScreenOutput(bool drop) { gConsole.dropped = drop; }

std::size_t ConsoleForm(const char* bytes, std::size_t n, char* out, std::size_t room) {
  ConsoleFlush();
  const bool dropped = gConsole.dropped;
  gConsole.dropped = false;
  ConsoleOut(bytes, n);
  gConsole.dropped = dropped;
  const std::size_t used = static_cast<std::size_t>(gConsole.used);
  gConsole.used = 0;
  if (used > room) return 0;
  std::memcpy(out, gConsole.buffer, used);
  return used;
}

void StartConsole(bool toError) {
  gConsole.fd = toError ? STDERR_FILENO : STDOUT_FILENO;
  Setup();
  if (ChosenConsole() == ConsoleChoice::kUnknown) {
    char line[160];
    ErrorRaw(line, UnknownConsoleWarning(line, sizeof line));
  }
}

// Through the console's conversion, into the standard error. No escape
// sequence is in such a line, so nothing is held back at its end.
void ErrorOut(const char* bytes, std::size_t n) {
  if (gConsole.mode == Mode::kUnset) Setup();
  ConsoleFlush();
  const int fd = gConsole.fd;
  const bool terminal = gConsole.terminal;
  const bool lost = gConsole.lost;
  const bool dropped = gConsole.dropped;
  gConsole.fd = STDERR_FILENO;
  gConsole.terminal = false;
  gConsole.lost = false;
  gConsole.dropped = false;
  ConsoleOut(bytes, n);
  if (gConsole.held.len > 0) {
    Put(gConsole.held.bytes, static_cast<std::size_t>(gConsole.held.len));
    gConsole.held.len = 0;
  }
  ConsoleFlush();
  gConsole.fd = fd;
  gConsole.terminal = terminal;
  gConsole.lost = lost;
  gConsole.dropped = dropped;
}

void ErrorRaw(const char* bytes, std::size_t n) { WriteAll(STDERR_FILENO, bytes, n); }

}  // namespace tamsek::host
