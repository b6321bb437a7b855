#include "driver/run_job.h"

#include <cstdio>
#include <cstring>

#include "console/job_messages.h"
#include "document/current_directory.h"
#include "document/job_buffers.h"
#include "document/load_source.h"
#include "document/may_replace.h"
#include "document/utf8_source.h"
#include "document/write_page.h"
#include "driver/show_report.h"
#include "inline/inline_pass.h"
#include "platform/host.h"
#include "structure/classify_lines.h"
#include "structure/final_pass.h"
#include "structure/layout_pass.h"
#include "text/cp932.h"
#include "text/shown_text.h"

namespace tamsek {

namespace {

JobOptions gOptions;
JobExtent gUsed;  // how far the last job wrote the buffers

void ShowLoadFailure(int result) {
  switch (result) {
    case kLoadTooLarge:
      ShowMessage(JobMessage::kSourceTooLarge, {.count = static_cast<unsigned>(LoadedTextLength()),
                                                .limit = static_cast<unsigned>(Limits().source / 1024)});
      return;
    case kLoadEmpty:
      ShowMessage(JobMessage::kSourceEmpty);
      return;
    case kLoadUtf16:
      ShowMessage(JobMessage::kSourceUtf16);
      return;
    default:
      ShowMessage(JobMessage::kSourceCannotOpen, {.reason = host::FailureReason()});
      return;
  }
}

// The UTF-8 source as Shift-JIS: its new length, or a message and -1.
int FromUtf8(JobBuffers& job, int n) {
  Utf8Stop stop;
  const int converted = ConvertUtf8Source(job, n, stop);
  if (converted < 0) {
    char name[16] = "";
    if (stop.character != kNoCharacter) {
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(stop.character));
    }
    ShowMessage(stop.character == kNoCharacter ? JobMessage::kSourceNotUtf8 : JobMessage::kSourceNoShiftJis,
                {.count = stop.column, .line = stop.line, .reason = name});
    return -1;
  }
  if (converted == 0) {
    ShowMessage(JobMessage::kSourceEmpty);
    return -1;
  }
  if (converted > Limits().source) {
    ShowMessage(JobMessage::kSourceTooLarge,
                {.count = static_cast<unsigned>(converted), .limit = static_cast<unsigned>(Limits().source / 1024)});
    return -1;
  }
  return converted;
}

void WarnIfUtf8(const JobBuffers& job, int n, const char* inputName) {
  if (!LooksLikeUtf8(job.DocumentBuffer, n)) return;
  char shown[kPathRoom];
  CopyShownText(inputName, shown, sizeof shown);
  char line[kPathRoom + 64];
  const int length = std::snprintf(line, sizeof line, "tamsek: %s looks like UTF-8; try --from=utf-8\n", shown);
  if (length > 0)
    host::ErrorOut(line, static_cast<std::size_t>(length < static_cast<int>(sizeof line) ? length : sizeof line - 1));
}

// The page must never replace its own source: a page name cut from
// "page.htm", a case variant, a hard or symbolic link all name the source.
bool NamesSameFile(const char* inputName, const char* outputName) {
  if (IsStandardStream(inputName) || IsStandardStream(outputName)) return false;
  char inputPath[kPathRoom];
  char outputPath[kPathRoom];
  return ComposePath(inputName, inputPath) && ComposePath(outputName, outputPath) &&
         host::SameFile(inputPath, outputPath);
}

// A name ending in ".txt" in any case: what `tamsek *.txt` gives as the
// page's name when it finds two texts.
bool NamesAText(const char* name) {
  const std::size_t n = std::strlen(name);
  if (n < 4) return false;
  const char* tail = name + n - 4;
  return tail[0] == '.' && (tail[1] | 0x20) == 't' && (tail[2] | 0x20) == 'x' && (tail[3] | 0x20) == 't';
}

// The page buffer that `page` is not.
char* OtherPage(JobBuffers& job, const char* page) {
  return page == job.DocumentBuffer ? job.WorkBuffer : job.DocumentBuffer;
}

int Longer(int a, int b) { return a > b ? a : b; }

// The character set line after "<HEAD>", where the title line opened the
// page; the room of the page buffers holds it.
int InsertMeta(char* page, int length) {
  constexpr char kOpening[] = "<HTML><HEAD>";
  constexpr int kAfter = static_cast<int>(sizeof kOpening) - 1;
  if (length < kAfter || std::memcmp(page, kOpening, kAfter) != 0) return length;
  std::memmove(page + kAfter + kMetaLength, page + kAfter, static_cast<std::size_t>(length - kAfter) + 1);
  std::memcpy(page + kAfter, kMetaCharset, kMetaLength);
  return length + kMetaLength;
}

// A job's paths are looked up once each (host.h), and let go of at its end.
struct HeldLookups {
  HeldLookups() { host::HoldLookups(true); }
  ~HeldLookups() { host::HoldLookups(false); }
  HeldLookups(const HeldLookups&) = delete;
  HeldLookups& operator=(const HeldLookups&) = delete;
};

}  // namespace

