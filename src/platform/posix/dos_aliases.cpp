#include "platform/posix/dos_aliases.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/dos_name.h"
#include "platform/posix/encoding.h"
#include "platform/posix/host_name.h"
#include "platform/posix/open_table.h"
#include "text/two_byte_char.h"

namespace tamsek::host {

namespace {

constexpr unsigned kTableSlots = 2 * kMaxListedNames;  // never more than half full

// What a listing needs only while it gives aliases: the alias stems in use
// (real 8.3 stems and aliases given), and the next number to try for each
// alias prefix; keys are up to 8 bytes packed, and never 0. constinit, so
// the tables are zero bytes from the start, with no start-up code writing
// (and so faulting in) a page of each.
struct AliasTables {
  std::uint64_t taken[kTableSlots]{};
  std::uint64_t prefixKeys[kTableSlots]{};
  std::uint32_t prefixNext[kTableSlots]{};
};
constinit AliasTables gTables;
OpenTable<std::uint64_t> gTaken;
OpenTable<std::uint64_t> gPrefixes;  // gTables.prefixNext beside each slot

std::uint64_t Pack(const char* bytes, std::size_t n) {
  std::uint64_t key = 0;
  std::memcpy(&key, bytes, n < 8 ? n : 8);
  return key;
}

unsigned Place(const OpenTable<std::uint64_t>& table, std::uint64_t key) {
  return table.Find(HashBytes(&key, sizeof key), [key](std::uint64_t slot) { return slot == key; });
}

bool Take(std::uint64_t stem) {
  std::uint64_t& slot = gTaken[Place(gTaken, stem)];
  if (slot == stem) return false;
  slot = stem;
  return true;
}

bool IsTaken(std::uint64_t stem) { return gTaken[Place(gTaken, stem)] == stem; }

// Up to `most` bytes of the characters of text that may stand in a short
// name, in capitals, never half a two-byte character. Returns the length.
std::size_t ShortChars(const char* text, std::size_t n, std::size_t most, char* out) {
  std::size_t len = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 1 < n && IsTwoByteChar(text + i)) {
      if (len + 2 > most) break;
      out[len++] = text[i];
      out[len++] = text[i + 1];
      ++i;
    } else if (AllowedInShortName(static_cast<unsigned char>(text[i]))) {
      if (len + 1 > most) break;
      out[len++] = UpperAscii(text[i]);
    }
  }
  return len;
}

// The longest start of the prefix that leaves room for '~' and `digits`
// bytes in 8, cut between characters.
std::size_t CutPrefix(const char* prefix, std::size_t n, std::size_t digits) {
  const std::size_t most = 8 - 1 - digits;
  std::size_t keep = 0;
  for (std::size_t i = 0; i < n;) {
    const std::size_t width = IsTwoByteChar(prefix + i) && i + 1 < n ? 2 : 1;
    if (i + width > most) break;
    i += width;
    keep = i;
  }
  return keep;
}

// The alias stem of a new prefix: the lowest number not yet taken for it.
// Its length, or 0 when no number is left.
std::size_t NewAliasStem(const char* prefix, std::size_t prefixLen, char* alias) {
  const std::uint64_t key = Pack(prefix, prefixLen) | (std::uint64_t{prefixLen + 1} << 48);
  const unsigned slot = Place(gPrefixes, key);
  std::uint32_t number = gPrefixes[slot] == key ? gTables.prefixNext[slot] : 1;
  std::size_t aliasLen = 0;
  for (; number < 10000000; ++number) {
    char digits[9];
    const int d = std::snprintf(digits, sizeof digits, "%u", number);
    const std::size_t keep = CutPrefix(prefix, prefixLen, static_cast<std::size_t>(d));
    std::memcpy(alias, prefix, keep);
    alias[keep] = '~';
    std::memcpy(alias + keep + 1, digits, static_cast<std::size_t>(d));
    aliasLen = keep + 1 + static_cast<std::size_t>(d);
    if (!IsTaken(Pack(alias, aliasLen))) break;
  }
  gPrefixes[slot] = key;
  gTables.prefixNext[slot] = number + 1;
  if (number >= 10000000) return 0;  // no number left: the name stays hidden
  Take(Pack(alias, aliasLen));
  return aliasLen;
}

}  // namespace

