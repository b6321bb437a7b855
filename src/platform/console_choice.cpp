/*
 * Reads one environment variable to settle the terminal's encoding, and turns Shift-JIS characters
 * into what a UTF-8 terminal can show. The choice and the warning each read the variable anew, so
 * nothing is kept between calls. Text goes into the caller's buffer without a terminator, and the
 * returned length tells where it ends.
 */
#include "platform/console_choice.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/ascii_case.h"
#include "text/cp932.h"

namespace tamsek::host {

namespace {

constexpr const char* kVariable = "TAMSEK_CONSOLE";

// `name` must be given in small letters, since only the value is folded: "UTF-8" matches "utf-8".
bool Names(const char* value, std::string_view name) {
  if (std::strlen(value) != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (LowerAscii(value[i]) != name[i]) return false;
  }
  return true;
}

}  // namespace

ConsoleChoice ChosenConsole() {
  const char* value = std::getenv(kVariable);
  if (value == nullptr || *value == '\0') return ConsoleChoice::kLocale;
  for (std::string_view utf8 : {"utf-8", "utf8"}) {
    if (Names(value, utf8)) return ConsoleChoice::kUtf8;
  }
  for (std::string_view sjis : {"shift_jis", "shift-jis", "sjis", "cp932"}) {
    if (Names(value, sjis)) return ConsoleChoice::kShiftJis;
  }
  return ConsoleChoice::kUnknown;
}

std::size_t UnknownConsoleWarning(char* out, std::size_t room) {
  const char* value = std::getenv(kVariable);
  std::size_t n = 0;
  const auto put = [&](char c) {
    if (n + 1 < room) out[n++] = c;
  };
  for (const char* p = "tamsek: TAMSEK_CONSOLE='"; *p != '\0'; ++p) put(*p);
  // The limit counts the 24 bytes before the value too, so at most 40 bytes of it are shown.
  for (const char* p = value != nullptr ? value : ""; *p != '\0' && n < 64; ++p) {
    const auto b = static_cast<unsigned char>(*p);
    put(b < 0x20 || b >= 0x7F ? '?' : *p);
  }
  for (const char* p = "' is neither utf-8 nor shift_jis; the locale decides\n"; *p != '\0'; ++p) put(*p);
  // A line cut short by the room still ends in a newline, at the cost of its last byte.
  if (n > 0 && out[n - 1] != '\n') out[n - 1] = '\n';
  return n;
}

int Utf8ConsoleCharacter(const char* ch, std::size_t n, char* out) {
  int length;
  const char32_t c = Cp932ToUnicode(ch, n, &length);
  if (c == kNoCharacter) {
    std::memset(out, '?', n);
    return static_cast<int>(n);
  }
  int used = PutUtf8(c, out);
  if (n == 2 && ShownOneColumnWide(static_cast<unsigned char>(ch[0]), static_cast<unsigned char>(ch[1]))) {
    out[used++] = ' ';
  }
  return used;
}

}  // namespace tamsek::host
