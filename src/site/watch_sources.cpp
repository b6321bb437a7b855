#include "site/watch_sources.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/console_sink.h"
#include "console/escapes.h"
#include "console/job_messages.h"
#include "console/texts.h"
#include "console/write_shown_text.h"
#include "document/current_directory.h"
#include "driver/job_names.h"
#include "platform/host.h"
#include "site/find_names.h"
#include "site/folder_set.h"
#include "site/tell_not_converted.h"
#include "site/walk_tree.h"
#include "site/write_index.h"
#include "text/shown_text.h"

namespace tamsek {

namespace {

// Everything the watch keeps is here, in fixed tables: a change converts
// with the job's static buffers and allocates nothing.
constexpr int kMaxSources = 4096;

struct Watched {
  char source[kPathRoom];
  std::uint64_t stamp;
  std::uint32_t seen;  // the round that last found it
  std::int16_t folder;
  bool present;
  bool named;  // given by name: its page by the command line's rule
  JobOutcome outcome;
};

struct WatchState {
  Watched sources[kMaxSources];
  int count = 0;
  FolderSet folders;
  bool touched[FolderSet::kMaxFolders];  // this round: a conversion or a loss there
  std::uint64_t digest[FolderSet::kMaxFolders];
  std::uint32_t round = 0;
  bool full = false;                         // told once
  JobOutcome index[FolderSet::kMaxFolders];  // each folder's last index
};

WatchState gWatch;

// The folder's place, watched from the first time it is met. A folder
// met again is watched again: one removed and made anew under its name
// (a checkout, a copy put back) is another folder to the host.
int FolderIndex(const char* folder) {
  char path[kPathRoom];
  const bool composed = ComposePath(folder[0] != '\0' ? folder : ".", path);
  int k = gWatch.folders.Find(folder);
  if (k >= 0) {
    if (composed) host::WatchFolder(path);
    return k;
  }
  if (!gWatch.folders.Add(folder)) return -1;
  k = gWatch.folders.Find(folder);
  if (!composed || !host::WatchFolder(path)) {
    SetMessageNames(folder[0] != '\0' ? folder : ".", nullptr);
    ShowMessage(JobMessage::kCannotWatch, {.reason = host::FailureReason()});
  }
  gWatch.touched[k] = false;
  gWatch.digest[k] = 0;
  gWatch.index[k] = JobOutcome::kWritten;
  return k;
}

Watched* Find(const char* source) {
  for (int k = 0; k < gWatch.count; ++k) {
    if (std::strcmp(gWatch.sources[k].source, source) == 0) return &gWatch.sources[k];
  }
  if (gWatch.count == kMaxSources || std::strlen(source) >= kPathRoom) {
    if (!gWatch.full) {
      constexpr char kFull[] = "tamsek: more sources than can be watched; the rest are not\n";
      host::ErrorRaw(kFull, sizeof kFull - 1);
      gWatch.full = true;
    }
    return nullptr;
  }
  Watched& added = gWatch.sources[gWatch.count++];
  std::memcpy(added.source, source, std::strlen(source) + 1);
  added.stamp = 0;
  added.seen = 0;
  added.present = false;
  added.outcome = JobOutcome::kWritten;
  return &added;
}

// A source found this round: converted when it is new or changed. In the
// first round a named source is converted whatever it is, so that one
// that cannot be read says so as without --watch.
void Visit(const char* source, const char* page, int folder, bool named) {
  Watched* watched = Find(source);
  if (watched == nullptr) return;
  watched->folder = static_cast<std::int16_t>(folder);
  watched->named = named;
  std::uint64_t stamp = 0;
  const bool there = host::FileStamp(source, stamp);
  if (there) watched->seen = gWatch.round;
  const bool first = gWatch.round == 1;
  if (!(there && (!watched->present || watched->stamp != stamp)) && !(first && named && !there)) return;
  watched->stamp = stamp;
  watched->present = there;
  watched->outcome = RunJob(source, page);
  TellNotConverted(source, watched->outcome);
  if (folder >= 0) gWatch.touched[folder] = true;
}

void TellDeleted(const Watched& watched) {
  if (QuietMessages()) {
    char shown[kPathRoom];
    CopyShownText(watched.source, shown, sizeof shown);
    char line[kPathRoom + 64];
    const int n = std::snprintf(line, sizeof line, "tamsek: %s: deleted; its page is kept\n", shown);
    host::ErrorOut(line, static_cast<std::size_t>(n));
    return;
  }
  ConsoleWrite(esc::kCyan);
  WriteShownText(watched.source);
  ConsoleWrite(esc::kWhite);
  ConsoleWrite(text::kSourceDeleted.sjis);
}

// Whether a name without a Shift-JIS form is told for the first time, so
// one that appears while the run watches is told too, and each only once
// (by a digest of its folder and name; once the table is full, no more).
constexpr int kMaxUntold = 1024;
std::uint64_t gTold[kMaxUntold];
int gToldCount = 0;

bool FirstTelling(const char* folder, const char* hostName, std::size_t n) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  const auto mix = [&h](const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      h ^= static_cast<unsigned char>(bytes[i]);
      h *= 0x100000001b3ULL;
    }
  };
  mix(folder, std::strlen(folder) + 1);
  mix(hostName, n);
  for (int k = 0; k < gToldCount; ++k) {
    if (gTold[k] == h) return false;
  }
  if (gToldCount == kMaxUntold) return false;
  gTold[gToldCount++] = h;
  return true;
}

