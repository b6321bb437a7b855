#include "platform/console_pieces.h"

#include <gtest/gtest.h>

#include <string>

namespace tamsek::host {
namespace {

// Each piece as a tag and its bytes: E escape, A ASCII, C character, N no character.
struct Pieces {
  std::string seen;
  void Escape(const char* seq, int len) {
    seen += "E[" + std::string(seq + 1, static_cast<std::size_t>(len - 1)) + "]";
  }
  void Text(const char* bytes, int n, Piece piece) {
    const char tag = piece == Piece::kAscii ? 'A' : piece == Piece::kCharacter ? 'C' : 'N';
    seen += tag + std::string("[") + std::string(bytes, static_cast<std::size_t>(n)) + "]";
  }
};

std::string Cut(const std::string& bytes, std::size_t at) {
  HeldPiece held;
  Pieces pieces;
  CutConsolePieces(held, bytes.data(), at, pieces);
  CutConsolePieces(held, bytes.data() + at, bytes.size() - at, pieces);
  return pieces.seen;
}

TEST(ConsolePieces, WholePiecesWhereverTheWritesAreCut) {
  struct Case {
    std::string bytes;
    std::string pieces;
  };
  const Case cases[] = {
      {"ab", "A[a]A[b]"},
      {"\x82\xa0", "C[\x82\xa0]"},                // a two-byte character
      {"\xb1", "C[\xb1]"},                        // a half-width kana
      {"\x80\xa0\xfd", "N[\x80]N[\xa0]N[\xfd]"},  // bytes that are no character
      {"\x82 ", "N[\x82]A[ ]"},                   // a lead byte without its trail
      {"\x82\x1b[0m", "N[\x82]E[[0m]"},           // ... and an escape after it
      {"\x1b[1;33mx", "E[[1;33m]A[x]"},
      {"\x1b"
       "7x",
       "E[7]A[x]"},  // ESC and one byte
      {"\x1b[>5h\x88\x9f", "E[[>5h]C[\x88\x9f]"},
  };
  for (const Case& c : cases) {
    for (std::size_t at = 0; at <= c.bytes.size(); ++at) {
      EXPECT_EQ(Cut(c.bytes, at), c.pieces) << "cut at " << at;
    }
  }
}

TEST(ConsolePieces, AnEscapeLongerThanTheRoomGoesAsItIs) {
  const std::string endless = "\x1b[" + std::string(40, '1');
  HeldPiece held;
  Pieces pieces;
  CutConsolePieces(held, endless.data(), endless.size(), pieces);
  // The room's worth as one piece; the rest is plain text.
  std::string expected = "E[[" + std::string(sizeof held.bytes - 2, '1') + "]";
  for (std::size_t i = sizeof held.bytes; i < endless.size(); ++i) expected += "A[1]";
  EXPECT_EQ(pieces.seen, expected);
}

}  // namespace
}  // namespace tamsek::host
