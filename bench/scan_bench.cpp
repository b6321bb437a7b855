// The directory scan of the browser on directories of 1,000 to 10,000 files,
// as the program sees them: text files with a line of preview, some with
// their pages beside them.
//   Enter:   a directory not changed lately, scanned after another one (as on
//            entering it): its listing is read once.
//   Changed: the directory has just changed (a page was written), so each
//            search of the scan reads it again.
//   Again:   the same unchanged directory once more: its listing is kept.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "browser/file_table.h"
#include "browser/scan_directory.h"
#include "document/current_directory.h"

namespace {

using namespace tamsek;

// A directory of `files` files, made once per size and removed at exit:
// four texts for every page.
class Directory {
 public:
  explicit Directory(int files) : files_(files) {
    char dir[] = "/tmp/tamsek-scan-XXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    path_ = dir;
    for (int i = 0; i < files; ++i) {
      const bool page = i % 5 == 4;
      char name[32];
      std::snprintf(name, sizeof name, "/f%05d.%s", page ? i - 1 : i, page ? "htm" : "txt");
      const std::string file = path_ + name;
      const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) std::abort();
      const char text[] = "\x8f\xa4\x93\x58\x8a\x58\x82\xbe\x82\xe6\x82\xe8 memo\r\nsecond line\r\n";  // 商店街だより
      if (write(fd, text, sizeof text - 1) != static_cast<ssize_t>(sizeof text - 1)) std::abort();
      close(fd);
    }
  }
  ~Directory() {
    for (int i = 0; i < files_; ++i) {
      const bool page = i % 5 == 4;
      char name[32];
      std::snprintf(name, sizeof name, "/f%05d.%s", page ? i - 1 : i, page ? "htm" : "txt");
      unlink((path_ + name).c_str());
    }
    rmdir(path_.c_str());
  }
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;

  // CurrentDirectory on it, as the program would see it.
  void Use() const {
    std::string dos = "z:" + path_;
    for (char& c : dos) {
      if (c == '/') c = '\\';
    }
    std::strncpy(CurrentDirectory, dos.c_str(), sizeof CurrentDirectory - 1);
    LowerSingleByteLetters(CurrentDirectory);
  }

  // A change now: the next scan reads the directory again.
  void Touch() const { utimensat(AT_FDCWD, path_.c_str(), nullptr, 0); }

  // Last changed an hour ago: a listing once read holds.
  void Age() const {
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    utimensat(AT_FDCWD, path_.c_str(), times, 0);
  }

 private:
  int files_;
  std::string path_;
};

// Directory `copy` (0 or 1) of `files` files.
const Directory& DirectoryOf(int files, int copy) {
  static std::map<int, Directory> made;
  const int key = files * 2 + copy;
  auto it = made.find(key);
  if (it == made.end()) it = made.try_emplace(key, files).first;
  return it->second;
}

void Scan(const Directory& dir) {
  dir.Use();
  ScanDirectory();
  benchmark::DoNotOptimize(FileTable[0].name[0]);
}

void ScanEnter(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const Directory& a = DirectoryOf(files, 0);
  const Directory& b = DirectoryOf(files, 1);
  a.Age();
  b.Age();
  bool first = true;
  for (auto _ : state) {
    Scan(first ? a : b);
    first = !first;
  }
}

void ScanChanged(benchmark::State& state) {
  const Directory& dir = DirectoryOf(static_cast<int>(state.range(0)), 0);
  for (auto _ : state) {
    state.PauseTiming();
    dir.Touch();
    state.ResumeTiming();
    Scan(dir);
  }
}

void ScanAgain(benchmark::State& state) {
  const Directory& dir = DirectoryOf(static_cast<int>(state.range(0)), 0);
  dir.Age();
  Scan(dir);
  for (auto _ : state) Scan(dir);
}

BENCHMARK(ScanEnter)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanChanged)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanAgain)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
