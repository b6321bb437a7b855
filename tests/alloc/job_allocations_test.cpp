// A conversion job allocates nothing: every heap allocation made between
// the start and the end of RunJob is counted, on large and pathological
// documents and on the ways a job fails.
//
// In a plain build this program replaces malloc and its relatives (and the
// operator new family) and forwards them to glibc; glibc's own functions,
// such as opendir or iconv_open, call the replacement too. Under
// AddressSanitizer, whose allocator owns malloc, its allocation hook counts
// instead.
// POSIX only: replaces malloc of the C library and makes symbolic links.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "console/console_sink.h"
#include "driver/run_job.h"
#include "platform/host.h"
#include "program/run_program.h"
#include "site/run_site.h"
#include "site/write_index.h"
#include "support/test_support.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMSEK_ALLOC_HOOK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TAMSEK_ALLOC_HOOK 1
#endif

#ifdef TAMSEK_ALLOC_HOOK
#include <sanitizer/allocator_interface.h>
#endif

namespace {

volatile bool gCounting = false;
volatile long gAllocations = 0;

inline void Note() {
  if (gCounting) gAllocations = gAllocations + 1;
}

}  // namespace

#ifdef TAMSEK_ALLOC_HOOK

namespace {
void OnMalloc(const volatile void*, std::size_t) { Note(); }
void OnFree(const volatile void*) {}
[[maybe_unused]] const int gHooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace

#else

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
  Note();
  return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) {
  Note();
  return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n) {
  Note();
  return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t n) {
  Note();
  return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
  Note();
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
  Note();
  void* p = __libc_memalign(alignment, n);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}
}