bool LowerSpelled(const char* host, std::size_t hostLen, const char* sjis) {
  char lowered[kHostNameRoom];
  const std::size_t n = std::strlen(sjis);
  std::memcpy(lowered, sjis, n + 1);
  for (char* p = lowered; *p != '\0'; ++p) {
    if (IsTwoByteChar(p)) {
      ++p;
    } else {
      *p = LowerAscii(*p);
    }
  }
  char back[3 * kHostNameRoom];
  return SjisToUtf8(lowered, n, back, sizeof back) && std::strlen(back) == hostLen &&
         std::memcmp(back, host, hostLen) == 0;
}

std::size_t StemLength(const char* name, std::size_t n) {
  for (std::size_t i = n; i > 1; --i) {
    if (name[i - 1] == '.') return i - 1;
  }
  return n;
}

void GiveAliases(ListedName* names, int count, const char* text, std::uint32_t* longNames, int longCount) {
  const auto sjisOf = [text](const ListedName& name) {
    const char* host = text + name.text;
    return host + std::strlen(host) + 1;
  };

  // The stems of the 8.3 names are taken before any alias is given.
  unsigned slots = 16;
  while (slots < 2u * static_cast<unsigned>(count)) slots *= 2;
  gTaken.Reset(gTables.taken, slots);
  gPrefixes.Reset(gTables.prefixKeys, slots);
  for (int i = 0; i < count; ++i) {
    const ListedName& name = names[i];
    if (name.dosName[0] == '\0' || name.dosName[0] == '.') continue;
    const char* dot = std::strchr(name.dosName, '.');
    Take(Pack(name.dosName, dot != nullptr ? static_cast<std::size_t>(dot - name.dosName) : std::strlen(name.dosName)));
  }

  std::uint32_t* first = longNames;
  std::uint32_t* last = first + longCount;
  std::sort(first, last, [&](std::uint32_t a, std::uint32_t b) {
    const ListedName& x = names[a];
    const ListedName& y = names[b];
    const char* xs = sjisOf(x);
    const char* ys = sjisOf(y);
    const std::size_t xl = StemLength(xs, std::strlen(xs));
    const std::size_t yl = StemLength(ys, std::strlen(ys));
    const int bySjis = std::memcmp(xs, ys, std::min(xl, yl));
    if (bySjis != 0) return bySjis < 0;
    if (xl != yl) return xl < yl;
    const int byHost = std::memcmp(text + x.text, text + y.text, std::min(x.hostStemLen, y.hostStemLen));
    if (byHost != 0) return byHost < 0;
    return x.hostStemLen < y.hostStemLen;
  });
  char alias[9] = {};
  std::size_t aliasLen = 0;
  const ListedName* stemOwner = nullptr;
  for (std::uint32_t* p = first; p != last; ++p) {
    ListedName& name = names[*p];
    const char* sjis = sjisOf(name);
    const std::size_t sjisLen = std::strlen(sjis);
    const std::size_t stemLen = StemLength(sjis, sjisLen);
    const bool sameStem = stemOwner != nullptr && stemOwner->hostStemLen == name.hostStemLen &&
                          std::memcmp(text + stemOwner->text, text + name.text, name.hostStemLen) == 0;
    if (!sameStem) {
      stemOwner = &name;
      char prefix[8];
      const std::size_t prefixLen = ShortChars(sjis, stemLen, 6, prefix);
      aliasLen = NewAliasStem(prefix, prefixLen, alias);
    }
    if (aliasLen == 0) continue;
    std::memcpy(name.dosName, alias, aliasLen);
    std::size_t len = aliasLen;
    if (stemLen < sjisLen) {
      char ext[4];
      const std::size_t extLen = ShortChars(sjis + stemLen + 1, sjisLen - stemLen - 1, 3, ext);
      if (extLen > 0) {
        name.dosName[len++] = '.';
        std::memcpy(name.dosName + len, ext, extLen);
        len += extLen;
      }
    }
    name.dosName[len] = '\0';
    const char* host = text + name.text;
    const bool lowerSpelled =
        LowerSpelled(host + name.hostStemLen, std::strlen(host + name.hostStemLen), sjis + stemLen);
    name.flags = static_cast<std::uint8_t>(kListedAlias | (lowerSpelled ? kLowerSpelled : 0));
  }
}

}  // namespace tamsek::host
