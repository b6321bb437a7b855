#include "structure/layout_line.h"

#include <cstring>
#include <string_view>

#include "console/console_sink.h"
#include "structure/layout_limits.h"

namespace tamsek {

namespace {

// Appends to a buffer with room for the longest line out.
class LineOut {
 public:
  explicit LineOut(char* buffer) : start_(buffer), end_(buffer) {}
  void Put(const char* bytes, int n) {
    std::memcpy(end_, bytes, static_cast<std::size_t>(n));
    end_ += n;
  }
  void Put(std::string_view s) { Put(s.data(), static_cast<int>(s.size())); }
  int Finish() {
    *end_ = '\0';
    return static_cast<int>(end_ - start_);
  }

 private:
  char* start_;
  char* end_;
};

// Entries past the table read as its terminator; the driver clears the
// whole table, so this only guards the end of the room.
char KindAt(const char* kinds, int i) { return i >= 0 && i < kLineKindsRoom ? kinds[i] : 0; }

bool StartsWith(const char* text, int length, std::string_view piece) {
  return length >= static_cast<int>(piece.size()) && std::memcmp(text, piece.data(), piece.size()) == 0;
}

// One line of a right ('R') or centred ('C') run.
void AlignedLine(LineOut& out, const char* text, int length, char* kinds, int i) {
  const char x = kinds[i];
  const std::string_view word = x == 'R' ? "RIGHT" : "CENTER";
  const char next = KindAt(kinds, i + 1);
  if (KindAt(kinds, i - 1) != x) {
    // The line after the run decides both the opening and the closing tag.
    int after = i + 1;
    while (KindAt(kinds, after) == x) ++after;
    out.Put(KindAt(kinds, after) == 'B' ? "<P ALIGN=\"" : "<DIV ALIGN=\"");
    out.Put(word);
    out.Put("\">");
  }
  // The marker comes off where it is there. After a limit has shifted the
  // numbering, the text may be a neighbour's and end in the other marker:
  // that one is a marker all the same.
  if (length >= 2 && text[length - 2] == '<' && (text[length - 1] == 'R' || text[length - 1] == 'C')) length -= 2;
  out.Put(text, length);
  if (next == x) {
    out.Put("<BR>\n");
  } else if (next == 'B') {
    out.Put("</P>\n");
    kinds[i + 1] = '0';
  } else {
    out.Put("</DIV>\n");
  }
}

}  // namespace

int LayoutLine(JobBuffers& job, int i, const char* text, int length, char* lineOut) {
  char* kinds = job.LineKinds;
  LineOut out(lineOut);

  if (length > (i == 0 ? kTitleTextLimit : kLayoutTextLimit)) {
    ConsolePrint(kLayoutLengthMessage, static_cast<unsigned>(length));
    out.Put(text, length);
    out.Put("\n");
    return out.Finish();
  }
  if (i == 0) {
    out.Put("<HTML><HEAD><TITLE>");
    out.Put(text, length);
    out.Put("</TITLE></HEAD><BODY>\n");
    return out.Finish();
  }

  const char kind = KindAt(kinds, i);
  const char prev = KindAt(kinds, i - 1);
  const char next = KindAt(kinds, i + 1);
  switch (kind) {
    case 'N':
      out.Put(text, length);
      if (next == 'B') {
        out.Put("<P>\n");
        kinds[i + 1] = '0';
      } else {
        out.Put("<BR>\n");
      }
      break;
    case 'B':
      out.Put("<BR>\n");
      break;
    case '0':
      out.Put("\n");
      break;
    case 'M':
      out.Put("<HR>\n");
      break;
    case 'S':
      out.Put("<PRE>\n");
      break;
    case 'E':
      out.Put("</PRE>\n");
      break;
    case 'G':
      out.Put(text, length);
      out.Put("\n");
      break;
    case 'K': {
      if (prev != 'K') out.Put("<DL>");
      out.Put("<DD>");
      // The leading space became "&nbsp;"; an unconverted text keeps its start.
      const int skip = StartsWith(text, length, "&nbsp;") ? 6 : 0;
      out.Put(text + skip, length - skip);
      out.Put(next != 'K' ? "</DL>\n" : "\n");
      break;
    }
    case 'D': {
      if (prev != 'D') out.Put("<UL>");
      out.Put("<LI>");
      const int skip = StartsWith(text, length, "\x81\x45") ? 2
                       : StartsWith(text, length, "\xa5")   ? 1
                                                            : 0;  // "・", "･"
      out.Put(text + skip, length - skip);
      out.Put(next != 'D' ? "</UL>\n" : "\n");
      break;
    }
    case '1':
    case '2': {
      if (kind == '1') out.Put("<OL>");
      out.Put("<LI>");
      // The item is what follows the number and its full stop.
      const void* stop = std::memchr(text, '.', static_cast<std::size_t>(length));
      const int skip = stop != nullptr ? static_cast<int>(static_cast<const char*>(stop) - text) + 1 : 0;
      out.Put(text + skip, length - skip);
      out.Put(next != '2' ? "</OL>\n" : "\n");
      break;
    }
    case 'R':
    case 'C':
      AlignedLine(out, text, length, kinds, i);
      break;
    default:
      // A line past the end of the table (the numbering shifted): kept as it is.
      out.Put(text, length);
      out.Put("\n");
      break;
  }
  return out.Finish();
}

int LayoutLine(JobBuffers& job, int i) {
  return LayoutLine(job, i, job.LineBuffer, static_cast<int>(std::strlen(job.LineBuffer)), job.LineOutBuffer);
}

}  // namespace tamsek