void* operator new(std::size_t n) {
  if (void* p = malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return malloc(n == 0 ? 1 : n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return malloc(n == 0 ? 1 : n); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, std::size_t) noexcept { free(p); }
void operator delete[](void* p, std::size_t) noexcept { free(p); }

#endif

namespace tamsek {
namespace {

using test::Repeat;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

// A console that keeps the last bytes in a fixed buffer: the messages are
// shown, and showing them must not allocate either.
char gConsole[4096];
std::size_t gConsoleUsed = 0;
void FixedSink(const char* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) gConsole[(gConsoleUsed++) % sizeof gConsole] = bytes[i];
}

struct Counted {
  bool written;
  long allocations;
};

Counted CountJob(const char* in, const char* out) {
  gAllocations = 0;
  gCounting = true;
  const bool written = PageWritten(RunJob(in, out));
  gCounting = false;
  return {written, gAllocations};
}

class JobAllocations : public ::testing::Test {
 protected:
  void SetUp() override {
    test::UseDirectory(dir_.path());
    previous_ = SetConsoleSink(FixedSink);
  }
  void TearDown() override { SetConsoleSink(previous_); }

  TempDir dir_;
  ConsoleSinkFn previous_ = nullptr;
};

TEST_F(JobAllocations, TheCountSeesAllocations) {
  // Without this the other tests would pass with a counter that never counts.
  gAllocations = 0;
  gCounting = true;
  void* p = std::malloc(16);
  std::free(p);
  auto* s = new std::string(100, 'x');
  delete s;
  if (DIR* d = opendir(dir_.path().c_str())) closedir(d);
  gCounting = false;
  EXPECT_GE(gAllocations, 3);
}

TEST_F(JobAllocations, LargeAndPathologicalDocuments) {
  std::string example = test::ReadFile(std::string(TAMSEK_SOURCE_DIR) + "/examples/sakura.txt");
  struct Case {
    const char* what;
    std::string source;
  };
  const Case cases[] = {
      {"the example", example},
      {"8192 tabs", std::string(8192, '\t')},
      {"lines of tabs: a page over 32767 bytes", Repeat(std::string(63, '\t') + "\n", 128)},
      {"8192 spaces", std::string(8192, ' ')},
      {"one 8 KiB line", std::string(8191, 'a') + "\n"},
      {"1026 short lines", Repeat("a\n", 1026)},
      {"8192 blank lines", std::string(8192, '\n')},
      {"8192 '<'", std::string(8192, '<')},
      {"lines of '<' alone", Repeat("<\n", 4096)},
      {"'>' up to the inline length limit", Repeat(std::string(99, '>') + "\n", 81)},
      {"long anchors and images",
       Repeat(std::string("<") + std::string(990, 'a') + "<" + std::string(30, 'b') + ">\n", 7) +
           Repeat(std::string("<") + std::string(1010, 'c') + ".gif>\n", 1)},
      {"two-byte characters across the line limit",
       std::string(1023, 'a') + Sjis(u8"あ") + std::string(100, 'b') + "\n" + Repeat(Sjis(u8"・項目\n"), 300)},
      {"aligned and indented runs", Repeat(" x\n", 200) + Repeat("y<R\n", 200) + Repeat("z<C\n", 200) +
                                        Repeat(Sjis(u8"－\n"), 100) + Repeat("1. n\n2. m\n", 100)},
      {"NULs and binary bytes", std::string("t\n\x00\x01\xff\x81\n", 8) + std::string(4000, '\xfc')},
  };
  for (const auto& c : cases) {
    WriteFile(dir_ / "memo.txt", c.source);
    const Counted first = CountJob("memo.txt", "memo.htm");  // a new page
    EXPECT_TRUE(first.written) << c.what;
    EXPECT_EQ(first.allocations, 0) << c.what << " (new page)";
    const Counted again = CountJob("memo.txt", "memo.htm");  // an existing page replaced
    EXPECT_TRUE(again.written) << c.what;
    EXPECT_EQ(again.allocations, 0) << c.what << " (page replaced)";
  }
}

// Pages written in UTF-8, sources read as UTF-16 or told by their bytes,
// characters substituted: the same fixed buffers.
TEST_F(JobAllocations, EveryEncoding) {
  const std::string example = test::ReadFile(std::string(TAMSEK_SOURCE_DIR) + "/examples/sakura.txt");
  const std::string emoji = reinterpret_cast<const char*>(u8"花火🎉\n今夜🎉です <案内🎉<a.htm>\n");
  struct Case {
    const char* what;
    std::string source;
    JobOptions options;
  };
  const Case cases[] = {
      {"a UTF-8 page", example, {.to = PageEncoding::kUtf8}},
      {"a UTF-8 page of 8192 half-width katakana", std::string(8192, '\xb1'), {.to = PageEncoding::kUtf8}},
      {"references in a UTF-8 page",
       emoji,
       {.from = SourceEncoding::kAuto, .to = PageEncoding::kUtf8, .substitute = Substitution::kReference}},
      {"the geta mark", Repeat(emoji, 100), {.from = SourceEncoding::kUtf8, .substitute = Substitution::kMark}},
      {"UTF-16 told by its mark",
       std::string("\xff\xfeT\0\r\0\n\0=\xd8\x89\xdf\n\0", 14),
       {.from = SourceEncoding::kAuto, .to = PageEncoding::kUtf8, .substitute = Substitution::kReference}},
      {"UTF-16 without a mark", std::string("T\0\n\0", 4), {.from = SourceEncoding::kUtf16}},
  };
  for (const auto& c : cases) {
    SetJobOptions(c.options);
    WriteFile(dir_ / "memo.txt", c.source);
    const Counted first = CountJob("memo.txt", "memo.htm");
    EXPECT_TRUE(first.written) << c.what;
    EXPECT_EQ(first.allocations, 0) << c.what;
  }
  SetJobOptions({});
}

TEST_F(JobAllocations, NamesFoundInAnotherCaseAndLinks) {
  WriteFile(dir_ / "Memo.TXT", "title\nbody\n");
  ASSERT_EQ(symlink("Memo.TXT", (dir_ / "link.txt").c_str()), 0);
  // A directory whose names do not fit the remembered listing (1 MiB) is
  // looked through once instead.
  TempDir crowded;
  for (int i = 0; i < 4200; ++i) {
    const std::string name = crowded / (std::to_string(i) + std::string(240, 'n'));
    close(open(name.c_str(), O_CREAT | O_WRONLY, 0644));
  }
  WriteFile(crowded / "Page.TXT", "title\n");
  const std::string crowdedSource = "z:" + crowded.path() + "/page.txt";
  const std::string crowdedPage = "z:" + crowded.path() + "/PAGE.HTM";
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"source in another case", "memo.txt", "out.htm"},
      {"page in another case of an existing one", "memo.txt", "OUT.HTM"},
      {"source through a symbolic link", "link.txt", "linked.htm"},
      {"a directory of long names", crowdedSource, crowdedPage},
  };
  for (const auto& c : cases) {
    const Counted r = CountJob(c.in.c_str(), c.out.c_str());
    EXPECT_TRUE(r.written) << c.what;
    EXPECT_EQ(r.allocations, 0) << c.what;
  }
}

TEST_F(JobAllocations, ShiftJisNames) {
  const std::string name = "\xe6\x97\xa5\xe8\xa8\x98.txt";  // 日記.txt on disk, in UTF-8
  WriteFile(dir_ / name, "title\n");
  // The conversions are tables built into the program: the first name that
  // needs one allocates nothing either.
  const Counted r = CountJob(Sjis(u8"日記.txt").c_str(), Sjis(u8"日記.htm").c_str());
  EXPECT_TRUE(r.written);
  EXPECT_EQ(r.allocations, 0);
  EXPECT_TRUE(test::FileExists(dir_ / "\xe6\x97\xa5\xe8\xa8\x98.htm"));
}

TEST_F(JobAllocations, FailedJobs) {
  WriteFile(dir_ / "memo.txt", "title\n");
  WriteFile(dir_ / "empty.txt", "");
  WriteFile(dir_ / "big.txt", std::string(9000, 'a'));
  mkdir((dir_ / "folder").c_str(), 0755);
  struct Case {
    const char* what;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"missing source", "none.txt", "none.htm"},
      {"empty source", "empty.txt", "empty.htm"},
      {"source over 8 KiB", "big.txt", "big.htm"},
      {"source is a directory", "folder", "folder.htm"},
      {"page is the source", "memo.txt", "MEMO.TXT"},
      {"page in a missing directory", "memo.txt", "nodir\\memo.htm"},
      {"page on a full device", "memo.txt", "/dev/full"},
      {"page is a directory", "memo.txt", "folder"},
  };
  for (const auto& c : cases) {
    const Counted r = CountJob(c.in, c.out);
    EXPECT_FALSE(r.written) << c.what;
    EXPECT_EQ(r.allocations, 0) << c.what;
  }
}

