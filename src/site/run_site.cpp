#include "site/run_site.h"

#include <cstring>

#include "console/job_messages.h"
#include "document/current_directory.h"
#include "driver/run_named_job.h"
#include "platform/host.h"
#include "site/find_names.h"
#include "site/folder_set.h"
#include "site/run_summary.h"
#include "site/walk_tree.h"
#include "site/watch_sources.h"
#include "site/write_index.h"
#include "text/two_byte_char.h"

namespace tamsek {

namespace {

// The folders a run wrote pages in, each once, for their indexes.
FolderSet gWritten;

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
    TellUnconvertible(folder, hostName, n);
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
  if (run.watch) return WatchSources(run, names, name);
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
  } else if (run.each) {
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
