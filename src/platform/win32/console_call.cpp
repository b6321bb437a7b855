#include "platform/win32/console_call.h"

namespace tamsek::host {

namespace {

// The numbers of a control sequence (ESC '[', an optional '>' or '?', the
// numbers, the final byte); missing ones are 0.
struct Sequence {
  char marker = '\0';
  char final = '\0';
  int count = 0;
  int numbers[8] = {};
};

Sequence Parse(std::string_view s) {
  Sequence q;
  std::size_t i = 2;
  if (i < s.size() && (s[i] == '>' || s[i] == '?')) q.marker = s[i++];
  q.count = 1;
  for (; i + 1 < s.size(); ++i) {
    if (s[i] == ';') {
      if (q.count < 8) ++q.count;
    } else if (s[i] >= '0' && s[i] <= '9' && q.numbers[q.count - 1] < 1000) {
      q.numbers[q.count - 1] = q.numbers[q.count - 1] * 10 + (s[i] - '0');
    }
  }
  q.final = s.empty() ? '\0' : s.back();
  return q;
}

// Colours as the console numbers them: red 4, green 2, blue 1; bright 8.
constexpr std::uint16_t kIntensity = 0x08;

std::uint16_t Colour(int ansi) {
  const int c = ansi % 10;
  return static_cast<std::uint16_t>(((c & 1) ? 4 : 0) | (c & 2) | ((c & 4) ? 1 : 0));
}

std::uint16_t Graphics(const Sequence& q, std::uint16_t a, std::uint16_t plain) {
  for (int k = 0; k < q.count; ++k) {
    const int n = q.numbers[k];
    if (n == 0) {
      a = plain;
    } else if (n == 1) {
      a |= kIntensity;
    } else if (n == 7) {
      // Reverse video (NO_COLOR's bars): foreground and background change places.
      a = static_cast<std::uint16_t>((a & ~0xFF) | (a & 0x0F) << 4 | (a & 0xF0) >> 4);
    } else if (n >= 30 && n <= 37) {
      a = static_cast<std::uint16_t>((a & ~0x07) | Colour(n));
    } else if (n >= 40 && n <= 47) {
      a = static_cast<std::uint16_t>((a & ~0x70) | Colour(n) << 4);
    }
  }
  return a;
}

}  // namespace

ConsoleCall TranslateSequence(std::string_view s, std::uint16_t current, std::uint16_t plain) {
  ConsoleCall call;
  if (s.size() < 3 || s[0] != '\x1b' || s[1] != '[') return call;
  const Sequence q = Parse(s);
  if (q.marker == '\0' && (q.final == 'H' || q.final == 'f')) {
    call.kind = ConsoleCall::Kind::kPosition;
    call.row = q.numbers[0] > 0 ? q.numbers[0] - 1 : 0;
    call.column = q.count > 1 && q.numbers[1] > 0 ? q.numbers[1] - 1 : 0;
  } else if (q.marker == '\0' && q.final == 'J' && q.numbers[0] == 2) {
    call.kind = ConsoleCall::Kind::kClear;
  } else if (q.marker == '\0' && q.final == 'm') {
    call.kind = ConsoleCall::Kind::kAttributes;
    call.attributes = Graphics(q, current, plain);
  } else if ((q.final == 'h' || q.final == 'l') &&
             ((q.marker == '>' && q.numbers[0] == 5) || (q.marker == '?' && q.numbers[0] == 25))) {
    // "\x1b[>5h" hides the cursor, "\x1b[?25h" shows it.
    call.kind = ConsoleCall::Kind::kCursor;
    call.shown = (q.final == 'h') == (q.marker == '?');
  }
  // Anything else (the alternate screen among them) such a console lacks.
  return call;
}

}  // namespace tamsek::host
