#include "platform/posix/host_name.h"

#include <cstring>

#include "platform/posix/encoding.h"
#include "text/two_byte_char.h"

namespace tamsek::host {

namespace {

std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return 2;
}

// Where a character has several Unicode forms, the form last given for it
// by the user or found on disk: a new name takes it, so the page of 〜.txt
// is 〜.htm, not ～.htm. A handful of characters have such forms.
struct Form {
  char code[2];
  char utf8[4];
  std::size_t len;
};
constexpr int kForms = 8;
Form gForms[kForms];
int gFormCount = 0;
int gNextForm = 0;

void Remember(const char* code, const char* utf8, std::size_t len) {
  if (len > sizeof Form::utf8) return;
  Form* form = nullptr;
  for (int i = 0; i < gFormCount; ++i) {
    if (std::memcmp(gForms[i].code, code, 2) == 0) form = &gForms[i];
  }
  if (form == nullptr) {
    form = &gForms[gNextForm];
    gNextForm = (gNextForm + 1) % kForms;
    if (gFormCount < kForms) ++gFormCount;
  }
  std::memcpy(form->code, code, 2);
  std::memcpy(form->utf8, utf8, len);
  form->len = len;
}

const Form* FormOf(const char* code) {
  for (int i = 0; i < gFormCount; ++i) {
    if (std::memcmp(gForms[i].code, code, 2) == 0) return &gForms[i];
  }
  return nullptr;
}

// The conversion, and whether it stands for the same characters; with
// `remember`, the other forms it met are kept.
bool Cross(const char* name, std::size_t n, char* out, std::size_t room, bool remember) {
  if (!Utf8ToSjis(name, n, out, room)) return false;
  const std::size_t sjisLen = std::strlen(out);
  if (sjisLen == n && std::memcmp(name, out, n) == 0) return true;  // ASCII
  char back[3 * kHostNameRoom];
  if (!SjisToUtf8(out, sjisLen, back, sizeof back)) return false;
  const std::size_t backLen = std::strlen(back);
  if (backLen == n && std::memcmp(back, name, n) == 0 && (!remember || gFormCount == 0)) return true;
  // One character at a time, in the name, the Shift-JIS form and back.
  std::size_t i = 0;
  std::size_t j = 0;
  std::size_t k = 0;
  while (i < n && j < backLen && k < sjisLen) {
    const std::size_t a = Utf8Length(static_cast<unsigned char>(name[i]));
    const std::size_t b = Utf8Length(static_cast<unsigned char>(back[j]));
    const std::size_t s = IsTwoByteChar(out + k) ? 2 : 1;
    const bool same = a == b && i + a <= n && std::memcmp(name + i, back + j, a) == 0;
    if (!same && s != 2) return false;
    // Kept: another form, or the converted form again of a character
    // whose other form was kept before.
    if (remember && s == 2 && i + a <= n && (!same || FormOf(out + k) != nullptr)) Remember(out + k, name + i, a);
    i += a;
    j += b;
    k += s;
  }
  return i == n && j == backLen && k == sjisLen;
}

}  // namespace

bool HostNameToSjis(const char* name, std::size_t n, char* out, std::size_t room) {
  return Cross(name, n, out, room, false);
}

void RememberForms(const char* name, std::size_t n) {
  char sjis[3 * kHostNameRoom];
  Cross(name, n, sjis, sizeof sjis, true);
}

bool NewHostName(const char* sjis, std::size_t n, char* out, std::size_t room) {
  if (!SjisToUtf8(sjis, n, out, room)) return false;
  bool any = false;
  for (std::size_t k = 0; k + 1 < n && gFormCount > 0; k += IsTwoByteChar(sjis + k) ? 2 : 1) {
    if (IsTwoByteChar(sjis + k) && FormOf(sjis + k) != nullptr) any = true;
  }
  if (!any) return true;
  // Character by character, each in its remembered form or as converted.
  std::size_t len = 0;
  for (std::size_t k = 0; k < n;) {
    const std::size_t s = IsTwoByteChar(sjis + k) ? 2 : 1;
    const Form* form = s == 2 ? FormOf(sjis + k) : nullptr;
    char one[8];
    const char* bytes = one;
    std::size_t m;
    if (form != nullptr) {
      bytes = form->utf8;
      m = form->len;
    } else {
      if (!SjisToUtf8(sjis + k, s, one, sizeof one)) return false;
      m = std::strlen(one);
    }
    if (len + m >= room) return false;
    std::memcpy(out + len, bytes, m);
    len += m;
    k += s;
  }
  out[len] = '\0';
  return true;
}

}  // namespace tamsek::host
