// Runs the line-structure passes on a document set up by hand and returns
// what they left behind.
#pragma once

#include <string>
#include <string_view>

#include "document/job_buffers.h"
#include "structure/classify_lines.h"
#include "support/job_stages.h"
#include "support/run_endings.h"  // kYellow
#include "support/test_support.h"

namespace tamsek::test {

inline JobBuffers& SetUp(std::string_view document, std::string_view kinds = {}) { return SetUpJob(document, kinds); }

inline std::string KindsOf(const JobBuffers& job) { return std::string(job.LineKinds); }

// The kind letters ClassifyLines gives the lines of `document`.
inline std::string Classify(std::string_view document) {
  JobBuffers& job = SetUp(document);
  ClassifyLines(job);
  return KindsOf(job);
}

// The page the layout pass makes of `document` (as the inline pass leaves it).
inline std::string Layout(std::string_view document, std::string_view kinds) {
  return LayoutPage(SetUp(document, kinds));
}

// The page the final pass makes of `page` (as the layout pass leaves it).
inline std::string Finish(std::string_view page, std::string_view kinds) { return FinalPage(SetUp(page, kinds)); }

// The layout pass and then the final pass, as a job runs them.
inline std::string LayoutAndFinish(std::string_view document, std::string_view kinds) {
  return LayoutAndFinalPage(SetUp(document, kinds));
}

inline const std::string kHead = "<HTML><HEAD><TITLE>";
inline const std::string kHeadEnd = "</TITLE></HEAD><BODY>\n";
inline const std::string kClosing = "</BODY></HTML>\n";

// The layout pass's messages, with their count.
inline std::string LengthMessage(unsigned n) {
  return Sjis(u8"ｴﾗｰ:ﾚｲｱｳﾄ追加処理で文字数がｵｰﾊﾞｰしました ") + std::to_string(n) + Sjis(u8"文字\n");
}
inline std::string LineCountMessage(unsigned n) {
  return kYellow + Sjis(u8"ｴﾗｰ:ﾚｲｱｳﾄﾀｸﾞ追加処理で行数がｵｰﾊﾞｰしました ") + std::to_string(n) + Sjis(u8"行\n");
}
inline std::string ExtractMessage(unsigned n) {
  return Sjis(u8"ｴﾗｰ:行取出処理で文字数をｵｰﾊﾞｰしました ") + std::to_string(n) + "\n";
}

}  // namespace tamsek::test
