// The job's stages on a document set up by hand, called the way RunJob calls
// them: each pass reads one page buffer and writes the other, and what the
// next pass would read comes back as a string.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "document/job_buffers.h"
#include "inline/inline_pass.h"
#include "structure/classify_lines.h"
#include "structure/final_pass.h"
#include "structure/layout_pass.h"
#include "text/byte_sink.h"

namespace tamsek::test {

// A cleared job holding `document` in DocumentBuffer; `kinds` (one letter a
// line) goes into LineKinds with its terminator after it.
inline JobBuffers& SetUpJob(std::string_view document, std::string_view kinds = {}) {
  JobBuffers& job = Job();
  ClearJobBuffers(job);
  if (document.size() >= sizeof job.DocumentBuffer) throw std::length_error("a document larger than a page");
  if (kinds.size() >= sizeof job.LineKinds) throw std::length_error("more kinds than the table holds");
  if (!document.empty()) std::memcpy(job.DocumentBuffer, document.data(), document.size());
  if (!kinds.empty()) std::memcpy(job.LineKinds, kinds.data(), kinds.size());
  return job;
}

// The inline pass from DocumentBuffer into WorkBuffer, with the job's table
// of line lengths as it stands (all 0 after SetUpJob: every line is found
// again): the page, or the unconverted text when the pass ended early.
inline std::string InlinePage(JobBuffers& job) {
  const int n = InlinePass(job, job.LineLengths, job.DocumentBuffer, job.WorkBuffer);
  return n >= 0 ? std::string(job.WorkBuffer, static_cast<std::size_t>(n)) : std::string(job.DocumentBuffer);
}

// The layout pass from DocumentBuffer into WorkBuffer.
inline std::string LayoutPage(JobBuffers& job) {
  const int n = LayoutPass(job, job.DocumentBuffer, job.WorkBuffer);
  return std::string(job.WorkBuffer, static_cast<std::size_t>(n));
}

// The final pass from DocumentBuffer into WorkBuffer.
inline std::string FinalPage(JobBuffers& job) {
  const int n = FinalPass(job, job.DocumentBuffer, job.WorkBuffer);
  return std::string(job.WorkBuffer, static_cast<std::size_t>(n));
}

// The layout pass into WorkBuffer and the final pass back into
// DocumentBuffer, as a job chains them.
inline std::string LayoutAndFinalPage(JobBuffers& job) {
  LayoutPass(job, job.DocumentBuffer, job.WorkBuffer);
  const int n = FinalPass(job, job.WorkBuffer, job.DocumentBuffer);
  return std::string(job.DocumentBuffer, static_cast<std::size_t>(n));
}

// A segment converter run on `segment` as the inline pass runs it: the
// segment with zeros after it, the output into a sink with the room of a
// line out. Returns what was appended; a count that disagrees with it fails
// the test.
template <typename Convert>
std::string ConvertSegmentWith(std::string_view segment, Convert convert) {
  JobBuffers& job = SetUpJob("");
  if (segment.size() >= kTokenRoom) throw std::length_error("a segment longer than a line");
  std::memcpy(job.TokenBuffer, segment.data(), segment.size());
  ByteSink out(job.LineOutBuffer, kLineOutRoom);
  const int n = convert(job.TokenBuffer, static_cast<int>(segment.size()), out);
  if (n != out.Length()) ADD_FAILURE() << "returned " << n << " for " << out.Length() << " bytes appended";
  return std::string(out.Data(), static_cast<std::size_t>(out.Length()));
}

}  // namespace tamsek::test
