#include "site/index_page.h"

#include <charconv>
#include <cstring>

#include "console/texts.h"
#include "document/job_buffers.h"
#include "text/two_byte_char.h"

namespace tamsek {

namespace {

constexpr std::string_view kHead = "<HTML><HEAD>";
constexpr std::string_view kTitle = "<TITLE>";
constexpr std::string_view kAfterTitle = "</TITLE></HEAD><BODY>\n";
constexpr std::string_view kClosing = "</BODY></HTML>\n";
constexpr std::string_view kLinkOpen = "<A HREF=\"";
constexpr std::string_view kKeyOpen = "\" accesskey=\"";
constexpr std::string_view kLinkClose = "</A><BR>\n";

// Bytes the text takes on disk as the page is written: in its encoding (a
// UTF-8 head, three bytes for a kana, a reference for a stand-in), each
// line end CR LF. Whole tags or text between them only, so the encoder
// knows where it is.
int OnDiskLength(std::string_view text, PageEncoding encoding) {
  long n = EncodePage(text.data(), static_cast<int>(text.size()), encoding, [](const char*, int) { return true; });
  for (char c : text) n += c == '\n' ? 1 : 0;
  return static_cast<int>(n);
}

// The most a link to another index page takes on disk: its name is at most
// "index" and ten digits, its label two characters (six bytes in UTF-8).
constexpr int kNavigationLink =
    static_cast<int>(kLinkOpen.size() + 20 + kKeyOpen.size() + 3 + 6 + kLinkClose.size() + 1);
constexpr int kReserve = 2 * kNavigationLink + static_cast<int>(kClosing.size()) + 1;

// The longest start of a label within the limit as written that ends
// neither inside a two-byte character nor inside an entity.
std::string_view CutLabel(std::string_view label, PageEncoding encoding) {
  if (OnDiskLength(label, encoding) <= kIndexLabelLimit) return label;
  std::size_t cut = 0;
  int written = 0;
  for (std::size_t i = 0; i < label.size();) {
    const std::size_t step = i + 1 < label.size() && IsTwoByteChar(label.data() + i) ? 2 : 1;
    written += OnDiskLength(label.substr(i, step), encoding);
    if (written > kIndexLabelLimit) break;
    i += step;
    cut = i;
  }
  const std::size_t amp = label.substr(0, cut).rfind('&');
  if (amp != std::string_view::npos && label.substr(amp, cut - amp).find(';') == std::string_view::npos) cut = amp;
  return label.substr(0, cut);
}

}  // namespace

int EscapeLinkName(std::string_view page, char* out) {
  int n = 0;
  const auto put = [out, &n](std::string_view s) {
    std::memcpy(out + n, s.data(), s.size());
    n += static_cast<int>(s.size());
  };
  if (page.find(':') != std::string_view::npos) put("./");
  for (std::size_t i = 0; i < page.size(); ++i) {
    const char c = page[i];
    const auto b = static_cast<unsigned char>(c);
    if (i + 1 < page.size() && IsTwoByteChar(page.data() + i)) {
      out[n++] = c;
      out[n++] = page[++i];
    } else if (c == '&') {
      put("&amp;");
    } else if (c == '"') {
      put("&quot;");
    } else if (c == '<') {
      put("&lt;");
    } else if (c == '>') {
      put("&gt;");
    } else if (c == '%' || c == '#' || c == '?' || b <= 0x20 || b == 0x7F) {
      constexpr char kHex[] = "0123456789ABCDEF";
      out[n++] = '%';
      out[n++] = kHex[b >> 4];
      out[n++] = kHex[b & 15];
    } else {
      out[n++] = c;
    }
  }
  return n;
}

std::string_view IndexPageName(int k, char (&room)[24]) {
  if (k <= 1) {
    std::memcpy(room, "index.htm", 10);
    return {room, 9};
  }
  std::memcpy(room, "index", 5);
  char* end = std::to_chars(room + 5, room + 16, k).ptr;
  std::memcpy(end, ".htm", 5);
  return {room, static_cast<std::size_t>(end + 4 - room)};
}

void IndexPage::Put(std::string_view text) {
  std::memcpy(bytes_ + length_, text.data(), text.size());
  length_ += static_cast<int>(text.size());
}

void IndexPage::CountFrom(int start) {
  onDisk_ += OnDiskLength({bytes_ + start, static_cast<std::size_t>(length_ - start)}, encoding_);
}

void IndexPage::PutText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i + 1 < text.size() && IsTwoByteChar(text.data() + i)) {
      Put(text.substr(i, 2));
      ++i;
    } else if (c == '&') {
      Put("&amp;");
    } else if (c == '<') {
      Put("&lt;");
    } else if (c == '>') {
      Put("&gt;");
    } else if (static_cast<unsigned char>(c) >= 0x20) {
      Put(text.substr(i, 1));
    }
  }
}

void IndexPage::Begin(std::string_view folderName, bool meta, PageEncoding encoding) {
  length_ = 0;
  onDisk_ = 0;
  links_ = 0;
  encoding_ = encoding;
  Put(kHead);
  if (meta) Put({kMetaCharset, static_cast<std::size_t>(kMetaLength)});
  Put(kTitle);
  // A folder's name is at most 255 bytes: five times that fits.
  PutText(folderName.substr(0, 255));
  Put(kAfterTitle);
  CountFrom(0);
}

void IndexPage::PutLink(std::string_view page, std::string_view label, char key) {
  Put(kLinkOpen);
  char href[6 * 256 + 2];
  Put({href, static_cast<std::size_t>(EscapeLinkName(page.substr(0, 255), href))});
  if (key != 0) {
    Put(kKeyOpen);
    Put({&key, 1});
  }
  Put("\">");
  if (label.empty()) {
    PutText(page.substr(0, 255));
  } else {
    Put(label);
  }
  Put(kLinkClose);
}

bool IndexPage::Add(std::string_view page, std::string_view label) {
  label = CutLabel(label, encoding_);
  // Measured by building it: a page that takes it keeps it, one that does
  // not goes back to where it was. (The first link always fits.)
  const int length = length_;
  const int onDisk = onDisk_;
  PutLink(page, label, links_ < 9 ? static_cast<char>('1' + links_) : '\0');
  CountFrom(length);
  if (onDisk_ + kReserve > kIndexPageLimit && links_ > 0) {
    length_ = length;
    onDisk_ = onDisk;
    return false;
  }
  ++links_;
  return true;
}

void IndexPage::End(std::string_view back, std::string_view next) {
  constexpr std::string_view kBack = text::kIndexBack.sjis;
  constexpr std::string_view kNext = text::kIndexNext.sjis;
  const int start = length_;
  if (!back.empty()) {
    Put(kLinkOpen);
    Put(back);
    Put("\" accesskey=\"*\">");
    Put(kBack);
    Put(kLinkClose);
  }
  if (!next.empty()) {
    Put(kLinkOpen);
    Put(next);
    Put("\" accesskey=\"0\">");
    Put(kNext);
    Put(kLinkClose);
  }
  Put(kClosing);
  CountFrom(start);
}

}  // namespace tamsek
