#include "site/write_index.h"

#include <cstdio>
#include <cstring>

#include "console/console_sink.h"
#include "console/escapes.h"
#include "console/job_messages.h"
#include "console/texts.h"
#include "console/write_shown_text.h"
#include "document/current_directory.h"
#include "document/may_replace.h"
#include "document/substitute_character.h"
#include "document/write_page.h"
#include "driver/job_names.h"
#include "platform/host.h"
#include "site/find_names.h"
#include "site/index_page.h"

namespace tamsek {

namespace {

// Static, as a job's buffers are: a page and a batch of names.
IndexPage gPage;
constexpr int kBatch = 64;
FoundName gFound[kBatch];

constexpr char kIndexSource[] = "INDEX.TXT";

// Where the pages of one folder go, and what the folder is called.
struct Folder {
  const char* dos;  // as given
  char name[kPathRoom];
};

// The character set line of --meta: a UTF-8 page has its own (encode_page.h).
bool Meta() {
  const JobOptions& job = CurrentJobOptions();
  return job.meta && job.to == PageEncoding::kShiftJis;
}

bool PageName(const Folder& folder, int k, char (&out)[kPathRoom]) {
  char room[24];
  const std::string_view name = IndexPageName(k, room);
  return JoinName(folder.dos, name.data(), out);
}

// Whether the folder holds the source whose page would be index page k
// (index.txt, index2.txt ...).
bool HasSourceOf(const Folder& folder, int k) {
  char room[24];
  const std::string_view page = IndexPageName(k, room);
  char source[24];
  std::memcpy(source, page.data(), page.size() - 3);
  std::memcpy(source + page.size() - 3, "txt", 4);
  char pattern[kPathRoom];
  char path[kPathRoom];
  host::FindRecord record;
  return JoinName(folder.dos, source, pattern) && ComposePath(pattern, path) && host::FindFirst(path, 0, record);
}

std::uint64_t Digest(std::uint64_t h, std::string_view bytes) {
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return h;
}

// Goes through the folder's sources and builds the index page by page;
// `page` is called with each page as it is finished, its number and
// whether another follows. False when that said stop.
template <typename OnPage>
bool BuildIndex(const Folder& folder, OnPage onPage) {
  // The codes titles take for characters without a Shift-JIS form are
  // handed out afresh for each round, so both rounds give the same bytes.
  ForgetStandIns();
  char pattern[kPathRoom];
  char searched[kPathRoom];
  if (!JoinName(folder.dos, "*.txt", pattern) || !ComposePath(pattern, searched)) return false;
  int k = 1;
  gPage.Begin(folder.name, Meta(), CurrentJobOptions().to);
  char after[13] = "";
  for (;;) {
    const int count = FindNamesAfter(searched, 0, after, gFound, kBatch);
    if (count == 0) break;
    std::memcpy(after, gFound[count - 1].name, sizeof after);
    for (int i = 0; i < count; ++i) {
      if (std::strcmp(gFound[i].name, kIndexSource) == 0) continue;
      char name[sizeof gFound[i].name];
      std::memcpy(name, gFound[i].name, sizeof gFound[i].name);
      LowerSingleByteLetters(name);
      char source[kPathRoom];
      char pageName[kPathRoom];
      char pagePath[kPathRoom];
      if (!JoinName(folder.dos, name, source) || !PageNameFromFirstDot(name, pageName) ||
          !JoinName(folder.dos, pageName, pagePath)) {
        continue;
      }
      // The page as it lies on disk, or as it will.
      char spelled[kPathRoom];
      char composed[kPathRoom];
      if (!ComposePath(pagePath, composed) || !host::HostSpelling(composed, spelled, kPathRoom)) {
        std::memcpy(spelled, pageName, std::strlen(pageName) + 1);
      }
      char title[kIndexLabelLimit + 1];
      const int length = ConvertTitle(source, title, sizeof title);
      const std::string_view label(title, length > 0 ? static_cast<std::size_t>(length) : 0);
      if (gPage.Add(spelled, label)) continue;
      char back[24];
      char next[24];
      gPage.End(k > 1 ? IndexPageName(k - 1, back) : std::string_view(), IndexPageName(k + 1, next));
      if (!onPage(k, true)) return false;
      ++k;
      gPage.Begin(folder.name, Meta(), CurrentJobOptions().to);
      gPage.Add(spelled, label);
    }
  }
  char room[24];
  gPage.End(k > 1 ? IndexPageName(k - 1, room) : std::string_view(), {});
  return onPage(k, false);
}

void ReportPage(const char* name, int links) {
  ConsoleWrite(esc::kGreen);
  WriteShownText(name);
  char count[32];
  const int n = std::snprintf(count, sizeof count, " %d", links);
  ConsoleWrite(count, static_cast<std::size_t>(n));
  ConsoleWrite(text::kIndexLinks.sjis);
}

}  // namespace

JobOutcome WriteIndex(const char* folderName, const IndexOptions& options) {
  Folder folder{.dos = folderName, .name = ""};
  char path[kPathRoom];
  if (ComposePath(folderName[0] != '\0' ? folderName : ".", path)) {
    if (!host::HostSpelling(path, folder.name, kPathRoom)) folder.name[0] = '\0';
  }
  if (HasSourceOf(folder, 1)) {
    char pageName[kPathRoom];
    if (PageName(folder, 1, pageName)) {
      SetMessageNames(folderName, pageName);
      ShowMessage(JobMessage::kIndexHasSource);
    }
    return JobOutcome::kWritten;
  }

  // A first round only measures: how many pages there are, all of them may
  // be replaced, and whether they say anything new.
  int pages = 0;
  std::uint64_t digest = 0xcbf29ce484222325ULL;
  bool refused = false;
  BuildIndex(folder, [&](int k, bool) {
    pages = k;
    digest = Digest(digest, gPage.Bytes());
    char name[kPathRoom];
    if (!PageName(folder, k, name)) return true;
    if (refused) return true;
    SetMessageNames(folderName, name);
    if (k > 1 && HasSourceOf(folder, k)) {
      // index2.htm is the page of index2.txt: neither may take the other's place.
      ShowMessage(JobMessage::kIndexPageIsAPage);
      refused = true;
    } else if (!MayReplace(name)) {
      ShowMessage(JobMessage::kPageNotAPage);
      refused = true;
    }
    return true;
  });
  if (refused) return JobOutcome::kNotWritten;
  if (options.digest != nullptr) {
    if (*options.digest == digest) return JobOutcome::kWritten;
    *options.digest = digest;
  }

  if (!QuietMessages()) {
    ConsoleWrite(esc::kWhite);
    ConsoleWrite(text::kIndexWritten.sjis);
  }
  JobOutcome outcome = JobOutcome::kWritten;
  BuildIndex(folder, [&](int k, bool) {
    char name[kPathRoom];
    if (!PageName(folder, k, name)) {
      SetMessageNames(folderName, nullptr);
      ShowMessage(JobMessage::kPageCannotOpen, {.reason = "File name too long"});
      outcome = JobOutcome::kNotWritten;
      return false;
    }
    SetMessageNames(folderName, name);
    const std::string_view bytes = gPage.Bytes();
    const int w = WritePage(bytes.data(), static_cast<int>(bytes.size()), name, CurrentJobOptions().to);
    if (w == kWriteCannotOpen || w == kWriteFailed) {
      ShowMessage(w == kWriteCannotOpen ? JobMessage::kPageCannotOpen : JobMessage::kPageWriteFailed,
                  {.reason = host::FailureReason()});
      outcome = JobOutcome::kNotWritten;
      return false;
    }
    if (!QuietMessages()) ReportPage(name, gPage.Links());
    return true;
  });
  (void)pages;
  return outcome;
}

}  // namespace tamsek