// The whole program, from its start to the end of its first job, on the
// real console (standard output going nowhere): nothing is set up lazily on
// the way, in the C and in a UTF-8 locale, for ASCII and Shift-JIS names, for
// a page on disk and on the standard output.
TEST_F(JobAllocations, TheProgramFromStartUp) {
  WriteFile(dir_ / "memo.txt", "title\n" + Sjis(u8"本文\n"));
  WriteFile(dir_ / "\xe6\x97\xa5\xe8\xa8\x98.txt", "title\n" + Sjis(u8"本文\n"));  // 日記.txt
  WriteFile(dir_ / "utf8.txt", reinterpret_cast<const char*>(u8"題\n本文\n"));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  SetConsoleSink(nullptr);
  fflush(stdout);
  const int savedOut = dup(STDOUT_FILENO);
  const int savedErr = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  close(null);
  struct Case {
    const char* locale;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"C", {"memo.txt"}},
      {"C.UTF-8", {"memo.txt"}},
      {"C", {"\xe6\x97\xa5\xe8\xa8\x98.txt"}},
      {"C.UTF-8", {"\xe6\x97\xa5\xe8\xa8\x98.txt"}},
      {"en_US.UTF-8", {"-q", "--meta", "memo.txt", "-"}},
      {"C.UTF-8", {"--from=utf-8", "--large", "utf8.txt"}},
      {"C.UTF-8", {"-q", "missing.txt"}},
      {"C", {"--each", "memo.txt", "\xe6\x97\xa5\xe8\xa8\x98.txt", "utf8.txt"}},
      {"C.UTF-8", {"--from=auto", "--to=utf-8", "--substitute=ref", "--each", "memo.txt", "utf8.txt"}},
  };
  for (const auto& c : cases) {
    setenv("LC_ALL", c.locale, 1);
    std::vector<std::string> copies = {"tamsek"};
    copies.insert(copies.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    gAllocations = 0;
    gCounting = true;
    RunProgram(static_cast<int>(copies.size()), argv.data());
    host::ConsoleFlush();
    gCounting = false;
    EXPECT_EQ(gAllocations, 0) << c.locale << " " << c.args.back();
  }
  unsetenv("LC_ALL");
  dup2(savedOut, STDOUT_FILENO);
  dup2(savedErr, STDERR_FILENO);
  close(savedOut);
  close(savedErr);
  ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(JobAllocations, IndexesAndTrees) {
  // What a watch does on each change: a walk, its conversions and the
  // indexes, over many sources and several index pages.
  mkdir((dir_ / "site").c_str(), 0755);
  mkdir((dir_ / "site/sub").c_str(), 0755);
  for (int i = 0; i < 300; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "site/m%04d.txt", i);
    WriteFile(dir_ / name, "Title " + std::to_string(i) + std::string(40, 'x') + "\n");
  }
  WriteFile(dir_ / "site/sub/a.txt", "A\n");
  WriteFile(dir_ / "site/empty.txt", "");
  char tree[] = "site";
  char* names[] = {tree};
  // The first round sets up what the host sets up once (the time zone of
  // the search's dates); the rounds after it, as a watch's after changes,
  // allocate nothing.
  for (int round = 0; round < 2; ++round) {
    if (round > 0) {
      WriteFile(dir_ / "site/m0001.txt", "Edited " + std::to_string(round) + "\n");
      WriteFile(dir_ / ("site/sub/new" + std::to_string(round) + ".txt"), "New\n");
    }
    gAllocations = 0;
    gCounting = round > 0;
    const JobOutcome outcome = RunSite({.recursive = true, .index = true}, 1, names);
    const JobOutcome index = WriteIndex("site", {});
    gCounting = false;
    EXPECT_EQ(outcome, JobOutcome::kNotWritten) << "the empty source";
    EXPECT_EQ(index, JobOutcome::kWritten);
    EXPECT_EQ(gAllocations, 0) << "round " << round;
  }
  EXPECT_TRUE(test::FileExists(dir_ / "site/index2.htm"));
}

}  // namespace
}  // namespace tamsek
