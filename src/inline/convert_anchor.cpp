#include "inline/convert_anchor.h"

#include <cstring>

#include "console/job_messages.h"
#include "document/job_buffers.h"
#include "document/two_byte_char.h"
#include "inline/convert_image_link.h"
#include "inline/escape_attribute.h"
#include "inline/escape_plain_text.h"

namespace tamsek {

namespace {

enum TargetKind { kTelephone = 0, kMail = 1, kPage = 2 };

// Label and target grow at most sixfold (as text or as an image name); with
// the fixed 48 bytes of an image label in a keyed mail link and "</A>", the
// anchor fits the line output.
static_assert(48 + kAttributeGrowth * (kAnchorLimit - 3) < kLineOutRoom);

constexpr bool IsKeyChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '#' || c == '*'; }

// Whether the label converts to itself: nothing in it is escaped, its first
// byte cannot make the opening '<' a marker, and it does not end like an
// image name (".gif", ".jpg": a '.' four bytes from the end).
bool AsTyped(const char* label, int n) {
  if (n >= 4 && label[n - 4] == '.') return false;
  for (int k = 0; k < n; ++k) {
    if (label[k] == ' ' || label[k] == '>' || label[k] == '\n') return false;
  }
  return true;
}

}  // namespace

int ConvertAnchor(const char* segment, int length, ByteSink& out) {
  if (length > kAnchorLimit) {
    ShowMessage(JobMessage::kAnchorDropped, {.count = static_cast<unsigned>(length), .limit = kAnchorLimit});
    return 0;
  }

  // The inner '<' separates label and target. No byte of a two-byte
  // character is '<', so the first one after the opening is the one a walk
  // by characters finds.
  const void* innerAt = length > 1 ? std::memchr(segment + 1, '<', static_cast<std::size_t>(length - 1)) : nullptr;
  const int inner = innerAt != nullptr ? static_cast<int>(static_cast<const char*>(innerAt) - segment) : length;
  const int end = length - 1;  // the closing '>'
  // An empty label or target is no link. (The splitter always hands over
  // '<' label '<' target '>'; anything else is text as well.)
  if (inner == 1 || inner >= end - 1 || segment[end] != '>') return EscapePlainText(segment, length, out, 0);

  const char* target = segment + inner + 1;
  const int targetLength = end - inner - 1;
  int kind = kTelephone;
  bool hasDot = false;
  for (int k = 0; k < targetLength; ++k) {
    const char c = target[k];
    // Only a byte from 0x80 up can begin a two-byte character.
    if (static_cast<unsigned char>(c) >= 0x80 && IsTwoByteChar(target + k)) {
      return EscapePlainText(segment, length, out, 0);
    }
    if (c == '@') {
      kind = kMail;
    } else if ((c >= '0' && c <= '9') || c == '-' || c == '#' || c == '*' || c == ':') {
      // still a telephone number
    } else if (kind == kTelephone) {
      kind = kPage;
    }
    if (c == '.') hasDot = true;
  }
  if (kind == kPage && !hasDot) return EscapePlainText(segment, length, out, 0);
  const bool hasKey = targetLength >= 2 && IsKeyChar(target[0]) && target[1] == ':';
  const int skip = hasKey ? 2 : 0;
  // A page address is the one a browser would run as script or take as
  // inline content; the telephone and mail prefixes rule that out.
  if (kind == kPage && HasScriptScheme(target + skip, targetLength - skip)) {
    return EscapePlainText(segment, length, out, 0);
  }

  const int start = out.Length();
  out.Append("<A HREF=\"");
  if (kind == kTelephone) out.Append("tel:");
  if (kind == kMail) out.Append("mailto:");
  EscapeAttribute(target + skip, targetLength - skip, out);
  out.Append('"');
  if (hasKey) {
    out.Append(" accesskey=\"");
    out.Append(target[0]);
    out.Append('"');
  }
  out.Append('>');

  // The label as a single segment: an image, or escaped text whose brackets
  // come off again. A label without a space, '>' or newline that cannot be
  // an image name (it holds no '<' either) comes back from that as typed,
  // so it is copied without the detour.
  const char* label = segment + 1;
  const int labelLength = inner - 1;
  if (AsTyped(label, labelLength)) {
    out.Append(label, labelLength);
  } else {
    // The byte searches read whole blocks: the rest of the last one is
    // given a value too, the rest of the array is never read.
    alignas(16) char single[kLineCapacity];
    static_assert(kAnchorLimit + 16 <= kLineCapacity);
    std::memcpy(single, segment, static_cast<std::size_t>(inner));
    single[inner] = '>';
    std::memset(single + inner + 1, 0, 16);
    // The longest escaped text or image tag of a label.
    char converted[12 + kAttributeGrowth * kLineCapacity];
    ByteSink labelOut(converted, sizeof converted);
    int labelEnd = ConvertImageLink(single, inner + 1, labelOut);
    // At the escaping limit the closing "&gt;" was never written, and taking
    // four bytes off the end would cut into the text.
    int labelStart = 0;
    if (labelEnd > 0 && converted[0] == '&') {
      if (std::memcmp(converted, "&lt;", 4) == 0) labelStart = 4;
      if (labelEnd - labelStart >= 4 && std::memcmp(converted + labelEnd - 4, "&gt;", 4) == 0) labelEnd -= 4;
    }
    out.Append(converted + labelStart, labelEnd - labelStart);
  }
  out.Append("</A>");
  return out.Length() - start;
}

}  // namespace tamsek
