/*
 * Gives tests their POSIX surroundings: text in CP932, temporary directories, file times and runs
 * of the built program. Run forks the program with pipes on its standard streams, feeds it the
 * input, gathers what it prints and turns its wait status into one number; RunTamsek and
 * RunTamsekApart differ only in whether errors get a pipe of their own. Most set-up failures throw
 * std::runtime_error, so a test stops there instead of going on with a half-made fixture.
 */
#include "support/test_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "document/current_directory.h"

namespace tamsek::test {

namespace {

std::string Convert(const char* to, const char* from, std::string_view in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  // Four bytes for each input byte leave room for growth: a one-byte half-width kana in CP932
  // takes three in UTF-8.
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) throw std::runtime_error("text does not convert");
  out.resize(out.size() - dstLeft);
  return out;
}

}  // namespace

std::string Sjis(std::u8string_view utf8) {
  return Convert("CP932", "UTF-8", std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

// Bytes that are not valid CP932 come back unchanged instead of throwing.
std::string Utf8(std::string_view sjis) {
  try {
    return Convert("UTF-8", "CP932", sjis);
  } catch (const std::exception&) {
    return std::string(sjis);
  }
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/tamsek-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable buffer with its
  // terminator.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // Make everything writable again so read-only fixtures can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // The mode is changed before the iterator moves on and enters the directory. Links are skipped
    // because chmod would follow them out of the tree.
    if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0700);
  }
  chmod(path_.c_str(), 0700);
  std::filesystem::remove_all(path_, ec);
}

bool FileExists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling link counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* d = opendir(path.c_str())) {
    while (dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    }
    closedir(d);
  }
  // readdir promises no order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ShellQuote(const std::string& text) {
  std::string q = "'";
  // A quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
  // reopens them: it's becomes 'it'\''s'.
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Shell(const std::string& command, int* status) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int s = pclose(p);
    // This is the raw wait status, to be read with WIFEXITED and WEXITSTATUS, and it is left
    // untouched if popen fails.
    if (status != nullptr) *status = s;
  }
  return out;
}

// Turns /tmp/a into z:\tmp\a.
std::string DosPath(const std::string& hostPath) {
  std::string dos = "z:" + hostPath;
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return dos;
}

void UseDirectory(const std::string& hostDir) {
  const std::string dos = DosPath(hostDir);
  // Equal size is refused too, since the terminator needs a byte.
  if (dos.size() >= sizeof CurrentDirectory) throw std::runtime_error("directory too long");
  std::memcpy(CurrentDirectory, dos.c_str(), dos.size() + 1);
}

time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // -1 lets mktime work out whether summer time applies on that date.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

void SetModified(const std::string& path, time_t when) {
  const timespec times[2] = {{when, 0}, {when, 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("cannot set the times of " + path);
}

namespace {

RunResult Run(const std::string& cwd, const std::vector<std::string>& args, std::string_view input,
              const std::vector<std::string>& env, bool split) {
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    // Without split both streams share one pipe, and the errors result stays empty.
    dup2(split ? errPipe[1] : outPipe[1], 2);
    // An inherited write end of the input pipe would keep the program from ever seeing end of
    // input.
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<std::string> envStrings = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
    // A sanitizer build's options reach the program under test too.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name)) envStrings.push_back(std::string(name) + "=" + value);
    }
    // A variable given replaces the one set above.
    for (const auto& e : env) {
      // The name keeps its '=', so "PATH=" does not also remove a variable such as "PATHS=".
      const std::string name = e.substr(0, e.find('=') + 1);
      std::erase_if(envStrings, [&name](const std::string& s) { return s.rfind(name, 0) == 0; });
      envStrings.push_back(e);
    }
    std::vector<char*> argv;
    std::string binary = TAMSEK_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> argCopies(args);
    for (auto& a : argCopies) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    execve(binary.c_str(), argv.data(), envp.data());
    // _exit skips the exit handlers and stream buffers copied from the test process; 127 means the
    // program could not be started, 126 that its directory could not be entered.
    _exit(127);
  }
  // While the parent held the write ends, its reads would never reach end of file.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  // Input, output and errors through one poll loop, so that no pipe fills
  // while another is waited on.
  RunResult result;
  size_t off = 0;
  int inFd = inPipe[1];
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  }
  int outFd = outPipe[0];
  int errFd = errPipe[0];
  // If the program exits without reading its input, write then fails with EPIPE instead of killing
  // the test process.
  signal(SIGPIPE, SIG_IGN);
  while (outFd >= 0 || errFd >= 0) {
    // poll ignores negative descriptors and reports no events for them, so closed streams can keep
    // their slots.
    pollfd fds[3] = {{inFd, POLLOUT, 0}, {outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (inFd >= 0 && fds[0].revents != 0) {
      const ssize_t w = write(inFd, input.data() + off, input.size() - off);
      if (w > 0) off += static_cast<size_t>(w);
      if (w <= 0 || off == input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
    for (int k : {1, 2}) {
      int& fd = k == 1 ? outFd : errFd;
      if (fd < 0 || fds[k].revents == 0) continue;
      char buf[4096];
      const ssize_t r = read(fd, buf, sizeof buf);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        close(fd);
        fd = -1;
        continue;
      }
      (k == 1 ? result.output : result.errors).append(buf, static_cast<size_t>(r));
    }
  }
  if (inFd >= 0) close(inFd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Death by a signal gives 128 plus its number, so SIGABRT (6) gives 134.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace

RunResult RunTamsek(const std::string& cwd, const std::vector<std::string>& args, std::string_view input,
                    const std::vector<std::string>& env) {
  return Run(cwd, args, input, env, false);
}

RunResult RunTamsekApart(const std::string& cwd, const std::vector<std::string>& args, std::string_view input,
                         const std::vector<std::string>& env) {
  return Run(cwd, args, input, env, true);
}

}  // namespace tamsek::test
