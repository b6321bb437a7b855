#include "platform/text_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace tamsek::host {
namespace {

// A file whose reads give at most `chunk` bytes each.
struct FakeFile {
  std::string bytes;
  std::size_t at = 0;
  int chunk = 0;
};

FakeFile gFile;

int ReadFake(int, unsigned char* into, int want) {
  const int n = std::min({want, gFile.chunk, static_cast<int>(gFile.bytes.size() - gFile.at)});
  std::memcpy(into, gFile.bytes.data() + gFile.at, static_cast<std::size_t>(n));
  gFile.at += static_cast<std::size_t>(n);
  return n;
}

// The whole text, asked for `ask` bytes at a time.
std::string ReadAll(const std::string& bytes, int chunk, int ask) {
  gFile = FakeFile{bytes, 0, chunk};
  static TextInput input;
  input = TextInput{};
  std::string text;
  char part[64];
  for (;;) {
    const int n = ReadTextMode(input, 0, ReadFake, part, ask);
    text.append(part, static_cast<std::size_t>(n));
    if (n < ask) return text;
  }
}

TEST(TextMode, ReadDropsEveryCrAndEndsAtTheFirstEofByte) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const std::string longLine(40, 'a');
  const Case cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"\r\r\r", ""},
      {"a\rb", "ab"},  // a lone CR goes too
      {"ab\x1a"
       "cd\r\n",
       "ab"},
      {"\x1a", ""},
      {longLine + "\r\n" + longLine + "\r\n", longLine + "\n" + longLine + "\n"},
      {longLine + "\r\x1a" + longLine, longLine},
  };
  // Every way the reads and the asks can cut the text, CRs at their edges.
  for (const Case& c : cases) {
    for (int chunk : {1, 2, 3, 16, 17, 1000}) {
      for (int ask : {1, 5, 16, 33, 64}) {
        EXPECT_EQ(ReadAll(c.bytes, chunk, ask), c.text) << "chunk " << chunk << " ask " << ask;
      }
    }
  }
}

// A file of known size read with one ask of `ask` bytes and then asks
// until the end: how many reads that took, and the most asked of one.
struct SizedRead {
  std::string text;
  int reads = 0;
  int mostAsked = 0;
};
int gReads = 0;
int gMostAsked = 0;
int ReadCounted(int handle, unsigned char* into, int want) {
  ++gReads;
  gMostAsked = std::max(gMostAsked, want);
  return ReadFake(handle, into, want);
}
SizedRead ReadSized(const std::string& bytes, long long sizeAtOpen, int ask) {
  gFile = FakeFile{bytes, 0, 1 << 20};
  gReads = 0;
  gMostAsked = 0;
  static TextInput input;
  input = TextInput{};
  input.sized = true;
  input.left = sizeAtOpen;
  static char part[kTextBufferSize];
  SizedRead r;
  for (int n; (n = ReadTextMode(input, 0, ReadCounted, part, ask)) > 0;)
    r.text.append(part, static_cast<std::size_t>(n));
  r.reads = gReads;
  r.mostAsked = gMostAsked;
  return r;
}

TEST(TextMode, AFileOfKnownSizeIsReadToItsEndInOneReadWithoutAskingForMore) {
  std::string crlf;  // 8 KiB of text in lines that end in CR LF
  while (crlf.size() < 8400) crlf += "0123456789abcdefghijklmnopqrstuvwxyz\r\n";
  std::string text;
  for (const char c : crlf) {
    if (c != '\r') text += c;
  }
  const std::string big(16000, 'a');
  struct Case {
    const char* what;
    std::string bytes;
    long long sizeAtOpen;
    int ask;
    std::string text;
    int reads;  // 0: not looked at
  };
  const Case cases[] = {
      {"CR LF lines, asked for the text's limit", crlf, static_cast<long long>(crlf.size()), 8193, text, 1},
      {"a short file", "ab\r\n", 4, 8193, "ab\n", 1},
      {"an empty file", "", 0, 8193, "", 1},
      {"grown since its size was taken", crlf, 10, 8193, text, 0},
      {"cut short since", "ab\r\n", 400, 8193, "ab\n", 0},
      {"ends at its first 0x1A",
       "ab\x1a"
       "cd",
       5, 8193, "ab", 1},
      {"a preview of a large file", big, static_cast<long long>(big.size()), 50, big, 0},
  };
  for (const Case& c : cases) {
    const SizedRead r = ReadSized(c.bytes, c.sizeAtOpen, c.ask);
    EXPECT_EQ(r.text, c.text) << c.what;
    if (c.reads != 0) {
      EXPECT_EQ(r.reads, c.reads) << c.what;
    }
  }
  // A preview reads about what it shows, not the whole file.
  gFile = FakeFile{big, 0, 1 << 20};
  gMostAsked = 0;
  TextInput preview;
  preview.sized = true;
  preview.left = static_cast<long long>(big.size());
  char shown[50];
  EXPECT_EQ(ReadTextMode(preview, 0, ReadCounted, shown, sizeof shown), 50);
  EXPECT_LE(gMostAsked, 50);
}

