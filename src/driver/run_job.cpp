#include "driver/run_job.h"

#include "console/console_sink.h"
#include "console/escapes.h"
#include "console/texts.h"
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

void ShowError(std::string_view message) {
  ConsoleWrite(esc::kYellow);
  ConsoleWrite(message);
}

std::string_view LoadMessage(int result) {
  switch (result) {
    case kLoadTooLarge:
      return text::kSourceTooLarge.sjis;
    case kLoadEmpty:
      return text::kSourceEmpty.sjis;
    default:
      return text::kNoSource.sjis;
  }
}

// The page must never replace its own source: a page name cut from
// "page.htm", a case variant, a hard or symbolic link all name the source.
bool NamesSameFile(const char* inputName, const char* outputName) {
  char inputPath[kPathRoom];
  char outputPath[kPathRoom];
  return ComposePath(inputName, inputPath) && ComposePath(outputName, outputPath) &&
         host::SameFile(inputPath, outputPath);
}

// The page buffer that `page` is not.
char* OtherPage(JobBuffers& job, const char* page) {
  return page == job.DocumentBuffer ? job.WorkBuffer : job.DocumentBuffer;
}

}  // namespace

bool RunJob(const char* inputName, const char* outputName) {
  // The first job of a run finds its buffers all zero already; clearing
  // 140 KiB for nothing is a good part of a whole conversion's work.
  const bool untouched = JobBuffersUntouched();
  JobBuffers& job = Job();
  if (!untouched) ClearJobBuffers(job);

  const int n = LoadSource(job, inputName);
  if (n < 0) {
    ShowError(LoadMessage(n));
    return false;
  }
  if (NamesSameFile(inputName, outputName)) {
    ShowError(text::kPageIsSource.sjis);
    return false;
  }

  // Each pass reads the page the one before it left and writes the other
  // page buffer, so no page is copied back in between.
  ClassifyLines(job);
  InlinePass(job, job.DocumentBuffer, job.WorkBuffer);
  const char* inlined = job.WorkBuffer;
  char* laidOut = OtherPage(job, inlined);
  LayoutPass(job, inlined, laidOut);
  char* finished = OtherPage(job, laidOut);
  const int length = FinalPass(job, laidOut, finished);

  const int w = WritePage(finished, length, outputName);
  if (w == kWriteCannotOpen) {
    ShowError(text::kCannotWritePage.sjis);
    return false;
  }
  if (w == kWriteFailed) {
    ShowError(text::kPageWriteFailed.sjis);
    return false;
  }
  ShowReport(inputName, n, outputName, w);
  return true;
}

}  // namespace tamsek
