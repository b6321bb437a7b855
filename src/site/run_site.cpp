/*
 * Runs the modes that work over many sources: watching is handed over whole, a recursive run walks
 * trees through Converter, and the other modes go name by name. Conversions are counted in a
 * RunTally, the outcomes of indexes are merged apart from it, and the worse of the two is
 * returned. Folders of sources converted by name wait in gWritten until every name is done, while
 * a walked folder gets its index as the walk leaves it.
 */
#include "site/run_site.h"

#include <cstring>

#include "console/job_messages.h"
#include "document/current_directory.h"
#include "driver/run_named_job.h"
#include "platform/host.h"
#include "site/find_names.h"
#include "site/folder_set.h"
#include "site/run_summary.h"
#include "site/tell_not_converted.h"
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

  // One flag is enough for a whole tree because WalkTree leaves a folder before it enters the
  // subfolders.
  void EnterFolder(const char*) override { converted_ = false; }
  void Source(const char*, const char* source, const char* page) override {
    const JobOutcome outcome = RunJob(source, page);
    TellNotConverted(source, outcome);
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

  // A source named, as --each takes it; its folder's index comes after all.
  const auto convertNamed = [&](const char* named) {
    char dos[kPathRoom];
    const JobOutcome outcome = RunNamedJob(named, nullptr);
    tally.Add(outcome);
    // RunNamedJob takes the name in the host's encoding, but the message and FolderOf need the DOS
    // form; a name that has none gets neither the message here nor an index.
    const bool spelled = host::ArgumentToDos(named, dos, kPathRoom);
    if (spelled) TellNotConverted(dos, outcome);
    if (run.index && PageWritten(outcome) && spelled && !IsStandardStream(dos)) {
      char folder[kPathRoom];
      FolderOf(dos, folder);
      // Sources "sub/a.txt" and "sub/b.txt" both give "sub", which the set keeps once, so its
      // index is written once and lists the pages of both.
      gWritten.Add(folder);
    }
  };
  // The order matters when options are combined: recursive goes before each, and index is a mode
  // of its own only without either. Beside them it just adds indexes to the conversions.
  if (run.recursive) {
    Converter converter(run, tally);
    for (int i = 0; i < names; ++i) {
      char folder[kPathRoom];
      if (host::ArgumentToDos(name[i], folder, kPathRoom) && IsFolder(folder)) {
        WalkTree(folder, converter, true);
      } else {
        convertNamed(name[i]);
      }
    }
    indexes = converter.indexes();
  } else if (run.each) {
    for (int i = 0; i < names; ++i) convertNamed(name[i]);
  } else if (run.index) {
    // The folders named, or the working directory.
    for (int i = 0; i < (names > 0 ? names : 1); ++i) {
      // With no names the loop still runs once, and the empty name stands for CurrentDirectory.
      char folder[kPathRoom] = "";
      if (names > 0 && !host::ArgumentToDos(name[i], folder, kPathRoom)) {
        RunNamedJob(name[i], nullptr);  // a name without a Shift-JIS form says so as a job does
        indexes = JobOutcome::kNotWritten;
        continue;
      }
      if (names > 0 && !IsFolder(folder)) {
        TellNoFolder(folder);
        indexes = JobOutcome::kNotWritten;
        continue;
      }
      indexes = WorseOf(indexes, WriteIndex(folder, {}));
    }
  }
  for (int k = 0; k < gWritten.Count(); ++k) indexes = WorseOf(indexes, WriteIndex(gWritten.At(k), {}));
  // Comes after the indexes, and only when more than one job was counted; a single job has already
  // reported itself.
  if ((run.each || run.recursive) && tally.Jobs() > 1) ShowSummary(tally);
  return WorseOf(tally.worst, indexes);
}

}  // namespace tamsek
