#include "inline/convert_image_link.h"

#include <cstring>
#include <type_traits>

#include "console/job_messages.h"
#include "document/job_buffers.h"
#include "inline/escape_attribute.h"
#include "inline/escape_plain_text.h"
#include "text/find_bytes.h"
#include "text/markup_rules.h"
#include "text/two_byte_char.h"

namespace tamsek {

namespace {

// ".gif>" or ".jpg>", ASCII letters in any case. Every byte compared is a
// letter or punctuation, so setting bit 5 folds exactly the capitals.
bool HasImageEnding(const char* segment, int length) {
  if (length < 5) return false;
  const char* e = segment + length - 5;
  if (e[0] != '.' || e[4] != '>') return false;
  const char a = static_cast<char>(e[1] | 0x20);
  const char b = static_cast<char>(e[2] | 0x20);
  const char c = static_cast<char>(e[3] | 0x20);
  return (a == 'g' && b == 'i' && c == 'f') || (a == 'j' && b == 'p' && c == 'g');
}

// The tag of the longest name, every byte of it escaped at its longest,
// fits where a segment's result goes.
static_assert(12 + kAttributeGrowth * (kImageLimit - 2) < kLineOutRoom);

// What the rules ask of a name's bytes.
struct NameBytes {
  // A byte from 0x80 up that is no half-width katakana: a two-byte
  // character, which no file name the handsets take holds, or a byte of
  // no character at all, which a reader that decodes by pairs would join
  // with the closing quote.
  bool wide = false;
  bool entity = false;  // an '&' or '"', which the tag writes as entities
};

// Only the bytes from 0x80 up are tested, found by the same scan as the
// bytes written as entities.
struct NameStops {
  using Entities = BytesOf<kAttributeEntities>;
  static unsigned In(const Chunk& chunk) { return chunk.High() | Entities::In(chunk); }
  static bool Is(char b) { return static_cast<unsigned char>(b) >= 0x80 || Entities::Is(b); }
};

NameBytes ReadName(const char* p, int n) {
  NameBytes found;
  const char* const end = p + n;
  Scan<NameStops> scan(p);
  for (;; ++p) {
    p = scan.Next(p, end);
    if (p == end) return found;
    if (NameStops::Entities::Is(*p)) {
      found.entity = true;
    } else if (!IsSingleByteChar(static_cast<unsigned char>(*p))) {
      found.wide = true;
      return found;
    }
  }
}

// The name keeps its spaces; only what could end the value or hide an
// entity is written as an entity.
template <typename Sink>
[[gnu::always_inline]] inline void WriteImage(const char* name, int nameLength, bool entity, Sink& out) {
  out.Append("<IMG SRC=\"");
  if (!entity) {
    if constexpr (std::is_same_v<Sink, UntestedSink>) {
      out.AppendChunks(name, nameLength);
    } else {
      out.Append(name, nameLength);
    }
  } else {
    EscapeAttribute(name, nameLength, out);
  }
  out.Append("\">");
}

// The most an image tag appends, and the stores by chunks past it.
constexpr int kImageRoom = 12 + kAttributeGrowth * (kImageLimit - 2) + kStoreSlack;
static_assert(kImageRoom < kLineOutRoom);

}  // namespace

int ConvertImageLink(const char* segment, int length, ByteSink& out) {
  if (length > kImageLimit) {
    ShowMessage(JobMessage::kImageLinkDropped, {.count = static_cast<unsigned>(length), .limit = kImageLimit});
    return 0;
  }
  if (!HasImageEnding(segment, length)) return EscapePlainText(segment, length, out, 0);
  const char* name = segment + 1;
  const int nameLength = length - 2;
  const NameBytes bytes = ReadName(name, nameLength);
  if (bytes.wide || HasScriptScheme(name, nameLength)) return EscapePlainText(segment, length, out, 0);
  const int start = out.Length();
  // Where the sink has room for the longest tag, it is tested once, and the
  // name is copied by chunks.
  WriteWithin(out, kImageRoom, [&](auto& sink) { WriteImage(name, nameLength, bytes.entity, sink); });
  return out.Length() - start;
}

}  // namespace tamsek