std::string gWritten;
bool gWritesFail = false;

bool WriteFake(int, const void* bytes, std::size_t n) {
  if (gWritesFail) return false;
  gWritten.append(static_cast<const char*>(bytes), n);
  return true;
}

TEST(TextMode, WriteTurnsEveryLfIntoCrLfAcrossBufferEdges) {
  static TextOutput output;
  // Long enough to fill the buffer many times, with LFs at every offset.
  std::string text;
  std::string expected;
  for (int i = 0; text.size() < 5 * static_cast<std::size_t>(kTextBufferSize); ++i) {
    const std::string line(static_cast<std::size_t>(i % 37), static_cast<char>('a' + i % 26));
    text += line + "\n";
    expected += line + "\r\n";
  }
  for (int piece : {1, 7, 16, 100, 70000}) {
    output = TextOutput{};
    gWritten.clear();
    for (std::size_t at = 0; at < text.size(); at += static_cast<std::size_t>(piece)) {
      const int n = static_cast<int>(std::min(text.size() - at, static_cast<std::size_t>(piece)));
      ASSERT_TRUE(WriteTextMode(output, 0, WriteFake, text.data() + at, n));
    }
    ASSERT_TRUE(FlushTextMode(output, 0, WriteFake));
    EXPECT_EQ(gWritten, expected) << "pieces of " << piece;
  }
}

TEST(TextMode, AFailedWriteFailsEverythingAfterIt) {
  static TextOutput output;
  output = TextOutput{};
  gWritten.clear();
  const std::string text(static_cast<std::size_t>(kTextBufferSize), 'x');
  gWritesFail = true;
  EXPECT_FALSE(WriteTextMode(output, 0, WriteFake, text.data(), kTextBufferSize + 0) &&
               WriteTextMode(output, 0, WriteFake, "y\n", 2));
  gWritesFail = false;
  EXPECT_FALSE(WriteTextMode(output, 0, WriteFake, "z\n", 2));
  EXPECT_FALSE(FlushTextMode(output, 0, WriteFake));
  EXPECT_EQ(gWritten, "");
}

// What a peek at the start shows, and the text read after it: as text, or
// every byte as it stands.
TEST(TextMode, APeekAtTheStartIsReadAgainAsTextOrAsItStands) {
  struct Case {
    std::string bytes;
    bool everyByte;
    std::string peek;  // four bytes asked for
    std::string text;
  };
  const Case cases[] = {
      {std::string("\xff\xfe\r\0\n\0\x1a\0", 8), true, std::string("\xff\xfe\r\0", 4),
       std::string("\xff\xfe\r\0\n\0\x1a\0", 8)},
      {"\r\x1a"
       "ab",
       false,
       "\r\x1a"
       "ab",
       ""},  // a peek never ends the text early, the read does
      {"a\rb\r\nc", false, "a\rb\r", "ab\nc"},
      {"ab", false, "ab", "ab"},
      {"ab", true, "ab", "ab"},
      {"", true, "", ""},
  };
  for (const Case& c : cases) {
    for (int chunk : {1, 3, 1000}) {
      gFile = FakeFile{c.bytes, 0, chunk};
      static TextInput input;
      input = TextInput{};
      char peek[4];
      const int p = PeekTextMode(input, 0, ReadFake, peek, 4);
      EXPECT_EQ(std::string(peek, static_cast<std::size_t>(p)), c.peek) << "chunk " << chunk;
      input.everyByte = c.everyByte;
      std::string text;
      char part[5];
      for (int n; (n = ReadTextMode(input, 0, ReadFake, part, 5)) > 0;) text.append(part, static_cast<std::size_t>(n));
      EXPECT_EQ(text, c.text) << "chunk " << chunk;
    }
  }
}

}  // namespace
}  // namespace tamsek::host
