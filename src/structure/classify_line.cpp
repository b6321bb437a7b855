#include "structure/classify_line.h"

#include <cstring>
#include <string_view>

#include "console/texts.h"
#include "structure/line_kinds.h"
#include "text/markup_rules.h"

namespace tamsek {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A line holds at least its newline, and a NUL follows it, so comparing up
// to two bytes never reads past the line's room.
bool StartsWith(const char* line, std::string_view piece) { return std::memcmp(line, piece.data(), piece.size()) == 0; }

// The value of a numbered line (one or two digits, then the first '.' of the
// line), or -1 when the line is not one.
int NumberedValue(const char* line) {
  if (!IsDigit(line[0])) return -1;
  if (line[1] == '.') return line[0] - '0';
  if (IsDigit(line[1]) && line[2] == '.') return (line[0] - '0') * 10 + (line[1] - '0');
  return -1;
}

char KindOf(const char* line, int length, int i, const LinesAbove& above) {
  // Only the newline itself: a last byte with no newline after it is text.
  if (length == 1 && line[0] == '\n') return kBlankLine;
  if (length == 2 && line[0] == '<' && line[1] == '\n') return above.marker == kBlockStart ? kBlockEnd : kBlockStart;
  if ((length == 2 && line[0] == '-' && line[1] == '\n') ||
      (length == 3 && StartsWith(line, text::kRuleDash.sjis) && line[2] == '\n')) {
    return kRuleLine;
  }
  if (line[0] == ' ') {
    for (int k = 1; k <= length - 2; ++k) {
      if (line[k] != ' ') return kIndentedLine;
    }
    return kBlankLine;
  }
  if (StartsWith(line, text::kBullet.sjis) || StartsWith(line, text::kHalfWidthBullet.sjis)) return kBulletLine;
  const int v = NumberedValue(line);
  if (v == 1) return kFirstListItem;
  if (v >= 0 && i >= 2 && above.listCount != 0 && v == above.listCount) return kNextListItem;
  // The marker takes the two bytes before the last (its newline).
  if (length >= 3 && IsAlignmentMarker(line + length - 3)) {
    return line[length - 2] == kRightMarker ? kRightAlignedLine : kCentredLine;
  }
  return kNormalLine;
}

}  // namespace

void ClassifyLine(JobBuffers& job, int i, const char* line, int length, LinesAbove& above) {
  const char kind = KindOf(line, length, i, above);
  job.LineKinds[i] = kind;

  // Line 0 is the title and stands outside both blocks and lists.
  if (i == 0) {
    above = LinesAbove{};
    return;
  }
  if (kind == kBlockStart || kind == kBlockEnd) above.marker = kind;
  if (kind == kFirstListItem) {
    above.listCount = 2;
  } else if (kind == kNextListItem) {
    ++above.listCount;
  } else {
    above.listCount = 0;
  }
}

}  // namespace tamsek
