#include "platform/posix/key_decoder.h"

namespace tamsek::host {

namespace {

// Terminals send DEL for Backspace; DOS gives Ctrl+H.
constexpr unsigned char kTerminalBackspace = 0x7F;
constexpr unsigned char kDosBackspace = 0x08;

// PC scan codes, given after a 0 byte.
constexpr unsigned char kScanHome = 0x47;
constexpr unsigned char kScanUp = 0x48;
constexpr unsigned char kScanPgUp = 0x49;
constexpr unsigned char kScanLeft = 0x4B;
constexpr unsigned char kScanRight = 0x4D;
constexpr unsigned char kScanEnd = 0x4F;
constexpr unsigned char kScanDown = 0x50;
constexpr unsigned char kScanPgDn = 0x51;
constexpr unsigned char kScanInsert = 0x52;
constexpr unsigned char kScanDelete = 0x53;
constexpr unsigned char kScanCtrl2 = 0x03;  // what DOS gives for Ctrl+@

int Scan(unsigned char code, unsigned char* out) {
  out[0] = 0;
  out[1] = code;
  return 2;
}

// The scan code of a cursor key by its final letter (CSI and SS3 alike).
unsigned char LetterKey(unsigned char final) {
  switch (final) {
    case 'A':
      return kScanUp;
    case 'B':
      return kScanDown;
    case 'C':
      return kScanRight;
    case 'D':
      return kScanLeft;
    case 'H':
      return kScanHome;
    case 'F':
      return kScanEnd;
    default:
      return 0;
  }
}

// "ESC [ n ~" keys (VT220 and Linux console numbering).
unsigned char TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return kScanHome;
    case 2:
      return kScanInsert;
    case 3:
      return kScanDelete;
    case 4:
    case 8:
      return kScanEnd;
    case 5:
      return kScanPgUp;
    case 6:
      return kScanPgDn;
    default:
      return 0;
  }
}

bool IsFinal(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

// A complete sequence in decoder.held (ESC, '[' or 'O', ..., final byte).
int Finish(KeyDecoder& d, unsigned char* out) {
  const unsigned char* s = d.held;
  const int len = d.heldLen;
  d.heldLen = 0;
  const unsigned char final = s[len - 1];
  unsigned char code = 0;
  // Private sequences ("ESC [ < ...", mouse reports and the like) and the
  // Linux console's "ESC [ [ A" function keys mean nothing here.
  const bool plain = len < 3 || (s[2] >= '0' && s[2] <= '9') || s[2] == ';' || IsFinal(s[2]);
  if (plain && !(s[1] == '[' && len >= 3 && s[2] == '[')) {
    if (final == '~' && s[1] == '[') {
      int n = 0;
      for (int i = 2; i < len - 1 && s[i] >= '0' && s[i] <= '9'; ++i) n = n * 10 + (s[i] - '0');
      code = TildeKey(n);
    } else {
      // Modifier parameters ("ESC [ 1 ; 5 A") do not change the key.
      code = LetterKey(final);
    }
  }
  return code != 0 ? Scan(code, out) : 0;
}

}  // namespace

bool SequenceOpen(const KeyDecoder& decoder) { return decoder.heldLen > 0 || decoder.swallowing; }

int FeedKeyByte(KeyDecoder& d, unsigned char b, unsigned char* out) {
  if (d.swallowing) {
    d.swallowing = false;
    if (b >= 0x20) {  // a control byte or ESC is taken as usual
      d.swallowing = !IsFinal(b);
      return 0;
    }
  }
  if (d.heldLen == 0) {
    if (b == kEsc) {
      d.held[0] = b;
      d.heldLen = 1;
      return 0;
    }
    if (b == 0) return Scan(kScanCtrl2, out);  // a bare 0 would eat the next key
    out[0] = b == kTerminalBackspace ? kDosBackspace : b;
    return 1;
  }

  if (d.heldLen == 1) {
    if (b == '[' || b == 'O') {
      d.held[d.heldLen++] = b;
      return 0;
    }
    if (b == kEsc) {  // ESC ESC: the first one was the key
      out[0] = kEsc;
      return 1;
    }
    d.heldLen = 0;
    if (b < 0x20) {  // ESC, then a control key of its own
      out[0] = kEsc;
      if (b == 0) return 1;
      out[1] = b;
      return 2;
    }
    return 0;  // Alt and a key: nothing DOS knows
  }

  // Inside a sequence. A control byte or a new ESC cuts it off.
  if (b < 0x20) {
    d.heldLen = 0;
    return FeedKeyByte(d, b, out);
  }
  if (d.heldLen == static_cast<int>(sizeof d.held)) {
    d.heldLen = 0;
    d.swallowing = !IsFinal(b);
    return 0;
  }
  d.held[d.heldLen++] = b;
  const bool ss3 = d.held[1] == 'O';
  // "ESC [ [" leads a Linux console function key: one more byte ends it.
  if (!ss3 && d.heldLen == 3 && b == '[') return 0;
  if (IsFinal(b)) return Finish(d, out);
  if (ss3 && !(b >= '0' && b <= '9') && b != ';') {
    d.heldLen = 0;  // not a key
  }
  return 0;
}

int EndOfPause(KeyDecoder& decoder, unsigned char* out) {
  const bool loneEsc = decoder.heldLen == 1;
  decoder.heldLen = 0;
  decoder.swallowing = false;
  if (!loneEsc) return 0;
  out[0] = kEsc;
  return 1;
}

}  // namespace tamsek::host
