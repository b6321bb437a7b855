// The program's console bytes cut into the pieces a host shows, for every
// host: an escape sequence whole, a Shift-JIS character whole (its two bytes
// may come in two writes), and a byte that is no character on its own.
#pragma once

#include <cstddef>

#include "text/two_byte_char.h"

namespace tamsek::host {

// An escape sequence or a lead byte whose rest has not come yet.
struct HeldPiece {
  int len = 0;
  char bytes[32]{};
};

enum class Piece { kAscii, kCharacter, kNoCharacter };

// Whether seq (which begins with ESC) is a whole escape sequence: ESC and
// one byte, or ESC '[' up to a final byte.
constexpr bool EscapeComplete(const char* seq, int len) {
  if (len < 2) return false;
  if (seq[1] != '[') return true;  // ESC and one byte
  if (len < 3) return false;
  const auto last = static_cast<unsigned char>(seq[len - 1]);
  return last >= 0x40 && last <= 0x7E;
}

// Adds c to the held escape sequence: true when the sequence is whole, or
// fills the room and goes as it is.
inline bool ExtendEscape(HeldPiece& held, char c) {
  held.bytes[held.len++] = c;
  return EscapeComplete(held.bytes, held.len) || held.len == static_cast<int>(sizeof held.bytes);
}

// Hands the pieces of bytes to sink: sink.Escape(seq, len) for each escape
// sequence, sink.Text(bytes, n, piece) for everything else. What is not whole
// at the end is held for the next call.
template <typename Sink>
void CutConsolePieces(HeldPiece& held, const char* bytes, std::size_t n, Sink& sink) {
  for (std::size_t i = 0; i < n; ++i) {
    const char c = bytes[i];
    if (held.len > 0) {
      if (held.bytes[0] == '\x1b') {
        if (ExtendEscape(held, c)) {
          sink.Escape(held.bytes, held.len);
          held.len = 0;
        }
        continue;
      }
      // A lead byte waited for its trail byte.
      held.bytes[1] = c;
      held.len = 0;
      if (IsTwoByteChar(held.bytes)) {
        sink.Text(held.bytes, 2, Piece::kCharacter);
        continue;
      }
      sink.Text(held.bytes, 1, Piece::kNoCharacter);
      // The byte after a lone lead byte is taken on its own below.
    }
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x1B || IsLeadByte(b)) {
      held.bytes[0] = c;
      held.len = 1;
    } else if (b < 0x80) {
      sink.Text(&c, 1, Piece::kAscii);
    } else if (b >= 0xA1 && b <= 0xDF) {
      sink.Text(&c, 1, Piece::kCharacter);  // a half-width kana
    } else {
      sink.Text(&c, 1, Piece::kNoCharacter);
    }
  }
}

}  // namespace tamsek::host
