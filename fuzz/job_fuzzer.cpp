// libFuzzer target: whole conversion jobs on arbitrary bytes, in every mode
// of the command line, one after the other in one process as --each and the
// browser run them.
//
// The input is up to kMaxJobs jobs, separated by kJobSeparator. The first
// byte of a job chooses its mode (job_mode.h), the rest is its source: it
// becomes a file in a private directory and RunJob converts it there, as
// the command line would, with the console captured.
//
// Beyond the sanitizers it checks what a job promises: a source read as
// Shift-JIS of 1 to the limit's bytes of text (CRs and NULs dropped, up to a
// 0x1A, and no UTF-16 byte order mark first) always gives a page, and any
// other source none (a source in another encoding is held to this only
// where it is plain ASCII, which reads the same in every one); no
// unfinished page file is ever left; a page holds only the program's own
// markup, read as an HTML tokenizer reads it, with no lead byte left before
// it (page_markup.h), and a UTF-8 page is valid UTF-8. The last job of a
// sequence is run again on buffers cleared whole, as the first job of a run
// finds them: anything one job left behind that the next one read shows as
// a different page or console.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/console_sink.h"
#include "document/current_directory.h"
#include "document/encode_page.h"
#include "document/job_buffers.h"
#include "driver/run_job.h"
#include "job_mode.h"
#include "page_markup.h"

namespace {

using tamsek::fuzz::JobMode;

char gDir[128];

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "job_fuzzer: %s\n", what);
  std::abort();
}

// The console of the job running now: its first bytes, and a hash and the
// count of all of them.
struct Console {
  char head[4096];
  std::size_t n = 0;
  std::uint64_t hash = 1469598103934665603u;

  bool operator==(const Console& other) const {
    return n == other.n && hash == other.hash && std::memcmp(head, other.head, n < sizeof head ? n : sizeof head) == 0;
  }
};
Console gConsole;

void CaptureSink(const char* bytes, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    if (gConsole.n + k < sizeof gConsole.head) gConsole.head[gConsole.n + k] = bytes[k];
    gConsole.hash = (gConsole.hash ^ static_cast<unsigned char>(bytes[k])) * 1099511628211u;
  }
  gConsole.n += n;
}

// How many jobs ran in each mode, told at the end so that a bounded run
// shows (and tools/fuzz checks) that it reached every one.
struct ModeCounts {
  unsigned long jobs = 0, large = 0, utf8 = 0, utf16 = 0, autoDetect = 0, meta = 0, toUtf8 = 0, substitute = 0,
                sequences = 0;
} gCounts;

void Count(const JobMode& mode) {
  ++gCounts.jobs;
  gCounts.large += mode.large;
  gCounts.utf8 += mode.from == tamsek::SourceEncoding::kUtf8;
  gCounts.utf16 += mode.from == tamsek::SourceEncoding::kUtf16;
  gCounts.autoDetect += mode.from == tamsek::SourceEncoding::kAuto;
  gCounts.meta += mode.meta;
  gCounts.toUtf8 += mode.to == tamsek::PageEncoding::kUtf8;
  gCounts.substitute += mode.substitute != tamsek::Substitution::kNone;
}

void Path(char (&path)[sizeof gDir + 16], const char* name) { std::snprintf(path, sizeof path, "%s/%s", gDir, name); }

void WriteSource(std::string_view source) {
  char path[sizeof gDir + 16];
  Path(path, "in.txt");
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("cannot write the source");
  for (std::size_t done = 0; done < source.size();) {
    const ssize_t w = write(fd, source.data() + done, source.size() - done);
    if (w <= 0) Fail("cannot write the source");
    done += static_cast<std::size_t>(w);
  }
  close(fd);
}

bool PageOnDisk() {
  char path[sizeof gDir + 16];
  Path(path, "out.htm");
  return access(path, F_OK) == 0;
}

// A page as it is on disk; the largest a job writes (every byte of a
// --large source a tab, each line end CR LF, in UTF-8) fits.
struct Page {
  char bytes[3 * tamsek::kPageRoom];
  std::size_t n = 0;
};
Page gPage;
Page gFirstPage;  // the last job's page in its sequence

void ReadPage(Page& page) {
  char path[sizeof gDir + 16];
  Path(path, "out.htm");
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("cannot read the page");
  page.n = 0;
  for (ssize_t r; page.n < sizeof page.bytes && (r = read(fd, page.bytes + page.n, sizeof page.bytes - page.n)) > 0;)
    page.n += static_cast<std::size_t>(r);
  close(fd);
  if (page.n == sizeof page.bytes) Fail("a page larger than any job writes");
}

bool UnfinishedPageLeft() {
  DIR* d = opendir(gDir);
  if (d == nullptr) Fail("the directory is gone");
  bool found = false;
  while (dirent* e = readdir(d)) {
    if (std::strstr(e->d_name, ".tamsek-") != nullptr) found = true;
  }
  closedir(d);
  return found;
}

void Cleanup() {
  char path[sizeof gDir + 16];
  Path(path, "in.txt");
  unlink(path);
  Path(path, "out.htm");
  unlink(path);
  rmdir(gDir);
  std::fprintf(stderr,
               "job_fuzzer: %lu jobs: --large %lu, --from=utf-8 %lu, --from=utf-16 %lu, --from=auto %lu, --meta %lu, "
               "--to=utf-8 %lu, --substitute %lu; sequences %lu\n",
               gCounts.jobs, gCounts.large, gCounts.utf8, gCounts.utf16, gCounts.autoDetect, gCounts.meta,
               gCounts.toUtf8, gCounts.substitute, gCounts.sequences);
}

