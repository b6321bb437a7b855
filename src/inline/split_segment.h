#pragma once

namespace tamsek {

// What the splitter cut off the front of the rest of a line.
inline constexpr int kPlainSegment = 0;   // text
inline constexpr int kSingleSegment = 1;  // '<' text '>'
inline constexpr int kNestedSegment = 2;  // '<' text '<' text '>'

// The front of the rest of a line: `plain` bytes of text, then a bracketed
// segment of `kind` (single or nested) and `length` bytes, or none
// (`length` 0). Together they take at least one byte unless the rest is
// empty.
struct Split {
  int plain = 0;
  int kind = kPlainSegment;
  int length = 0;
};

// Finds the first segments of `rest`, the rest of a line (`restLength`
// bytes, no NUL among them, kReadSlack bytes of its buffer after them as
// for EscapePlainText). The text before a bracketed segment is found
// by the same scan that finds the segment, so each bracket is looked at
// once. Reads only; the pass uses it on the line in place so that a line of
// many segments is not copied again for each of them.
Split SplitSegment(const char* rest, int restLength);

}  // namespace tamsek
