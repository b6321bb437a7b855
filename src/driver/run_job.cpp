#include "driver/run_job.h"

#include "console/console_sink.h"
#include "console/escapes.h"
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

void ShowError(const char* message) {
  ConsoleWrite(esc::kYellow);
  ConsoleWrite(message);
}

const char* LoadMessage(int result) {
  switch (result) {
    case kLoadTooLarge:  // ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙが最大容量の 8Kﾊﾞｲﾄを超えています
      return "\xb4\xd7\xb0:\xc3\xb7\xbd\xc4\xcc\xa7\xb2\xd9\x82\xaa\x8d\xc5\x91\xe5\x97"
             "e\x97\xca\x82\xcc 8K\xca\xde\xb2\xc4\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7\n";
    case kLoadEmpty:  // ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙが 0ﾊﾞｲﾄです
      return "\xb4\xd7\xb0:\xc3\xb7\xbd\xc4\xcc\xa7\xb2\xd9\x82\xaa 0\xca\xde\xb2\xc4\x82\xc5\x82\xb7\n";
    default:  // ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙがありません
      return "\xb4\xd7\xb0:\xc3\xb7\xbd\xc4\xcc\xa7\xb2\xd9\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n";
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
    // ｴﾗｰ:htmﾌｧｲﾙがﾃｷｽﾄﾌｧｲﾙと同じです
    ShowError(
        "\xb4\xd7\xb0:"
        "htm\xcc\xa7\xb2\xd9\x82\xaa\xc3\xb7\xbd\xc4\xcc\xa7\xb2\xd9\x82\xc6\x93\xaf\x82\xb6\x82\xc5\x82\xb7\n");
    return false;
  }

  // Each pass reads the page the one before it left and writes the other
  // page buffer, so no page is copied back in between. The inline pass may
  // leave the text as it was.
  ClassifyLines(job);
  const char* inlined = InlinePass(job, job.DocumentBuffer, job.WorkBuffer) >= 0 ? job.WorkBuffer : job.DocumentBuffer;
  char* laidOut = OtherPage(job, inlined);
  LayoutPass(job, inlined, laidOut);
  char* finished = OtherPage(job, laidOut);
  const int length = FinalPass(job, laidOut, finished);

  const int w = WritePage(finished, length, outputName);
  if (w == kWriteCannotOpen) {
    ShowError(
        "\xb4\xd7\xb0:htm\xcc\xa7\xb2\xd9\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1\n");  // ｴﾗｰ:htmﾌｧｲﾙに書き込めません
    return false;
  }
  if (w == kWriteFailed) {
    ShowError(
        "\xb4\xd7\xb0:htm\xcc\xa7\xb2\xd9\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x8e\xb8\x94s\n");  // ｴﾗｰ:htmﾌｧｲﾙ書き込み失敗
    return false;
  }
  ShowReport(inputName, n, outputName, w);
  return true;
}

}  // namespace tamsek
