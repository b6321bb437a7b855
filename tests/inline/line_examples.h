// Whole normal lines the inline pass's test and the page test both check:
// the line and what it becomes.
#pragma once

namespace tamsek::test {

struct LineExample {
  const char8_t* line;
  const char8_t* output;
};

inline constexpr LineExample kLineExamples[] = {
    {u8"a<b>z", u8"a&lt;b&gt;z"},
    {u8"<x<y>>", u8"&lt;x&lt;y&gt;&gt;"},
    {u8"<a<b<c>", u8"&lt;a&lt;b&lt;c&gt;"},
    {u8"<<<a>", u8"&lt;&lt;&lt;a&gt;"},
    {u8"a>b<c>d", u8"a&gt;b&lt;c&gt;d"},
    {u8"<>", u8"&lt;&gt;"},
    {u8"a>b <x.gif>", u8"a&gt;b&nbsp;&lt;x.gif&gt;"},
    {u8"x <a.gif><b.jpg> y", u8"x&nbsp;<IMG SRC=\"a.gif\"><IMG SRC=\"b.jpg\">&nbsp;y"},
    {u8"Call <home<123-456> now", u8"Call&nbsp;<A HREF=\"tel:123-456\">home</A>&nbsp;now"},
    {u8"<a<b.c<d.e>", u8"&lt;a<A HREF=\"d.e\">b.c</A>"},
};

}  // namespace tamsek::test
