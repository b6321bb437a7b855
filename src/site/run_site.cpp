#include "site/run_site.h"

#include <cstring>

#include "console/job_messages.h"
#include "document/current_directory.h"
#include "driver/run_named_job.h"
#include "platform/host.h"
#include "site/folder_set.h"
#include "site/run_summary.h"
#include "site/walk_tree.h"
#include "site/write_index.h"
#include "text/two_byte_char.h"

namespace tamsek {

namespace {

// The folders a run wrote pages in, each once, for their indexes.
FolderSet gWritten;

// The folder part of a DOS name: all before its last separator ("" for none).
void FolderOf(const char* name, char (&out)[kPathRoom]) {
  long last = -1;
  for (std::size_t i = 0; name[i] != '\0'; i += IsTwoByteChar(name + i) ? 2 : 1) {
    if (name[i] == '\\' || name[i] == '/') last = static_cast<long>(i);
  }
  std::size_t keep = 0;
  if (last < 0) {
    keep = name[0] != '\0' && name[1] == ':' ? 2 : 0;  // "x:memo.txt"
  } else if (last == 0 || (last == 2 && name[1] == ':')) {
    keep = static_cast<std::size_t>(last) + 1;  // a root keeps its separator
  } else {
    keep = static_cast<std::size_t>(last);
  }
  std::memcpy(out, name, keep);
  out[keep] = '\0';
}

void TellNoFolder(const char* name) {
  SetMessageNames(name, name);
  ShowMessage(JobMessage::kNoFolder);
}

class Converter final : public TreeVisitor {
 public:
  Converter(const SiteRun& run, RunTally& tally) : run_(run), tally_(tally) {}

  void EnterFolder(const char*) override { converted_ = false; }
  void Source(const char*, const char* source, const char* page) override {
    const JobOutcome outcome = RunJob(source, page);
    tally_.Add(outcome);
    converted_ = converted_ || PageWritten(outcome);
  }
  void Unconvertible(const char* folder, const char* hostName, std::size_t n) override {
    char shown[kPathRoom];
    std::size_t k = 0;
    for (std::size_t i = 0; i < n && k + 1 < sizeof shown; ++i) {
      const auto b = static_cast<unsigned char>(hostName[i]);
      shown[k++] = b < 0x20 || b == 0x7F ? '?' : hostName[i];
    }
    host::ConsoleFlush();
    constexpr char kStart[] = "tamsek: ";
    constexpr char kEnd[] = ": the name has no Shift-JIS form; skipped\n";
    host::ErrorRaw(kStart, sizeof kStart - 1);
    if (folder[0] != '\0') {
      char prefix[kPathRoom + 1];
      const std::size_t f = std::strlen(folder);
      std::memcpy(prefix, folder, f);
      prefix[f] = '/';
      host::ErrorOut(prefix, f + 1);
    }
    host::ErrorRaw(shown, k);
    host::ErrorRaw(kEnd, sizeof kEnd - 1);
    tally_.Add(JobOutcome::kNotWritten);
  }
  void LeaveFolder(const char* folder) override {
    if (run_.index && converted_) indexes_ = WorseOf(indexes_, WriteIndex(folder, {}));
  }

  JobOutcome indexes() const { return indexes_; }

 private:
  const SiteRun& run_;
  RunTally& tally_;
  bool converted_ = false;
  JobOutcome indexes_ = JobOutcome::kWritten;
};

}  // namespace

JobOutcome RunSite(const SiteRun& run, int names, char** name) {
  RunTally tally;
  JobOutcome indexes = JobOutcome::kWritten;
  gWritten.Clear();

  if (run.recursive) {
    Converter converter(run, tally);
    for (int i = 0; i < names; ++i) {
      char folder[kPathRoom];
      if (host::ArgumentToDos(name[i], folder, kPathRoom) && IsFolder(folder)) {
        WalkTree(folder, converter, true);
      } else {
        // A source among the trees is converted as --each would.
        tally.Add(RunNamedJob(name[i], nullptr));
      }
    }
    indexes = converter.indexes();
  } else if (run.each || run.watch) {
    for (int i = 0; i < names; ++i) {
      char dos[kPathRoom];
      const JobOutcome outcome = RunNamedJob(name[i], nullptr);
      tally.Add(outcome);
      if (run.index && PageWritten(outcome) && host::ArgumentToDos(name[i], dos, kPathRoom) && !IsStandardStream(dos)) {
        char folder[kPathRoom];
        FolderOf(dos, folder);
        gWritten.Add(folder);
      }
    }
    for (int k = 0; k < gWritten.Count(); ++k) {
      indexes = WorseOf(indexes, WriteIndex(gWritten.At(k), {}));
    }
  } else if (run.index) {
    // The folders named, or the working directory.
    for (int i = 0; i < (names > 0 ? names : 1); ++i) {
      char folder[kPathRoom] = "";
      if (names > 0 && (!host::ArgumentToDos(name[i], folder, kPathRoom) || !IsFolder(folder))) {
        TellNoFolder(names > 0 && folder[0] != '\0' ? folder : name[i]);
        indexes = JobOutcome::kNotWritten;
        continue;
      }
      indexes = WorseOf(indexes, WriteIndex(folder, {}));
    }
  }
  if ((run.each || run.recursive) && tally.Jobs() > 1) ShowSummary(tally);
  return WorseOf(tally.worst, indexes);
}

}  // namespace tamsek
