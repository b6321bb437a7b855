// One document of every kind of line: the source, its kinds, the text the
// inline pass makes of it, and the finished page.
#pragma once

#include <string>

#include "support/test_support.h"

namespace tamsek::test {

// The two text forms are built as CP932 on each call, while the kinds and the page are plain ASCII
// constants, and all describe the same lines in the same order.
inline std::string WorkedSource() {
  return Sjis(
      u8"My page\nHello world\nsecond line\n\n indented one\n indented two\n・apple\n・pear\n-\n"
      u8"1. first\n2. second\n3. third\nTokyo<R\nMay 1<R\n\nTitle<C\n<\na  b\n<\nend\n");
}

// One letter for each of the 20 source lines; in the numbered list the first item is '1' and the
// two after it are '2'.
inline const std::string kWorkedKinds = "TNNBKKDDM122RRBCSGEN";

// Spaces become "&nbsp;" except in "a  b", which lies between the two "<" lines.
inline std::string WorkedInline() {
  return Sjis(
      u8"My page\nHello&nbsp;world\nsecond&nbsp;line\n\n&nbsp;indented&nbsp;one\n&nbsp;indented&nbsp;two\n"
      u8"・apple\n・pear\n-\n1.&nbsp;first\n2.&nbsp;second\n3.&nbsp;third\nTokyo<R\nMay&nbsp;1<R\n\nTitle<C\n"
      u8"&lt;\na  b\n&lt;\nend\n");
}

inline const std::string kWorkedPage =
    "<HTML><HEAD><TITLE>My page</TITLE></HEAD><BODY>\n"
    "Hello&nbsp;world<BR>\n"
    "second&nbsp;line<P>\n"
    "\n"
    "<DL><DD>indented&nbsp;one\n"
    "<DD>indented&nbsp;two</DL>\n"
    "<UL><LI>apple\n"
    "<LI>pear</UL>\n"
    "<HR>\n"
    "<OL><LI>&nbsp;first\n"
    "<LI>&nbsp;second\n"
    "<LI>&nbsp;third</OL>\n"
    "<P ALIGN=\"RIGHT\">Tokyo<BR>\n"
    "May&nbsp;1</P>\n"
    "\n"
    "<DIV ALIGN=\"CENTER\">Title</DIV>\n"
    "<PRE>\n"
    "a  b\n"
    "</PRE>\n"
    "end<BR>\n"
    "</BODY></HTML>\n";

}  // namespace tamsek::test
