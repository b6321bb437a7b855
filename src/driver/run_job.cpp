#include "driver/run_job.h"

#include <cstring>

#include "console/job_messages.h"
#include "document/current_directory.h"
#include "document/job_buffers.h"
#include "document/load_source.h"
#include "document/write_page.h"
#include "driver/show_report.h"
#include "inline/inline_pass.h"
#include "platform/host.h"
#include "structure/classify_lines.h"
#include "structure/final_pass.h"
#include "structure/layout_pass.h"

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
    default:
      ShowMessage(JobMessage::kSourceCannotOpen, {.reason = host::FailureReason()});
      return;
  }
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

  const int n = LoadSource(job, inputName);
  gUsed = ExtentOf(Limits().source + 2, 0);
  if (n < 0) {
    ShowLoadFailure(n);
    return JobOutcome::kNotWritten;
  }
  if (NamesSameFile(inputName, outputName)) {
    ShowMessage(JobMessage::kPageIsSource);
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
  gUsed = ExtentOf(Longer(Longer(n, Longer(inlineLength, Limits().document)), Longer(laidOutLength, length)), n + 1);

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