// The text of a source read as Shift-JIS: whether it loads, by the rules
// the man page gives.
bool LoadsAsShiftJis(std::string_view source, int limit) {
  std::size_t kept = 0;  // after CRs are dropped, for the byte order mark
  unsigned char first[2] = {0, 0};
  long n = 0;
  for (const char c : source) {
    if (c == '\x1a') break;
    if (c == '\r') continue;
    if (kept < 2) first[kept] = static_cast<unsigned char>(c);
    ++kept;
    if (c != '\0') ++n;
  }
  const bool utf16Mark =
      kept >= 2 && ((first[0] == 0xFF && first[1] == 0xFE) || (first[0] == 0xFE && first[1] == 0xFF));
  return !utf16Mark && n >= 1 && n <= limit;
}

bool PlainAscii(std::string_view source) {
  for (const char c : source) {
    if (c == '\x1a') return true;
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Whether the job's page must be written, must not be, or either (-1).
int ExpectedPage(const JobMode& mode, std::string_view source) {
  const int limit = mode.large ? tamsek::kLargeSourceLimit : tamsek::kSourceLimit;
  const bool readAsShiftJis = mode.from == tamsek::SourceEncoding::kShiftJis ||
                              (mode.from != tamsek::SourceEncoding::kUtf16 && PlainAscii(source));
  return readAsShiftJis ? LoadsAsShiftJis(source, limit) : -1;
}

// The bytes after "<HTML><HEAD>" that the mode puts there.
std::string_view HeadInsert(const JobMode& mode) {
  if (mode.to == tamsek::PageEncoding::kUtf8) return tamsek::kUtf8Head;
  if (mode.meta) return tamsek::kMetaCharset;
  return {};
}

// Checks the page on disk in gPage: the head the mode asks for, then the
// markup of the rest.
void CheckPage(const JobMode& mode) {
  constexpr std::string_view kOpening = "<HTML><HEAD>";
  std::string_view page(gPage.bytes, gPage.n);
  const std::string_view insert = HeadInsert(mode);
  // Only a page with its head gets the insert; no other page holds "<HEAD>".
  if (!insert.empty() && page.substr(0, kOpening.size()) == kOpening) {
    if (page.substr(kOpening.size(), insert.size()) != insert) Fail("the head lacks what the mode puts there");
    std::memmove(gPage.bytes + kOpening.size(), gPage.bytes + kOpening.size() + insert.size(),
                 gPage.n - kOpening.size() - insert.size());
    gPage.n -= insert.size();
  }
  const auto text =
      mode.to == tamsek::PageEncoding::kUtf8 ? tamsek::fuzz::PageText::kUtf8 : tamsek::fuzz::PageText::kShiftJis;
  if (const char* fault = tamsek::fuzz::PageMarkupFault(gPage.bytes, gPage.n, text)) Fail(fault);
}

struct Result {
  bool written;
  Console console;
};

// One job of the input, with every check that needs no other job.
Result RunOneJob(const JobMode& mode, std::string_view source) {
  tamsek::UseLargeLimits(mode.large);
  tamsek::SetJobOptions({.meta = mode.meta, .from = mode.from, .to = mode.to, .substitute = mode.substitute});
  WriteSource(source);
  char path[sizeof gDir + 16];
  Path(path, "out.htm");
  unlink(path);
  gConsole = Console();
  Count(mode);

  const bool written = tamsek::PageWritten(tamsek::RunJob("in.txt", "out.htm"));

  const int expected = ExpectedPage(mode, source);
  if (expected >= 0 && written != (expected == 1))
    Fail(written ? "a page from a source that cannot load" : "a job that gave no page");
  if (written != PageOnDisk()) Fail("the result does not match the disk");
  if (UnfinishedPageLeft()) Fail("an unfinished page was left");
  if (written) ReadPage(gPage);
  return {written, gConsole};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Memory-backed where there is such a place: the job writes two files per run.
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
  std::snprintf(gDir, sizeof gDir, "%s/tamsek-fuzz-XXXXXX", base != nullptr && *base != '\0' ? base : "/tmp");
  if (mkdtemp(gDir) == nullptr) Fail("cannot make a directory");
  std::atexit(Cleanup);
  // CurrentDirectory as the program would see it: "z:" and the path with '\'.
  std::snprintf(tamsek::CurrentDirectory, sizeof tamsek::CurrentDirectory, "z:%s", gDir);
  for (char* p = tamsek::CurrentDirectory; *p != '\0'; ++p) {
    if (*p == '/') *p = '\\';
  }
  tamsek::SetConsoleSink(CaptureSink);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tamsek::fuzz::JobInputs jobs(std::string_view(reinterpret_cast<const char*>(data), size));
  if (jobs.count == 0) return 0;
  Result last{};
  for (int k = 0; k < jobs.count; ++k) {
    last = RunOneJob(jobs.job[k].mode, jobs.job[k].source);
    if (last.written) CheckPage(jobs.job[k].mode);
  }
  if (jobs.count == 1) return 0;

  // The last job once more, on buffers as the first job of a run finds
  // them: the same page and the same console, or a job read what another
  // left behind.
  ++gCounts.sequences;
  if (last.written) ReadPage(gFirstPage);
  tamsek::ClearJobBuffers(tamsek::Job());
  const tamsek::fuzz::JobInputs::Job& job = jobs.job[jobs.count - 1];
  const Result again = RunOneJob(job.mode, job.source);
  if (again.written != last.written) Fail("a job wrote a page or none by what the job before it left");
  if (!(again.console == last.console)) Fail("a job's console differs by what the job before it left");
  if (again.written && (gPage.n != gFirstPage.n || std::memcmp(gPage.bytes, gFirstPage.bytes, gPage.n) != 0))
    Fail("a job's page differs by what the job before it left");
  return 0;
}
