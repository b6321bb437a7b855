// Helpers shared by the test programs.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace tamsek::test {

// UTF-8 text (u8"...") as the Shift-JIS (CP932) bytes the program works in,
// so test sources stay UTF-8. Plain ASCII and escape bytes pass unchanged.
std::string Sjis(std::u8string_view utf8);
// The other way, for readable failure messages and screen checks.
std::string Utf8(std::string_view sjis);

// Collects every console byte while it lives.
class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
  const std::string& bytes() const;
  std::string Take();  // the bytes so far, and start again
};

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, std::string_view bytes);
// A text as a text-mode write leaves it on disk: every LF as CR LF.
std::string OnDisk(std::string_view text);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// Names in a directory, sorted, without "." and "..".
std::vector<std::string> ListDir(const std::string& path);

// The DOS form of an ASCII host path in the host's own spelling ("/tmp/x"
// becomes "z:\\tmp\\x").
std::string DosPath(const std::string& hostPath);
// Points CurrentDirectory at a host directory, as the program would see it.
void UseDirectory(const std::string& hostDir);

// A local time as the host's clock counts it.
time_t LocalTime(int year, int month, int day, int hour, int minute, int second);
// Sets a file's access and modification times.
void SetModified(const std::string& path, time_t when);

// n copies of the text, one after the other.
inline std::string Repeat(std::string_view text, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += text;
  return out;
}
// The lines, each with its newline.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string document;
  for (const auto& line : lines) document += line + "\n";
  return document;
}

// The text as one shell word, in single quotes.
std::string ShellQuote(const std::string& text);
// Runs a shell command and gives its standard output; its wait status in
// *status when asked for.
std::string Shell(const std::string& command, int* status = nullptr);

struct RunResult {
  int status = -1;     // exit status, or 128 + signal
  std::string output;  // standard output and standard error, in order (RunTamsekApart: the output only)
  std::string errors;  // RunTamsekApart: standard error
};

// Runs the built tamsek in `cwd` with the arguments, standard input from
// `input`, in the C locale unless `env` says otherwise ("NAME=value").
RunResult RunTamsek(const std::string& cwd, const std::vector<std::string>& args, std::string_view input = "",
                    const std::vector<std::string>& env = {});
// The same with standard output and standard error apart.
RunResult RunTamsekApart(const std::string& cwd, const std::vector<std::string>& args, std::string_view input = "",
                         const std::vector<std::string>& env = {});

}  // namespace tamsek::test
