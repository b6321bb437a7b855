// Anchors the converter's test and the page test both check: the segment
// and what it becomes.
#pragma once

namespace tamsek::test {

// Pairs an anchor segment with the markup expected for it, in UTF-8; the converter's test turns
// both into Shift_JIS before it compares them.
struct AnchorExample {
  const char8_t* segment;
  const char8_t* output;
};

// A single key character and a colon at the start of the target become the accesskey: "1:123-456"
// gives tel:123-456 with key 1, while "12:34" has two digits before the colon and stays whole as
// tel:12:34. The rest decides the kind, so "1:x", with neither '@' nor '.' nor digits alone,
// leaves the segment as escaped text, key included.
inline constexpr AnchorExample kAnchorExamples[] = {
    {u8"<top<index.htm>", u8"<A HREF=\"index.htm\">top</A>"},
    {u8"<home<123-456>", u8"<A HREF=\"tel:123-456\">home</A>"},
    {u8"<home<1:123-456>", u8"<A HREF=\"tel:123-456\" accesskey=\"1\">home</A>"},
    {u8"<a<*:5>", u8"<A HREF=\"tel:5\" accesskey=\"*\">a</A>"},
    {u8"<a<12:34>", u8"<A HREF=\"tel:12:34\">a</A>"},
    {u8"<mail<x@y>", u8"<A HREF=\"mailto:x@y\">mail</A>"},
    {u8"<mail<3:x@y>", u8"<A HREF=\"mailto:x@y\" accesskey=\"3\">mail</A>"},
    {u8"<a<mailto:x@y>", u8"<A HREF=\"mailto:mailto:x@y\">a</A>"},
    {u8"<menu<#:menu.htm>", u8"<A HREF=\"menu.htm\" accesskey=\"#\">menu</A>"},
    {u8"<logo.gif<2:index.htm>", u8"<A HREF=\"index.htm\" accesskey=\"2\"><IMG SRC=\"logo.gif\"></A>"},
    {u8"<写真.gif<index.htm>", u8"<A HREF=\"index.htm\">写真.gif</A>"},
    {u8"<ホーム<index.htm>", u8"<A HREF=\"index.htm\">ホーム</A>"},
    {u8"<a b<c.htm>", u8"<A HREF=\"c.htm\">a&nbsp;b</A>"},
    {u8"<a<b.htm >", u8"<A HREF=\"b.htm \">a</A>"},
    {u8"<a<1:>", u8"<A HREF=\"tel:\" accesskey=\"1\">a</A>"},
    {u8"<a<1:x>", u8"&lt;a&lt;1:x&gt;"},
    {u8"<a<b>", u8"&lt;a&lt;b&gt;"},
    {u8"<a<12 34>", u8"&lt;a&lt;12&nbsp;34&gt;"},
    {u8"<a<電話.htm>", u8"&lt;a&lt;電話.htm&gt;"},
    {u8"<<a.gif>", u8"&lt;&lt;a.gif&gt;"},
    {u8"<a<>", u8"&lt;a&lt;&gt;"},
};

}  // namespace tamsek::test
