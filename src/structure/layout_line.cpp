#include "structure/layout_line.h"

#include <cstring>
#include <string_view>

#include "console/job_messages.h"
#include "console/texts.h"
#include "structure/layout_limits.h"
#include "structure/line_kinds.h"
#include "text/markup_rules.h"
#include "text/two_byte_char.h"

namespace tamsek {

namespace {

// A tag chosen at run time keeps its length: a view of a plain literal
// would count its bytes again at every line.
using namespace std::string_view_literals;

// Entries past the table read as its terminator; the driver clears the
// whole table, so this only guards the end of the room.
char KindAt(const char* kinds, int i) { return i >= 0 && i < kLineKindsRoom ? kinds[i] : kEndOfKinds; }

bool StartsWith(const char* text, int length, std::string_view piece) {
  return length >= static_cast<int>(piece.size()) && std::memcmp(text, piece.data(), piece.size()) == 0;
}

// A line's text where a tag follows it. A lead byte that ends it without
// its second byte would take the tag's '<' for that byte in a reader that
// decodes by pairs: it shows as '?', as such a reader would show it.
[[gnu::always_inline]] inline void AppendBeforeTag(UntestedSink& out, const char* text, int length) {
  if (EndsInLoneLead(text, text + length)) {
    out.Append(text, length - 1);
    out.Append('?');
  } else {
    out.Append(text, length);
  }
}

// An item's text and its ending: the list's closing tag, or a newline
// where the next item goes on.
[[gnu::always_inline]] inline void AppendItem(UntestedSink& out, const char* text, int length,
                                              std::string_view ending) {
  if (ending != "\n"sv) {
    AppendBeforeTag(out, text, length);
  } else {
    out.Append(text, length);
  }
  out.Append(ending);
}

// One line of a right-aligned or centred run.
void AlignedLine(UntestedSink& out, const char* text, int length, char* kinds, int i) {
  const char x = kinds[i];
  const std::string_view word = x == kRightAlignedLine ? "RIGHT"sv : "CENTER"sv;
  const char next = KindAt(kinds, i + 1);
  if (KindAt(kinds, i - 1) != x) {
    // The line after the run decides both the opening and the closing tag.
    int after = i + 1;
    while (KindAt(kinds, after) == x) ++after;
    out.Append(KindAt(kinds, after) == kBlankLine ? "<P ALIGN=\""sv : "<DIV ALIGN=\""sv);
    out.Append(word);
    out.Append("\">");
  }
  // The marker comes off where it is there. After a limit has shifted the
  // numbering, the text may be a neighbour's and end in the other marker:
  // that one is a marker all the same.
  if (length >= 2 && IsAlignmentMarker(text + length - 2)) length -= 2;
  AppendBeforeTag(out, text, length);
  if (next == x) {
    out.Append("<BR>\n");
  } else if (next == kBlankLine) {
    out.Append("</P>\n");
    kinds[i + 1] = kVoidLine;
  } else {
    out.Append("</DIV>\n");
  }
}

}  // namespace

int LayoutLine(JobBuffers& job, int i, unsigned number, const char* text, int length, UntestedSink& out) {
  char* kinds = job.LineKinds;
  const int start = out.Length();

  if (length > (i == 0 ? kTitleTextLimit : kLayoutTextLimit)) {
    ShowMessage(JobMessage::kTextTooLongForTags, {.count = static_cast<unsigned>(length), .line = number});
    out.Append(text, length);
    out.Append("\n");
    return out.Length() - start;
  }
  if (i == 0) {
    out.Append("<HTML><HEAD><TITLE>");
    AppendBeforeTag(out, text, length);
    out.Append("</TITLE></HEAD><BODY>\n");
    return out.Length() - start;
  }

  const char kind = KindAt(kinds, i);
  const char prev = KindAt(kinds, i - 1);
  const char next = KindAt(kinds, i + 1);
  switch (kind) {
    case kNormalLine:
      AppendBeforeTag(out, text, length);
      if (next == kBlankLine) {
        out.Append("<P>\n");
        kinds[i + 1] = kVoidLine;
      } else {
        out.Append("<BR>\n");
      }
      break;
    case kBlankLine:
      out.Append("<BR>\n");
      break;
    case kVoidLine:
      out.Append("\n");
      break;
    case kRuleLine:
      out.Append("<HR>\n");
      break;
    case kBlockStart:
      out.Append("<PRE>\n");
      break;
    case kBlockEnd:
      out.Append("</PRE>\n");
      break;
    case kBlockLine:
      out.Append(text, length);
      out.Append("\n");
      break;
    case kIndentedLine: {
      if (prev != kIndentedLine) out.Append("<DL>");
      out.Append("<DD>");
      // The leading space became its entity; an unconverted text keeps its start.
      constexpr std::string_view kSpace = kSpaceEntity.text;
      const int skip = StartsWith(text, length, kSpace) ? static_cast<int>(kSpace.size()) : 0;
      AppendItem(out, text + skip, length - skip, next != kIndentedLine ? "</DL>\n"sv : "\n"sv);
      break;
    }
    case kBulletLine: {
      if (prev != kBulletLine) out.Append("<UL>");
      out.Append("<LI>");
      const int skip = StartsWith(text, length, text::kBullet.sjis)            ? 2
                       : StartsWith(text, length, text::kHalfWidthBullet.sjis) ? 1
                                                                               : 0;
      AppendItem(out, text + skip, length - skip, next != kBulletLine ? "</UL>\n"sv : "\n"sv);
      break;
    }
    case kFirstListItem:
    case kNextListItem: {
      if (kind == kFirstListItem) out.Append("<OL>");
      out.Append("<LI>");
      // The item is what follows the number and its full stop.
      const void* stop = std::memchr(text, '.', static_cast<std::size_t>(length));
      const int skip = stop != nullptr ? static_cast<int>(static_cast<const char*>(stop) - text) + 1 : 0;
      AppendItem(out, text + skip, length - skip, next != kNextListItem ? "</OL>\n"sv : "\n"sv);
      break;
    }
    case kRightAlignedLine:
    case kCentredLine:
      AlignedLine(out, text, length, kinds, i);
      break;
    default:
      // A line past the end of the table (the numbering shifted): kept as it is.
      out.Append(text, length);
      out.Append("\n");
      break;
  }
  return out.Length() - start;
}

}  // namespace tamsek
