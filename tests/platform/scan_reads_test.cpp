// A directory scan reads the beginning of each text for its preview, not
// the whole file.
// POSIX only: counts what the POSIX adapter reads, by /proc.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "browser/file_table.h"
#include "browser/scan_directory.h"
#include "document/current_directory.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

// Bytes this process has read through read() and the like so far.
long long BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = -1;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return -1;
}

TEST(ScanReads, PreviewsReadOnlyWhatTheRowShows) {
  test::TempDir dir;
  const std::string text(16384, 'a');
  for (int i = 0; i < 256; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "t%d.txt", i);
    test::WriteFile(dir / name, text);
  }
  test::UseDirectory(dir.path());
  const long long before = BytesRead();
  if (before < 0) GTEST_SKIP() << "no /proc/self/io here";
  ScanDirectory();
  const long long read = BytesRead() - before;
  EXPECT_EQ(std::string(FileTable[0].preview), std::string(48, 'a'));
  EXPECT_LT(read, 256 * 100) << "bytes read for 256 previews";
}

}  // namespace
}  // namespace tamsek
