// One page of a folder's index: the folder's name as its title, one link a
// line to each source's page labelled with the source's title, and links to
// the index pages before and after it. Built in a fixed buffer, never over
// the handset limit.
#pragma once

#include <string_view>

#include "document/encode_page.h"

namespace tamsek {

// The largest page a handset takes, counted as the page lies on disk (in
// its encoding, each line end CR LF).
inline constexpr int kIndexPageLimit = 10240;
// A label longer than this as written is cut (at a character, never inside an entity),
// so any link fits a page of its own.
inline constexpr int kIndexLabelLimit = 2048;
// The most one link line takes: its name escaped, its key and its label.
inline constexpr int kIndexLinkRoom = 64 + 6 * 256 + kIndexLabelLimit;

class IndexPage {
 public:
  // Starts a page titled with the folder's name (Shift-JIS, not escaped);
  // `meta` adds the character set line as the conversion does; the page is
  // measured as it will be written in `encoding`.
  void Begin(std::string_view folderName, bool meta, PageEncoding encoding = PageEncoding::kShiftJis);
  // Appends a link to `page` (a Shift-JIS file name in the folder) labelled
  // `label` (a converted title: text that is already escaped; empty: the
  // page's name stands in), when it fits beside the links to other pages and
  // the closing line. The first nine links of a page carry the access keys
  // 1 to 9. False when the page is full (the link was not added).
  bool Add(std::string_view page, std::string_view label);
  // The links back ("戻る", key '*') and on ("次へ", key 0) where the names
  // are not empty, and the closing line.
  void End(std::string_view back, std::string_view next);

  std::string_view Bytes() const { return {bytes_, static_cast<std::size_t>(length_)}; }
  int Links() const { return links_; }
  // The page's size on disk.
  int OnDisk() const { return onDisk_; }

 private:
  void Put(std::string_view text);
  void PutText(std::string_view text);  // escaped as text
  void PutLink(std::string_view page, std::string_view label, char key);
  void CountFrom(int start);  // adds the bytes from `start` on as written

  char bytes_[kIndexPageLimit + kIndexLinkRoom];
  int length_ = 0;
  int onDisk_ = 0;
  int links_ = 0;
  PageEncoding encoding_ = PageEncoding::kShiftJis;
};

// The file name of index page k, counted from 1: index.htm, index2.htm, ...
std::string_view IndexPageName(int k, char (&room)[24]);

// The page's name as the text of an HREF: '&', '"', '<' and '>' as
// entities, '%', '#', '?', spaces and control bytes as %XX so the address is
// the file, and "./" before a name holding ':' so it never reads as a
// scheme ("javascript:x.htm"). Two-byte characters stay whole. Returns the
// bytes written to out (room: six times the name, and 2).
int EscapeLinkName(std::string_view page, char* out);

}  // namespace tamsek
