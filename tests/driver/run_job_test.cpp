// A job clears only as far as the job before it wrote: whatever a job did,
// the next one must start from buffers that are all zero.
#include "driver/run_job.h"

#include <gtest/gtest.h>

#include <string>

#include "document/job_buffers.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::Repeat;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

// The buffer and offset of the first byte that is not zero, or "".
std::string FirstDirtyByte(const JobBuffers& job) {
  struct Buffer {
    const char* name;
    const char* bytes;
    std::size_t size;
  };
  // One by one: under AddressSanitizer poisoned guards stand between them.
  const Buffer buffers[] = {
      {"DocumentBuffer", job.DocumentBuffer, sizeof job.DocumentBuffer},
      {"WorkBuffer", job.WorkBuffer, sizeof job.WorkBuffer},
      {"LineBuffer", job.LineBuffer, sizeof job.LineBuffer},
      {"LineOutBuffer", job.LineOutBuffer, sizeof job.LineOutBuffer},
      {"TokenBuffer", job.TokenBuffer, sizeof job.TokenBuffer},
      {"LineKinds", job.LineKinds, sizeof job.LineKinds},
  };
  for (const auto& b : buffers) {
    for (std::size_t i = 0; i < b.size; ++i) {
      if (b.bytes[i] != 0) return std::string(b.name) + " at " + std::to_string(i);
    }
  }
  return "";
}

TEST(RunJob, TheNextJobStartsFromClearedBuffers) {
  struct Case {
    const char* what;
    bool large;
    bool meta;
    bool fromUtf8;
    std::string source;
  };
  const Case cases[] = {
      {"every byte a tab: the page grows eightfold", false, false, false, std::string(8192, '\t')},
      {"the inline pass past its limit", false, false, false, Repeat(std::string(99, ' ') + "\n", 80)},
      {"the layout pass past its limit", false, false, false, "t\n" + Repeat("aaaaaa\n", 1100)},
      {"long lines in pieces", false, false, false, std::string(8000, '<') + "\n"},
      {"--large, tabs", true, false, false, std::string(65536, '\t')},
      {"--large, many lines", true, false, false, "t\n" + Repeat("a\n", 9000)},
      // The inline pass writes up to its capacity before it makes its page
      // anew, far shorter.
      {"--large, the inline pass past its limit", true, false, false, Repeat(std::string(99, ' ') + "\n", 200)},
      {"--large, the layout pass past its limit", true, false, false, "t\n" + Repeat("a<R\nb<C\n", 4000)},
      {"a small source after large ones", true, false, false, "t\r\nbody\r\n"},
      // Refused after the reader filled most of the room.
      {"--large, UTF-16 in CR LF lines", true, false, false, "\xff\xfe" + Repeat(std::string("a\0\r\0\n\0", 6), 10000)},
      {"--meta", false, true, false, "t\nbody\n"},
      {"UTF-8 read into the work buffer", false, false, true,
       Repeat(reinterpret_cast<const char*>(u8"あいうえお\n"), 1500)},
      {"UTF-8 that stops halfway", false, false, true,
       Repeat(reinterpret_cast<const char*>(u8"あいうえお\n"), 800) + "\xf0\x9f\x98\x80\n"},
      {"a source over the limit", false, false, false, std::string(20000, 'x')},
  };
  TempDir dir;
  test::UseDirectory(dir.path());
  test::ConsoleCapture console;
  for (const auto& c : cases) {
    UseLargeLimits(c.large);
    SetJobOptions({.meta = c.meta, .from = c.fromUtf8 ? SourceEncoding::kUtf8 : SourceEncoding::kShiftJis});
    WriteFile(dir / "memo.txt", c.source);
    RunJob("memo.txt", "memo.htm");
    // A job that fails at once, after it cleared the buffers.
    EXPECT_FALSE(PageWritten(RunJob("missing.txt", "missing.htm")));
    EXPECT_EQ(FirstDirtyByte(Job()), "") << c.what;
  }
  UseLargeLimits(false);
  SetJobOptions({});
}

}  // namespace
}  // namespace tamsek