int ExitStatusOf(JobOutcome outcome) {
  switch (outcome) {
    case JobOutcome::kWritten:
      return 0;
    case JobOutcome::kLimited:
      return 2;
    default:
      return 1;
  }
}

JobOutcome WorseOf(JobOutcome a, JobOutcome b) {
  if (a == JobOutcome::kNotWritten || b == JobOutcome::kNotWritten) return JobOutcome::kNotWritten;
  if (a == JobOutcome::kLimited || b == JobOutcome::kLimited) return JobOutcome::kLimited;
  return JobOutcome::kWritten;
}

void SetJobOptions(const JobOptions& options) { gOptions = options; }

JobOutcome RunJob(const char* inputName, const char* outputName) {
  // The first job of a run finds its buffers all zero already; any other
  // clears as far as the job before it wrote.
  const bool untouched = JobBuffersUntouched();
  JobBuffers& job = Job();
  if (!untouched) ClearJobBuffers(job, gUsed);
  ResetLimitShown();
  SetMessageNames(inputName, outputName);
  const HeldLookups held;

  // A UTF-8 text may take three bytes for a character of one.
  static_assert(3 * kLargeSourceLimit + 2 < kPageRoom);
  const int loadLimit = gOptions.fromUtf8 ? 3 * Limits().source : Limits().source;
  int n = LoadSource(job, inputName, loadLimit);
  // A source too large filled the room it was given; any other load left
  // its text, and zeros after it.
  gUsed = ExtentOf(n == kLoadTooLarge ? loadLimit + 2 : Longer(n, 0) + 2, 0);
  if (n < 0) {
    ShowLoadFailure(n);
    return JobOutcome::kNotWritten;
  }
  if (gOptions.fromUtf8) {
    n = FromUtf8(job, n);
    if (n < 0) return JobOutcome::kNotWritten;
  } else if (gOptions.warnIfUtf8) {
    WarnIfUtf8(job, n, inputName);
  }
  if (NamesSameFile(inputName, outputName)) {
    ShowMessage(JobMessage::kPageIsSource);
    return JobOutcome::kNotWritten;
  }
  // Two names, or a page name cut from the source's, may name a text or a
  // file of any other kind: only a page is ever replaced by a page.
  if (!MayReplace(outputName)) {
    ShowMessage(JobMessage::kPageNotAPage,
                {.reason = NamesAText(outputName) ? "; to convert both files, use --each" : ""});
    return JobOutcome::kNotWritten;
  }

  // Each pass reads the page the one before it left and writes the other
  // page buffer, so no page is copied back in between.
  ClassifyLines(job);
  const int inlineLength = InlinePass(job, job.DocumentBuffer, job.WorkBuffer);
  const char* inlined = job.WorkBuffer;
  char* laidOut = OtherPage(job, inlined);
  const int laidOutLength = LayoutPass(job, inlined, laidOut);
  char* finished = OtherPage(job, laidOut);
  int length = FinalPass(job, laidOut, finished);
  if (gOptions.meta) length = InsertMeta(finished, length);
  // Each pass wrote its page and at most one line past it, except that a
  // pass that outgrew the document capacity wrote up to it and a line past
  // it before it cut the page back, with a limit message.
  const int longest = Longer(Longer(n, inlineLength), Longer(laidOutLength, length));
  gUsed = ExtentOf(LimitShown() ? Longer(longest, Limits().document) : longest, n + 1);

  const int w = WritePage(finished, length, outputName);
  if (w == kWriteCannotOpen || w == kWriteFailed) {
    ShowMessage(w == kWriteCannotOpen ? JobMessage::kPageCannotOpen : JobMessage::kPageWriteFailed,
                {.reason = host::FailureReason()});
    return JobOutcome::kNotWritten;
  }
  if (!QuietMessages()) ShowReport(inputName, n, outputName, w);
  return LimitShown() ? JobOutcome::kLimited : JobOutcome::kWritten;
}

}  // namespace tamsek
