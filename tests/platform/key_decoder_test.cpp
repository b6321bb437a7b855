// POSIX only: tests the POSIX adapter.

#include "platform/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace tamsek::host {
namespace {

// The key bytes for what a terminal sent, with a pause (nothing more coming)
// at the end.
std::string Decode(const std::string& sent) {
  KeyDecoder decoder;
  std::string keys;
  unsigned char out[kMaxKeyBytes];
  for (char c : sent) {
    const int n = FeedKeyByte(decoder, static_cast<unsigned char>(c), out);
    keys.append(reinterpret_cast<const char*>(out), static_cast<std::size_t>(n));
  }
  // An ESC gives nothing when it is fed, because it may begin a sequence; only the next byte or
  // this pause tells that it stood alone. So "\x1b" yields its byte here, while the unfinished
  // "\x1b[" yields nothing.
  const int n = EndOfPause(decoder, out);
  keys.append(reinterpret_cast<const char*>(out), static_cast<std::size_t>(n));
  return keys;
}

// The 0 is built by count, since a literal "\0" would convert to an empty string.
std::string Scan(char code) { return std::string(1, '\0') + code; }

TEST(KeyDecoder, TerminalSequencesBecomeDosKeys) {
  struct Case {
    const char* sent;
    std::string keys;
  };
  const Case cases[] = {
      {"\x1b[A", Scan(0x48)},    {"\x1b[B", Scan(0x50)},  {"\x1b[C", Scan(0x4D)},  {"\x1b[D", Scan(0x4B)},
      {"\x1bOA", Scan(0x48)},    {"\x1bOB", Scan(0x50)},  {"\x1bOC", Scan(0x4D)},  {"\x1bOD", Scan(0x4B)},
      {"\x1b[H", Scan(0x47)},    {"\x1bOH", Scan(0x47)},  {"\x1b[1~", Scan(0x47)}, {"\x1b[7~", Scan(0x47)},
      {"\x1b[F", Scan(0x4F)},    {"\x1bOF", Scan(0x4F)},  {"\x1b[4~", Scan(0x4F)}, {"\x1b[8~", Scan(0x4F)},
      {"\x1b[5~", Scan(0x49)},   {"\x1b[6~", Scan(0x51)}, {"\x1b[2~", Scan(0x52)}, {"\x1b[3~", Scan(0x53)},
      {"\x1b[1;5A", Scan(0x48)},  // with a modifier
      {"\x1b[6;2~", Scan(0x51)},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.sent), c.keys) << &c.sent[1];
}

TEST(KeyDecoder, PlainKeysAndTheLoneEsc) {
  EXPECT_EQ(Decode("a"), "a");
  EXPECT_EQ(Decode("\r"), "\r");
  EXPECT_EQ(Decode("\x0a\x0b"), "\x0a\x0b");
  EXPECT_EQ(Decode("qQ"), "qQ");
  EXPECT_EQ(Decode("\x1b"), "\x1b") << "nothing followed";
  EXPECT_EQ(Decode("\x1b\x1b"), "\x1b\x1b");
  // The first ESC is a key of its own and the second begins the arrow; the length 3 keeps the 0
  // inside the literal.
  EXPECT_EQ(Decode("\x1b\x1b[B"), std::string("\x1b\0\x50", 3));
  EXPECT_EQ(Decode(std::string(1, '\0')), Scan(0x03)) << "Ctrl+@ as DOS gives it, not a lone 0";
  EXPECT_EQ(Decode("\x1b[AP\x1bOBq"), Scan(0x48) + "P" + Scan(0x50) + "q");
  // Backspace as DOS gives it, whether the terminal sends DEL or Ctrl+H.
  EXPECT_EQ(Decode("\x7f"), "\x08");
  EXPECT_EQ(Decode("\x08"), "\x08");
  EXPECT_EQ(Decode("\x1b\x7f"), "") << "Alt+Backspace means nothing";
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  const char* swallowed[] = {
      "\x1b[15~",       // F5
      "\x1b[[A",        // Linux console F1
      "\x1bOP",         // F1
      "\x1b[<0;10;5M",  // a mouse report
      "\x1b[?1;2c",     // a terminal's answer
      "\x1b[200~",      // bracketed paste start
      "\x1b[Z",         // Shift+Tab
      "\x1bx",          // Alt+x
      "\x1b[",          // cut off by the pause
      "\x1b[12;",       //
  };
  for (const char* s : swallowed) EXPECT_EQ(Decode(s), "") << &s[1];
  EXPECT_EQ(Decode("\x1b[15~q"), "q") << "the key after an unknown sequence";
  // The overlong sequence must still be followed to its '~', or its tail would come out as typed
  // keys.
  EXPECT_EQ(Decode("\x1b[" + std::string(40, '1') + "~P"), "P") << "too long to hold";
  EXPECT_EQ(Decode("\x1b[1\r"), "\r") << "a control byte cuts a sequence";
  EXPECT_EQ(Decode("\x1b[1\x1b[B"), Scan(0x50)) << "so does a new ESC";
}

}  // namespace
}  // namespace tamsek::host
