// A lead byte without its second byte, where the page's markup follows it.
// A reader that decodes Shift-JIS by pairs takes the next byte as the
// second one: before a tag it would swallow the tag's '<', inside a quoted
// address its closing quote. So such a byte never stands there.
#include <gtest/gtest.h>

#include <string>

#include "inline/inline_pass.h"
#include "structure/classify_lines.h"
#include "structure/final_pass.h"
#include "structure/layout_pass.h"
#include "structure/structure_fixture.h"

namespace tamsek {
namespace {

using test::kClosing;
using test::kHead;
using test::kHeadEnd;

// The four passes on `document`, as a job runs them.
std::string Page(const std::string& document) {
  JobBuffers& job = test::SetUp(document);
  const LineLengthTable& lengths = ClassifyLines(job);
  InlinePass(job, lengths, job.DocumentBuffer, job.WorkBuffer);
  LayoutPass(job, job.WorkBuffer, job.DocumentBuffer);
  const int n = FinalPass(job, job.DocumentBuffer, job.WorkBuffer);
  return std::string(job.WorkBuffer, static_cast<std::size_t>(n));
}

// "\x81" is a lead byte, "\x81\x81" a whole character (any lead byte is
// also a second byte), "\xfd" and "\xa0" no character at all, "\xb1" the
// half-width katakana ｱ. Each source line follows the title "t".
struct Case {
  const char* what;
  std::string source;
  std::string page;  // between the page head and the closing line
};

const Case kCases[] = {
    // Text that a tag follows: its last lead byte shows as '?'.
    {"a normal line", "ab\x81\n", "ab?<BR>\n"},
    {"a line before a paragraph mark", "ab\x81\n\nc\n", "ab?<P>\n\nc<BR>\n"},
    {"text before an image", "x\x81<a.gif>\n", "x?<IMG SRC=\"a.gif\"><BR>\n"},
    {"text before a link", "x\x81<t<a.htm>\n", "x?<A HREF=\"a.htm\">t</A><BR>\n"},
    {"a run of three lead bytes before an image", "\x81\x81\x81<a.gif>\n", "\x81\x81?<IMG SRC=\"a.gif\"><BR>\n"},
    {"a link's label", "<x\x81<a.htm>\n", "<A HREF=\"a.htm\">x?</A><BR>\n"},
    {"an escaped link label", "<x y\x81<a.htm>\n", "<A HREF=\"a.htm\">x&nbsp;y?</A><BR>\n"},
    {"a right-aligned line", "r\x81<R\n", "<DIV ALIGN=\"RIGHT\">r?</DIV>\n"},
    {"a centred run", "a\x81<C\nb\x81<C\n\n", "<P ALIGN=\"CENTER\">a?<BR>\nb?</P>\n\n"},
    {"the last bullet",
     "\x81\x45"
     "b\x81\n",
     "<UL><LI>b?</UL>\n"},
    {"the last indented line", " k\x81\n", "<DL><DD>k?</DL>\n"},
    {"the last list item", "1. a\x81\n2. b\x81\n", "<OL><LI>&nbsp;a\x81\n<LI>&nbsp;b?</OL>\n"},
    // An image source or link target with a byte of no whole character is
    // no image or link: it stays text.
    {"a link target", "<x<a.htm\x81>\n", "&lt;x&lt;a.htm\x81&gt;<BR>\n"},
    {"a mail target", "<x<a@b\x81>\n", "&lt;x&lt;a@b\x81&gt;<BR>\n"},
    {"a target with a byte of no character", "<x<a\xfd.htm>\n", "&lt;x&lt;a\xfd.htm&gt;<BR>\n"},
    {"an image source", "<a\x81.gif>\n", "&lt;a\x81.gif&gt;<BR>\n"},
    {"an image source with a byte of no character", "<a\xa0.jpg>\n", "&lt;a\xa0.jpg&gt;<BR>\n"},
    {"an image label's source", "<a\x81.gif<b.htm>\n", "<A HREF=\"b.htm\">a\x81.gif</A><BR>\n"},
    // Where no tag follows, or the byte has its second byte, nothing changes.
    {"a whole character before an image", "\x81\x81<a.gif>\n", "\x81\x81<IMG SRC=\"a.gif\"><BR>\n"},
    {"a label ending in a whole character", "<x\x81\x81<a.htm>\n", "<A HREF=\"a.htm\">x\x81\x81</A><BR>\n"},
    {"a half-width katakana image", "<\xb1.gif>\n", "<IMG SRC=\"\xb1.gif\"><BR>\n"},
    {"text before escaped brackets", "x\x81<b>\n", "x\x81&lt;b&gt;<BR>\n"},
    {"a bullet the next one follows",
     "\x81\x45"
     "b\x81\n\x81\x45"
     "c\n",
     "<UL><LI>b\x81\n<LI>c</UL>\n"},
    {"a block line", "<\nb\x81\n<\n", "<PRE>\nb\x81\n</PRE>\n"},
    // A tab after the lead byte becomes full-width spaces, whose first
    // byte completes it; the tag then follows a whole character.
    {"a lead byte before a tab", "x\x81\t\n", "x\x81\x81\x40\x81\x40\x81\x40\x81\x40<BR>\n"},
};

TEST(LoneLeadByte, NeverStandsBeforeMarkup) {
  for (const Case& c : kCases) {
    EXPECT_EQ(Page("t\n" + c.source), kHead + "t" + kHeadEnd + c.page + kClosing) << c.what;
  }
}

TEST(LoneLeadByte, EndsATitle) {
  EXPECT_EQ(Page("t\x81\n"), kHead + "t?" + kHeadEnd + kClosing);
  // A marker the final pass escapes ends the title, not the lead byte.
  EXPECT_EQ(Page("t\x81<R\n"), kHead + "t\x81&lt;R" + kHeadEnd + kClosing);
}

}  // namespace
}  // namespace tamsek
