#pragma once

namespace tamsek {

// What the splitter cut off the front of the rest of a line.
inline constexpr int kPlainSegment = 0;   // text
inline constexpr int kSingleSegment = 1;  // '<' text '>'
inline constexpr int kNestedSegment = 2;  // '<' text '<' text '>'

// Finds the first segment of `rest`, the rest of a line (`restLength`
// bytes, no NUL among them): returns its kind and leaves its length in
// `length`, never 0 unless the rest is empty. Reads only; the pass uses it
// on the line in place so that a line of many segments is not copied again
// for each of them.
int SplitSegment(const char* rest, int restLength, int& length);

}  // namespace tamsek
