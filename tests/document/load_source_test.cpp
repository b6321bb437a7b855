/*
 * Writes real files into a temporary directory, loads them with LoadSource and checks both the
 * returned count and the bytes left in the job's DocumentBuffer. Relative names are looked up in
 * the directory last given to UseDirectory, so that call comes before the load. The job buffers
 * are shared between tests, and those that compare the text clear them first. The expected texts
 * show the rules: CRs are dropped, 0x1A ends the text, and a missing final newline is added
 * without being counted.
 */
#include "document/load_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/test_support.h"

namespace tamsek {
namespace {

using test::TempDir;
using test::WriteFile;

struct LoadCase {
  const char* what;
  std::string file;
  int result;
  std::string document;  // DocumentBuffer up to its first NUL, when loaded
};

TEST(LoadSource, TextModeAndLimits) {
  const std::string k8192(8192, 'x');
  // The limit applies to what is kept: 8192 bytes and two CRs still load as 8192, while one more
  // real byte is refused. The literals with 0x1A are split because a hex escape would otherwise
  // swallow the letters after it.
  const LoadCase cases[] = {
      {"no final newline", "abc", 3, "abc\n"},
      {"CR LF lines", "one\r\ntwo\r\nsix\r\n", 12, "one\ntwo\nsix\n"},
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
  for (const auto& c : cases) {
    TempDir dir;
    test::UseDirectory(dir.path());
    WriteFile(dir / "src.txt", c.file);
    JobBuffers& job = Job();
    // Without this, text from the case before could stand behind a shorter one.
    ClearJobBuffers(job);
    EXPECT_EQ(LoadSource(job, "src.txt"), c.result) << c.what;
    if (c.result > 0) {
      EXPECT_EQ(std::string(job.DocumentBuffer), c.document) << c.what;
    }
    EXPECT_EQ(test::ReadFile(dir / "src.txt"), c.file) << c.what << ": the source stays as it was";
  }
}

// Lines of every length put the CRs at every place of the blocks the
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

TEST(LoadSource, NulBytesAreStoredAndCounted) {
  TempDir dir;
  test::UseDirectory(dir.path());
  WriteFile(dir / "bin.txt", std::string("a\0b\xff", 4));
  JobBuffers& job = Job();
  ClearJobBuffers(job);
  EXPECT_EQ(LoadSource(job, "bin.txt"), 4);
  // The explicit length lets the comparison go past the NUL inside the text: four bytes from the
  // file, the added newline at index 4, then a zero.
  EXPECT_EQ(std::string(job.DocumentBuffer, 6), std::string("a\0b\xff\n\0", 6));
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