class Watcher final : public TreeVisitor {
 public:
  void EnterFolder(const char* folder) override { folder_ = FolderIndex(folder); }
  void Source(const char*, const char* source, const char* page) override { Visit(source, page, folder_, false); }
  void Unconvertible(const char* folder, const char* hostName, std::size_t n) override {
    if (FirstTelling(folder, hostName, n)) TellUnconvertible(folder, hostName, n);
  }

 private:
  int folder_ = -1;
};

// One round: every name looked at, what changed converted, what went away
// told, and the indexes that may have changed written.
void Round(const SiteRun& run, int names, char** name) {
  ++gWatch.round;
  for (int k = 0; k < gWatch.folders.Count(); ++k) gWatch.touched[k] = false;
  Watcher watcher;
  for (int i = 0; i < names; ++i) {
    char dos[kPathRoom];
    if (!host::ArgumentToDos(name[i], dos, kPathRoom)) {
      if (gWatch.round == 1) RunJob(nullptr, nullptr);  // told as a name that does not fit
      continue;
    }
    if (IsFolder(dos)) {
      WalkTree(dos, watcher, run.recursive);
      continue;
    }
    char folder[kPathRoom];
    char page[kPathRoom];
    FolderOf(dos, folder);
    const int k = FolderIndex(folder);
    if (PageNameFromLastDot(dos, page)) Visit(dos, page, k, true);
  }
  for (int k = 0; k < gWatch.count; ++k) {
    Watched& watched = gWatch.sources[k];
    if (!watched.present || watched.seen == gWatch.round) continue;
    watched.present = false;
    TellDeleted(watched);
    if (watched.folder >= 0) gWatch.touched[watched.folder] = true;
  }
  if (!run.index) return;
  for (int k = 0; k < gWatch.folders.Count(); ++k) {
    if (!gWatch.touched[k]) continue;
    // A folder renamed or removed took its pages along: nothing to index
    // there, and one made again under its name gets its index afresh.
    if (!IsFolder(gWatch.folders.At(k))) {
      gWatch.digest[k] = 0;
      gWatch.index[k] = JobOutcome::kWritten;
      continue;
    }
    gWatch.index[k] = WriteIndex(gWatch.folders.At(k), {.digest = &gWatch.digest[k]});
  }
}

}  // namespace

JobOutcome WatchSources(const SiteRun& run, int names, char** name) {
  gWatch.count = 0;
  gWatch.round = 0;
  gToldCount = 0;
  gWatch.folders.Clear();
  if (!host::BeginWatching()) {
    SetMessageNames(".", nullptr);
    ShowMessage(JobMessage::kCannotWatch, {.reason = host::FailureReason()});
    return JobOutcome::kNotWritten;
  }
  // Watched before the first conversions, so nothing written meanwhile is
  // missed.
  Round(run, names, name);
  if (!QuietMessages()) {
    ConsoleWrite(esc::kWhite);
    ConsoleWrite(text::kWatching.sjis);
  }
  host::ConsoleFlush();
  while (host::WaitForChanges(kSettleMilliseconds)) {
    Round(run, names, name);
    host::ConsoleFlush();
  }
  // As for the sources, the last outcome counts: an index refused once and
  // written since is no fault.
  JobOutcome worst = JobOutcome::kWritten;
  for (int k = 0; k < gWatch.folders.Count(); ++k) worst = WorseOf(worst, gWatch.index[k]);
  for (int k = 0; k < gWatch.count; ++k) {
    if (gWatch.sources[k].present || gWatch.sources[k].named) worst = WorseOf(worst, gWatch.sources[k].outcome);
  }
  return worst;
}

}  // namespace tamsek
