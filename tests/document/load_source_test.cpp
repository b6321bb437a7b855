// POSIX only: loads from a FIFO and files of POSIX modes.

#include "document/load_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/test_support.h"

namespace tamsek {
namespace {

using test::Repeat;
using test::TempDir;
using test::WriteFile;

struct LoadCase {
  const char* what;
  std::string file;
  int result;
  std::string document;  // DocumentBuffer up to its first NUL, when loaded
};

// Loads c.file as src.txt on cleared buffers: the result, the text and only
// zeros after it, nothing kept of a refused UTF-16 text, the source as it was.
void ExpectLoad(const LoadCase& c) {
  TempDir dir;
  test::UseDirectory(dir.path());
  WriteFile(dir / "src.txt", c.file);
  JobBuffers& job = Job();
  ClearJobBuffers(job);
  EXPECT_EQ(LoadSource(job, "src.txt"), c.result) << c.what;
  if (c.result > 0) {
    EXPECT_EQ(std::string(job.DocumentBuffer), c.document) << c.what;
    const std::string after(job.DocumentBuffer + c.document.size(), sizeof job.DocumentBuffer - c.document.size());
    EXPECT_EQ(after.find_first_not_of('\0'), std::string::npos) << c.what << ": after the text";
  } else if (c.result == kLoadUtf16) {
    EXPECT_EQ(job.DocumentBuffer[0], '\0') << c.what << ": nothing kept";
  }
  EXPECT_EQ(test::ReadFile(dir / "src.txt"), c.file) << c.what << ": the source stays as it was";
}

TEST(LoadSource, TextModeAndLimits) {
  const std::string k8192(8192, 'x');
  const LoadCase cases[] = {
      {"no final newline", "abc", 3, "abc\n"},
      {"CR LF lines", "one\r\ntwo\r\nsix\r\n", 12, "one\ntwo\nsix\n"},
      // The reader moves 32 bytes at a time: the last moves leave bytes
      // after the text, which must be zero again.
      {"CR LF lines, many", Repeat("abc\r\n", 40), 160, Repeat("abc\n", 40)},
      {"CR LF lines, no final newline", Repeat("abc\r\n", 40) + "de\r", 162, Repeat("abc\n", 40) + "de\n"},
      {"NUL bytes, then CR LF lines", std::string(100, '\0') + Repeat("abc\r\n", 40), 160, Repeat("abc\n", 40)},
      {"lone CR dropped too", "a\rb\n", 3, "ab\n"},
      {"0x1A ends the text",
       "ab\x1a"
       "cd\n",
       2, "ab\n"},
      {"0x1A first is empty",
       "\x1a"
       "abc",
       kLoadEmpty, ""},
      {"only CRs is empty", "\r\r\r", kLoadEmpty, ""},
      {"empty", "", kLoadEmpty, ""},
      {"exactly 8192 bytes", k8192, 8192, k8192 + "\n"},
      {"8192 and CRs", k8192 + "\r\r", 8192, k8192 + "\n"},
      {"8193 bytes", k8192 + "y", kLoadTooLarge, ""},
      {"9000 bytes", std::string(9000, 'z'), kLoadTooLarge, ""},
      {"8192 with a final newline", std::string(8191, 'x') + "\n", 8192, std::string(8191, 'x') + "\n"},
  };
  for (const auto& c : cases) ExpectLoad(c);
}

// Lines of every length put the CRs at every place of the 32 bytes the
// reader moves at a time, up to the very end of the room for the text.
TEST(LoadSource, EveryCrGoesWhereverItFalls) {
  // CRs after a full text must neither count nor be taken for text over the limit, on either side
  // of 16 of them.
  for (const int tail : {0, 1, 15, 16, 17}) {
    std::string file;
    std::string document;
    // A line adds at most 61 bytes, and the loop goes on only up to 8128, so the document ends at
    // 8189 or less. That leaves at least two bytes for the last line's 'z's, and the unsigned
    // subtraction below cannot wrap.
    for (int k = 0; document.size() + 63 < 8192; k = (k + 1) % 61) {
      const std::string line(static_cast<std::size_t>(k), static_cast<char>('a' + k % 26));
      file += line + "\r\n";
      document += line + "\n";
    }
    // The last line reaches the limit exactly, then CRs come after it.
    const std::string last(8192 - document.size() - 1, 'z');
    file += last + "\r\n" + std::string(static_cast<std::size_t>(tail), '\r');
    document += last + "\n";
    TempDir dir;
    test::UseDirectory(dir.path());
    WriteFile(dir / "src.txt", file);
    JobBuffers& job = Job();
    ClearJobBuffers(job);
    EXPECT_EQ(LoadSource(job, "src.txt"), 8192) << tail;
    EXPECT_EQ(std::string(job.DocumentBuffer), document) << tail;
  }
}

// NUL bytes go as CRs go: the text after them is kept and they never count
// toward the limit. A UTF-16 text is refused whole.
TEST(LoadSource, NulBytesAreDroppedAndUtf16IsRefused) {
  using namespace std::string_literals;
  const std::string k8192(8192, 'x');
  const LoadCase cases[] = {
      {"a NUL inside a line", "Title\0tail\nbody\n"s, 15, "Titletail\nbody\n"},
      {"NULs everywhere", "\0a\0\0b\r\0\n\0"s, 3, "ab\n"},
      {"only NULs is empty", "\0\0\r\0"s, kLoadEmpty, ""},
      {"8192 bytes and NULs load", k8192.substr(0, 4000) + std::string(300, '\0') + k8192.substr(4000), 8192,
       k8192 + "\n"},
      {"NULs past the limit", k8192 + "\0\0\0"s, 8192, k8192 + "\n"},
      {"8193 bytes with NULs among them", "\0"s + k8192 + "\0y"s, kLoadTooLarge, ""},
      {"UTF-16 little-endian", "\xff\xfeT\0i\0\n\0"s, kLoadUtf16, ""},
      {"UTF-16 big-endian", "\xfe\xff\0T\0i\0\n"s, kLoadUtf16, ""},
      {"the mark alone", "\xff\xfe"s, kLoadUtf16, ""},
      {"a large UTF-16 text", "\xff\xfe"s + std::string(20000, 'a'), kLoadUtf16, ""},
      {"the mark not first", "a\xff\xfe\n"s, 4, "a\xff\xfe\n"},
      {"FF FF is no mark", "\xff\xff\n"s, 3, "\xff\xff\n"},
      {"UTF-8's mark is text", "\xef\xbb\xbfx\n"s, 5, "\xef\xbb\xbfx\n"},
  };
  for (const auto& c : cases) ExpectLoad(c);
  // The size the message gives counts no NUL either.
  TempDir dir;
  test::UseDirectory(dir.path());
  WriteFile(dir / "big.txt", std::string(5000, 'x') + std::string(5000, '\0') + std::string(5000, 'y'));
  EXPECT_EQ(LoadSource(Job(), "big.txt"), kLoadTooLarge);
  EXPECT_EQ(LoadedTextLength(), 10000);
}

TEST(LoadSource, WhatCannotBeOpened) {
  TempDir dir;
  test::UseDirectory(dir.path());
  mkdir((dir / "sub.txt").c_str(), 0755);
  mkfifo((dir / "pipe.txt").c_str(), 0644);  // nobody writes: must not wait
  JobBuffers& job = Job();
  for (const char* name : {"missing.txt", "sub.txt", "pipe.txt", "nodir\\x.txt"}) {
    EXPECT_EQ(LoadSource(job, name), kLoadCannotOpen) << name;
  }
  EXPECT_EQ(LoadSource(job, nullptr), kLoadCannotOpen);
  // Longer than the 255 bytes that common Linux file systems allow for one name.
  const std::string longName(300, 'a');
  EXPECT_EQ(LoadSource(job, longName.c_str()), kLoadCannotOpen);
}

TEST(LoadSource, NamesAreFoundWithoutRegardToCaseAndAbsoluteNamesStandAlone) {
  TempDir dir;
  test::UseDirectory(dir.path());
  mkdir((dir / "Docs").c_str(), 0755);
  WriteFile(dir / "Docs/ReadMe.TXT", "hello\n");
  JobBuffers& job = Job();
  EXPECT_EQ(LoadSource(job, "docs\\readme.txt"), 6);
  EXPECT_EQ(LoadSource(job, "DOCS/README.TXT"), 6);
  const std::string absolute = dir.path() + "/Docs/ReadMe.TXT";
  // With the base directory pointing nowhere, the load can succeed only if the absolute name is
  // used by itself.
  test::UseDirectory("/nonexistent");
  EXPECT_EQ(LoadSource(job, absolute.c_str()), 6);
}

}  // namespace
}  // namespace tamsek
