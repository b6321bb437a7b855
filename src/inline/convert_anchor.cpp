#include "inline/convert_anchor.h"

#include <cstring>
#include <string_view>

#include "console/job_messages.h"
#include "document/job_buffers.h"
#include "inline/convert_image_link.h"
#include "inline/escape_attribute.h"
#include "inline/escape_plain_text.h"
#include "inline/read_target.h"
#include "text/find_bytes.h"
#include "text/markup_rules.h"
#include "text/two_byte_char.h"

namespace tamsek {

namespace {

enum TargetKind { kTelephone = 0, kMail = 1, kPage = 2 };

// Label and target grow at most sixfold (as text or as an image name); with
// the fixed 48 bytes of an image label in a keyed mail link and "</A>", the
// anchor fits the line output.
static_assert(48 + kAttributeGrowth * (kAnchorLimit - 3) < kLineOutRoom);

constexpr bool IsKeyChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '#' || c == '*'; }

// The inner '<', which separates label and target (no byte of a two-byte
// character is '<', so the first one after the opening is the one a walk by
// characters finds), and whether the label before it converts to itself:
// nothing in it is escaped, its first byte cannot make the opening '<' a
// marker, and it does not end like an image name (".gif", ".jpg": a '.'
// four bytes from the end) nor in a lead byte, which may lack its second
// byte. One scan finds both: the label's spaces, '>' and newlines are the
// stops before the inner '<'.
struct Inner {
  int at;  // the offset of the inner '<' in the segment, or its length
  bool asTyped;
};

Inner FindInner(const char* segment, int length) {
  const char* const end = segment + length;
  const char* p = segment + 1;
  bool escaped = false;
  Scan<BytesOf<kTextEntities, kSpaceEntity.byte, '\n'>> scan(p);
  for (;; ++p) {
    p = scan.Next(p, end);
    if (p == end || *p == '<') break;
    escaped = true;
  }
  const int at = static_cast<int>(p - segment);
  const bool image = at >= 5 && p[-4] == '.';
  return {.at = at, .asTyped = !escaped && !image && !EndsInLoneLead(segment + 1, p)};
}

// A link as the segment gives it, ready to be written.
struct Link {
  const char* address;  // the target without its key
  int addressLength;
  int kind;
  char key;     // the access key, or 0
  bool entity;  // the address holds a '&' or '"'
  const char* segment;
  int inner;  // where the inner '<' stands: the label is the bytes before it
  bool asTyped;
};

// The label as a single segment: an image, or escaped text whose brackets
// come off again. Out of line: most labels take the short way.
template <typename Sink>
[[gnu::noinline]] void ConvertLabel(const char* segment, int inner, Sink& out) {
  // A copy with the slack of the chunk scans after it (text/chunk.h).
  char single[kAnchorLimit + kReadSlack];
  std::memcpy(single, segment, static_cast<std::size_t>(inner));
  // "</A>" follows the label: a lead byte that ends it without its second
  // byte would take the '<' of the tag for that byte in a reader that
  // decodes by pairs. It shows as '?', as such a reader would show it.
  if (EndsInLoneLead(segment + 1, segment + inner)) single[inner - 1] = '?';
  single[inner] = '>';
  std::memset(single + inner + 1, 0, kReadSlack);
  // The longest escaped text or image tag of a label.
  char converted[12 + kAttributeGrowth * kLineCapacity];
  ByteSink labelOut(converted, sizeof converted);
  int labelEnd = ConvertImageLink(single, inner + 1, labelOut);
  // At the escaping limit the closing "&gt;" was never written, and taking
  // four bytes off the end would cut into the text.
  int labelStart = 0;
  constexpr std::string_view kOpening = BracketEntity('<');
  constexpr std::string_view kClosing = BracketEntity('>');
  constexpr int kOpeningLength = static_cast<int>(kOpening.size());
  constexpr int kClosingLength = static_cast<int>(kClosing.size());
  if (labelEnd > 0 && converted[0] == '&') {
    if (labelEnd >= kOpeningLength && std::string_view(converted, kOpening.size()) == kOpening) {
      labelStart = kOpeningLength;
    }
    if (labelEnd - labelStart >= kClosingLength &&
        std::string_view(converted + labelEnd - kClosingLength, kClosing.size()) == kClosing) {
      labelEnd -= kClosingLength;
    }
  }
  out.Append(converted + labelStart, labelEnd - labelStart);
}

// A run of the segment: on a tested sink as any append, on an untested one
// by chunks.
void AppendRun(ByteSink& out, const char* run, int n) { out.Append(run, n); }
void AppendRun(UntestedSink& out, const char* run, int n) { out.AppendChunks(run, n); }

template <typename Sink>
[[gnu::always_inline]] inline void WriteLink(const Link& link, Sink& out) {
  out.Append("<A HREF=\"");
  if (link.kind == kTelephone) out.Append("tel:");
  if (link.kind == kMail) out.Append("mailto:");
  // Most addresses hold nothing to escape: they are copied as they are.
  if (link.entity) {
    EscapeAttribute(link.address, link.addressLength, out);
  } else {
    AppendRun(out, link.address, link.addressLength);
  }
  out.Append('"');
  if (link.key != 0) {
    out.Append(" accesskey=\"");
    out.Append(link.key);
    out.Append('"');
  }
  out.Append('>');
  // A label that comes back from its conversion as typed is copied without
  // the detour.
  if (link.asTyped) {
    AppendRun(out, link.segment + 1, link.inner - 1);
  } else {
    ConvertLabel(link.segment, link.inner, out);
  }
  out.Append("</A>");
}

// The most a link appends: label and address grown sixfold (see above),
// and the stores by chunks past it.
constexpr int kLinkRoom = 48 + kAttributeGrowth * (kAnchorLimit - 3) + kStoreSlack;
static_assert(kLinkRoom < kLineOutRoom);

}  // namespace

