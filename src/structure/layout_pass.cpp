#include "structure/layout_pass.h"

#include "console/job_messages.h"
#include "document/extract_line.h"
#include "structure/layout_limits.h"
#include "structure/layout_line.h"
#include "text/byte_sink.h"

namespace tamsek {

// A line is begun only while the page is within the document capacity, and
// the longest line (a piece of kLineCapacity + 1 bytes) and its tags fit
// after it: the page is written with no test of its room at each append.
static_assert(kLargeDocumentCapacity + kLineCapacity + 1 + kLineTagsRoom <= kPageRoom);

// Out of line: built into the job, whose registers the other passes hold,
// the loop keeps its sink and line number on the stack.
[[gnu::noinline]] int LayoutPass(JobBuffers& job, const char* source, char* page) {
  const JobLimits& limits = Limits();
  const auto limit = static_cast<unsigned>(limits.document);
  UntestedSink out(page, kPageRoom);
  int position = 0;
  bool continued = false;   // the line before was a piece of a longer one
  int lineStart = 0;        // where the line of the pieces began
  unsigned nextNumber = 1;  // the line of the text the next line is, or is a piece of
  for (int i = 0;; ++i) {
    const char* line;
    const int n = NextLine(job, source, position, line);
    if (n == 0) break;
    position += n;
    const unsigned number = nextNumber;
    if (line[n - 1] == '\n') ++nextNumber;
    const int length = line[n - 1] == '\n' ? n - 1 : n;

    // Laid out straight onto the page, where a line that does not fit is
    // cut off again.
    // A line that arrives in pieces is copied whole: each piece but the
    // last is over-long anyway, and the last one is copied too rather than
    // laid out by a kind that may drop or cut its text, as a piece may
    // begin inside a tag. No newline comes between the pieces either.
    const bool inPieces = continued;
    const int before = out.Length();
    if (!inPieces) lineStart = before;
    int outLength;
    if (continued && length <= kLayoutTextLimit) {
      out.Append(line, length);
      out.Append('\n');
      outLength = length + 1;
    } else {
      outLength = LayoutLine(job, i, number, line, length, out);
    }
    continued = length == n && source[position] != '\0';
    if (continued) {
      // Copied as over-long, without the newline.
      out.CutTo(before);
      out.Append(line, length);
      outLength = length;
    }
    if (i > limits.highestLine) {
      ShowMessage(JobMessage::kLayoutLinesDropped,
                  {.count = static_cast<unsigned>(i), .line = number, .limit = static_cast<unsigned>(i)});
    } else if (out.Length() > limits.document) {
      ShowMessage(JobMessage::kLayoutPageFull,
                  {.count = static_cast<unsigned>(before + outLength), .line = number, .limit = limit});
    } else {
      continue;
    }
    // A line is dropped whole: the pieces before this one would end the
    // page inside a tag.
    out.CutTo(inPieces ? lineStart : before);
    break;
  }

  if (out.Length() + kClosingLineLength <= limits.document) {
    out.Append("</BODY></HTML>\n");
  } else {
    ShowMessage(JobMessage::kLayoutClosingDropped,
                {.count = static_cast<unsigned>(out.Length() + kClosingLineLength), .limit = limit});
  }
  return out.Terminate();
}

}  // namespace tamsek
