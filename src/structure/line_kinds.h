// The letters of LineKinds: one byte a line, set by the line classification
// and read by the inline, layout and final passes. Each is the ASCII letter
// or digit shown, stored as that byte.
#pragma once

namespace tamsek {

inline constexpr char kTitleLine = 'T';         // line 0, whatever it holds: the page title
inline constexpr char kNormalLine = 'N';        // any line no other kind takes: text, then a paragraph or a break
inline constexpr char kBlankLine = 'B';         // only a newline, or spaces and a newline: a line break
inline constexpr char kIndentedLine = 'K';      // a space, then something else: an item of a definition list
inline constexpr char kBulletLine = 'D';        // begins with "・" or "･": an item of a bulleted list
inline constexpr char kRuleLine = 'M';          // exactly "-" or "－": a horizontal rule
inline constexpr char kBlockStart = 'S';        // a "<" line that opens a preformatted block
inline constexpr char kBlockEnd = 'E';          // the "<" line that closes it
inline constexpr char kBlockLine = 'G';         // a line between the two: kept as typed, markup shown
inline constexpr char kVoidLine = '0';          // an unpaired "<" line, or a blank line absorbed by the line above
inline constexpr char kFirstListItem = '1';     // "1." directly followed by a next item: opens a numbered list
inline constexpr char kNextListItem = '2';      // the number that continues the list directly above
inline constexpr char kRightAlignedLine = 'R';  // ends in "<R": right-aligned, marker removed
inline constexpr char kCentredLine = 'C';       // ends in "<C": centred, marker removed
inline constexpr char kEndOfKinds = '\0';       // the entry after the last line, ending the table

}  // namespace tamsek
