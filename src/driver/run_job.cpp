// A conversion job: one source text to one page, in stages that run in
// this order (the buffers are those of document/job_buffers.h; each pass
// reads the page buffer the one before it wrote and writes the other, so no
// page is copied back in between):
//
//   LoadJobSource  the source file -> DocumentBuffer: Shift-JIS text and a
//                  NUL (CRs dropped, up to a 0x1A; a UTF-8 or UTF-16 source
//                  converted, WorkBuffer as scratch)
//   ClassifyLines  DocumentBuffer -> LineKinds (a kind letter a line, then
//                  0) and the table of line lengths it returns
//   InlinePass     DocumentBuffer, LineKinds, the line lengths -> WorkBuffer:
//                  every segment converted (escaped text, images, links)
//   LayoutPass     WorkBuffer, LineKinds -> DocumentBuffer: each line in the
//                  tags of its kind, the page head and the closing line
//   FinalPass      DocumentBuffer, LineKinds -> WorkBuffer: tabs outside
//                  blocks expanded, leftover markers escaped, lines ended
//   InsertMeta     (--meta) the finished page, in place
//   WritePage      the finished page -> the page file (converted on the way
//                  for --to=utf-8)
//
// LineKinds is the classification's: after it only the layout pass changes
// it, and only to make the entry after a line kVoidLine where that line
// takes the blank line after it into its own tags. LineBuffer holds a line
// cut at the line capacity for whichever pass meets it; LineOutBuffer is a
// line the final pass finishes on its own. The passes scan by chunks
// (text/chunk.h), the markup's conventions are text/markup_rules.h.
#include "driver/run_job.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/job_messages.h"
#include "document/current_directory.h"
#include "document/job_buffers.h"
#include "document/may_replace.h"
#include "document/substitute_character.h"
#include "document/write_page.h"
#include "driver/load_job_source.h"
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

namespace {

// The first job of a run finds its buffers all zero already; any other
// clears as far as the job before it wrote.
JobBuffers& ClearedJob() {
  const bool untouched = JobBuffersUntouched();
  JobBuffers& job = Job();
  if (!untouched) ClearJobBuffers(job, gUsed);
  return job;
}

// The four passes over the loaded text of n bytes. Each pass reads the page
// the one before it left and writes the other page buffer, so no page is
// copied back in between; `finished` is where the last one left the page,
// its length the result; `meta` puts the character set line after its
// "<HEAD>". Records how far the job wrote the buffers:
// DocumentBuffer held the source as loaded (loadExtent) and as converted and
// the laid-out page, WorkBuffer the inlined and the finished one; LineKinds
// a kind a line, then its 0. Each pass wrote its page and at most one line
// past it, except that a pass that outgrew the document capacity wrote up to
// it and a line past it before it cut its page back, with a limit message.
// What writes a page buffer after this widens the extent.
int RunPasses(JobBuffers& job, int loadExtent, int n, bool meta, char*& finished) {
  const LineLengthTable& lengths = ClassifyLines(job);
  const int inlineLength = InlinePass(job, lengths, job.DocumentBuffer, job.WorkBuffer);
  const char* inlined = job.WorkBuffer;
  char* laidOut = OtherPage(job, inlined);
  const int laidOutLength = LayoutPass(job, inlined, laidOut);
  finished = OtherPage(job, laidOut);
  int length = FinalPass(job, laidOut, finished);
  if (meta) length = InsertMeta(finished, length);
  const int cutBack = LimitShown() ? Limits().document : 0;
  gUsed = ExtentOf(Longer(Longer(loadExtent, Longer(n, laidOutLength)), cutBack),
                   Longer(Longer(inlineLength, length), cutBack), static_cast<int>(std::strlen(job.LineKinds)) + 1);
  return length;
}

// A title is looked for without a message; the job after it shows its own.
struct MutedJob {
  MutedJob() { SetMutedMessages(true); }
  ~MutedJob() { SetMutedMessages(false); }
  MutedJob(const MutedJob&) = delete;
  MutedJob& operator=(const MutedJob&) = delete;
};

}  // namespace

int ConvertTitle(const char* inputName, char* out, int room) {
  JobBuffers& job = ClearedJob();
  const MutedJob muted;
  const HeldLookups held;
  // The codes a title takes for characters without a Shift-JIS form stay
  // for the index it goes into (see WriteIndex).
  SourceLoad load;
  ResetLimitShown();
  int n = LoadJobSource(job, inputName, {.from = gOptions.from, .substitute = gOptions.substitute}, load);
  gUsed = ExtentOf(load.extent, 0, 0);
  if (n < 0) return -1;
  // The first line alone is converted: the rest of the text cannot change
  // how a title line is laid out.
  char* text = job.DocumentBuffer;
  const void* newline = std::memchr(text, '\n', static_cast<std::size_t>(n));
  if (newline != nullptr) {
    const int kept = static_cast<int>(static_cast<const char*>(newline) - text) + 1;
    std::memset(text + kept, 0, static_cast<std::size_t>(n + 1 - kept));
    n = kept;
  }
  char* finished = nullptr;
  const int length = RunPasses(job, load.extent, n, false, finished);

  // A first line too long for its tags gives a page without a head.
  constexpr std::string_view kBefore = "<HTML><HEAD><TITLE>";
  constexpr std::string_view kAfter = "</TITLE></HEAD><BODY>\n";
  const std::string_view page(finished, static_cast<std::size_t>(length));
  const std::size_t end = page.find(kAfter);
  if (!page.starts_with(kBefore) || end == std::string_view::npos || room <= 0) return -1;
  const std::size_t take = std::min(end - kBefore.size(), static_cast<std::size_t>(room - 1));
  std::memcpy(out, finished + kBefore.size(), take);
  out[take] = '\0';
  return static_cast<int>(take);
}

const JobOptions& CurrentJobOptions() { return gOptions; }

JobOutcome RunJob(const char* inputName, const char* outputName) {
  JobBuffers& job = ClearedJob();
  ResetLimitShown();
  SetMessageNames(inputName, outputName);
  const HeldLookups held;

  ForgetStandIns();
  SourceLoad load;
  const int n = LoadJobSource(job, inputName,
                              {.from = gOptions.from,
                               .substitute = gOptions.substitute,
                               .warnIfUtf8 = gOptions.warnIfUtf8,
                               .onScreen = gOptions.onScreen},
                              load);
  gUsed = ExtentOf(load.extent, 0, 0);
  if (n < 0) return JobOutcome::kNotWritten;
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

  char* finished = nullptr;
  const int length = RunPasses(job, load.extent, n, gOptions.meta && gOptions.to == PageEncoding::kShiftJis, finished);

  const int w = WritePage(finished, length, outputName, gOptions.to);
  if (w == kWriteCannotOpen || w == kWriteFailed) {
    const JobMessage message = w == kWriteFailed                   ? JobMessage::kPageWriteFailed
                               : host::ReplaceRefusedByDirectory() ? JobMessage::kPageReplaceRefused
                                                                   : JobMessage::kPageCannotOpen;
    ShowMessage(message, {.reason = host::FailureReason()});
    return JobOutcome::kNotWritten;
  }
  if (!QuietMessages()) ShowReport(inputName, n, outputName, w);
  if (load.warnAfterReport) ShowUtf8Warning();
  return LimitShown() ? JobOutcome::kLimited : JobOutcome::kWritten;
}

}  // namespace tamsek
