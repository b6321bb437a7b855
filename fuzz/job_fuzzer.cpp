// libFuzzer target: a whole conversion job on arbitrary bytes as the source.
// The bytes become a file in a private directory and RunJob converts it
// there, as the command line would, with the console going nowhere.
//
// Beyond the sanitizers it checks what a job promises: a source of 1 to
// 8192 bytes of text (CRs dropped, up to a 0x1A) always gives a page, no
// pass stops the job; any other source gives none; no unfinished page
// file is ever left; and a page holds only the program's own markup, read
// as an HTML tokenizer reads it (page_markup.h).
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console_sink.h"
#include "document/current_directory.h"
#include "driver/run_job.h"
#include "page_markup.h"

namespace {

char gDir[128];

void NullSink(const char*, std::size_t) {}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "job_fuzzer: %s\n", what);
  std::abort();
}

// The size of the text as loading sees it.
std::size_t TextLength(const std::uint8_t* data, std::size_t size) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < size && data[i] != 0x1A; ++i) {
    if (data[i] != '\r') ++n;
  }
  return n;
}

bool PageOnDisk() {
  char path[sizeof gDir + 16];
  std::snprintf(path, sizeof path, "%s/out.htm", gDir);
  return access(path, F_OK) == 0;
}

// The page as it is on disk; the largest a job writes fits.
char gPage[1 << 17];

std::size_t ReadPage() {
  char path[sizeof gDir + 16];
  std::snprintf(path, sizeof path, "%s/out.htm", gDir);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("cannot read the page");
  std::size_t n = 0;
  for (ssize_t r; n < sizeof gPage && (r = read(fd, gPage + n, sizeof gPage - n)) > 0;)
    n += static_cast<std::size_t>(r);
  close(fd);
  if (n == sizeof gPage) Fail("a page larger than any job writes");
  return n;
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
  std::snprintf(path, sizeof path, "%s/in.txt", gDir);
  unlink(path);
  std::snprintf(path, sizeof path, "%s/out.htm", gDir);
  unlink(path);
  rmdir(gDir);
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
  tamsek::SetConsoleSink(NullSink);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  char path[sizeof gDir + 16];
  std::snprintf(path, sizeof path, "%s/in.txt", gDir);
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("cannot write the source");
  for (std::size_t done = 0; done < size;) {
    const ssize_t w = write(fd, data + done, size - done);
    if (w <= 0) Fail("cannot write the source");
    done += static_cast<std::size_t>(w);
  }
  close(fd);
  std::snprintf(path, sizeof path, "%s/out.htm", gDir);
  unlink(path);

  const bool written = tamsek::PageWritten(tamsek::RunJob("in.txt", "out.htm"));

  const std::size_t n = TextLength(data, size);
  const bool expected = n >= 1 && n <= 8192;
  if (written != expected) Fail(written ? "a page from a source that cannot load" : "a job that gave no page");
  if (written != PageOnDisk()) Fail("the result does not match the disk");
  if (UnfinishedPageLeft()) Fail("an unfinished page was left");
  if (written) {
    const std::size_t pageSize = ReadPage();
    if (const char* fault = tamsek::fuzz::PageMarkupFault(gPage, pageSize)) Fail(fault);
  }
  return 0;
}
