#include "document/substitute_character.h"

#include <cstring>

#include "console/texts.h"
#include "text/cp932.h"

namespace tamsek {

namespace {

// Lead bytes 0xF0-0xF9 with trail bytes 0x80-0xFC: none of the two bytes
// reads as ASCII, so no scan of the passes can take it for markup.
constexpr int kLeads = 10;
constexpr int kTrails = 0xFC - 0x80 + 1;
constexpr int kStandIns = kLeads * kTrails;

struct StandIn {
  char32_t character;
  bool substituted;
};

StandIn gStandIns[kStandIns];
int gHandedOut = 0;

bool InStandInRange(unsigned char lead, unsigned char trail) {
  return lead >= 0xF0 && lead < 0xF0 + kLeads && trail >= 0x80 && trail <= 0xFC;
}

// The code of c, given out the first time c asks; false when all are
// taken.
bool StandInFor(char32_t c, bool substituted, char* out) {
  int k = 0;
  while (k < gHandedOut && gStandIns[k].character != c) ++k;
  if (k == gHandedOut) {
    if (gHandedOut == kStandIns) return false;
    gStandIns[gHandedOut++] = {c, substituted};
  }
  out[0] = static_cast<char>(0xF0 + k / kTrails);
  out[1] = static_cast<char>(0x80 + k % kTrails);
  return true;
}

// The CP932 form of c. Where the converter's form is another character's
// (¥ as 0x5C, which every Shift-JIS font of today shows as a backslash, ‾
// as '~'), it is the full-width form.
int ShiftJisFormOf(char32_t c, char* out) {
  constexpr struct {
    char32_t character;
    char form[2];
  } kFullWidth[] = {{U'\u00A5', {'\x81', '\x8F'}}, {U'\u203E', {'\x81', '\x50'}}};
  for (const auto& f : kFullWidth) {
    if (c == f.character) {
      std::memcpy(out, f.form, 2);
      return 2;
    }
  }
  return UnicodeToCp932(c, out);
}

}  // namespace

int SourceFormOf(char32_t c, Substitution how, char* out, bool& substituted) {
  const int w = ShiftJisFormOf(c, out);
  substituted = w == 0;
  if (w == 2 && how == Substitution::kReference &&
      InStandInRange(static_cast<unsigned char>(out[0]), static_cast<unsigned char>(out[1])) &&
      !StandInFor(c, false, out)) {
    // Every code is taken, its own too (it stands for another character):
    // it becomes the geta mark and is reported as the others are.
    substituted = true;
    std::memcpy(out, text::kGetaMark.sjis.data(), 2);
    return 2;
  }
  if (w != 0 || how == Substitution::kNone) return w;
  if (how == Substitution::kReference && StandInFor(c, true, out)) return 2;
  std::memcpy(out, text::kGetaMark.sjis.data(), 2);
  return 2;
}

bool AnyStandIn() { return gHandedOut > 0; }

char32_t StandInCharacter(unsigned char lead, unsigned char trail, bool& substituted) {
  if (!InStandInRange(lead, trail)) return 0;
  const int k = (lead - 0xF0) * kTrails + (trail - 0x80);
  if (k >= gHandedOut) return 0;
  substituted = gStandIns[k].substituted;
  return gStandIns[k].character;
}

void ForgetStandIns() { gHandedOut = 0; }

}  // namespace tamsek