int ConvertAnchor(const char* segment, int length, ByteSink& out) {
  if (length > kAnchorLimit) {
    ShowMessage(JobMessage::kAnchorDropped, {.count = static_cast<unsigned>(length), .limit = kAnchorLimit});
    return 0;
  }

  const Inner found = length > 1 ? FindInner(segment, length) : Inner{.at = length, .asTyped = false};
  const int inner = found.at;
  const int end = length - 1;  // the closing '>'
  // An empty label or target is no link. (The splitter always hands over
  // '<' label '<' target '>'; anything else is text as well.)
  if (inner == 1 || inner >= end - 1 || segment[end] != '>') return EscapePlainText(segment, length, out, 0);

  const char* target = segment + inner + 1;
  const int targetLength = end - inner - 1;
  // An '@' makes a mail address wherever it stands; else one byte that is
  // not a digit, '-', '#', '*' or ':' makes a page address.
  const TargetBytes bytes = ReadTarget(target, targetLength);
  if (bytes.wide) return EscapePlainText(segment, length, out, 0);
  const int kind = bytes.at ? kMail : bytes.other ? kPage : kTelephone;
  if (kind == kPage && !bytes.dot) return EscapePlainText(segment, length, out, 0);
  const bool hasKey = targetLength >= 2 && IsKeyChar(target[0]) && target[1] == ':';
  const int skip = hasKey ? 2 : 0;
  // A page address is the one a browser would run as script or take as
  // inline content; the telephone and mail prefixes rule that out.
  if (kind == kPage && HasScriptScheme(target + skip, targetLength - skip)) {
    return EscapePlainText(segment, length, out, 0);
  }

  const Link link = {.address = target + skip,
                     .addressLength = targetLength - skip,
                     .kind = kind,
                     .key = hasKey ? target[0] : '\0',
                     .entity = bytes.entity != 0,
                     .segment = segment,
                     .inner = inner,
                     .asTyped = found.asTyped};
  const int start = out.Length();
  // Where the sink has room for the longest link, it is tested once; the
  // runs are then copied by chunks.
  WriteWithin(out, kLinkRoom, [&](auto& sink) { WriteLink(link, sink); });
  return out.Length() - start;
}

}  // namespace tamsek
