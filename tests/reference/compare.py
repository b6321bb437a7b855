#!/usr/bin/env python3
"""Differential check: random and adversarial Shift-JIS documents through the
reference model and through the built tamsek, page and console compared byte
for byte.

    python3 tests/reference/compare.py --binary build/tamsek --count 2000 --seed 1

Exits 1 on the first difference (or, with --keep-going, after the run) and
prints a shrunk document that shows it.
"""

import argparse
import os
import random
import atexit
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import markup  # noqa: E402
import model  # noqa: E402

# ------------------------------------------------------------ raw material

TWO_BYTE = [
    b"\x82\xa0",  # あ
    b"\x83\x5c",  # ソ (second byte is a backslash)
    b"\x95\x5c",  # 表
    b"\x82\x60",  # Ａ
    b"\x81\x40",  # full-width space
    b"\x81\x45",  # ・
    b"\x81\x7c",  # －
    b"\x88\x9f",  # 亜
    b"\x81\x52",  # second byte 'R'
    b"\x81\x43",  # second byte 'C'
    b"\x82\x72",  # second byte 'r'
    b"\xe0\x40",
    b"\xfc\x4b",
    b"\x83\x80",
    b"\x9f\xfc",
]
KANA = [b"\xb1", b"\xbc", b"\xdf", b"\xa1", b"\xa5"]
LONE = [b"\x80", b"\xa0", b"\xfd", b"\xfe", b"\xff", b"\x7f", b"\x81", b"\xe0",
        b"\xfc", b"\x9f"]
ASCII = [bytes([c]) for c in b"abcxyzRCrc0123456789"] + [
    b" ", b" ", b"\t", b"&", b'"', b".", b"@", b":", b"-", b"#", b"*", b"/", b"_",
    b"\\", b"'", b"=", b";"]
BRACKETS = [b"<", b">", b"<R", b"<C", b"<r", b"<>", b"><", b"<<", b">>"]

IMAGE_EXT = [b".gif", b".GIF", b".jpg", b".JPG", b".Jpg", b".jpeg", b".png", b".gif ",
             b".htm", b"gif", b""]
TARGETS = [b"index.htm", b"a.b", b".", b"123-456", b"1:123-456", b"*:5", b"#:menu.htm",
           b"12:34", b"x@y", b"3:x@y", b"mailto:x@y", b"1:", b"1:x", b"b", b"12 34",
           b"b.htm ", b"-:1", b"0:0", b"a:b.c", b"::", b"@", b"#*-:", b"\x93\x64.htm",
           b"a&b.htm", b"\xb1.htm", b"\x81", b"x\x81.y", b'a".htm', b"javascript:x.htm",
           b"1:data:x.htm", b"a&amp;b.htm"]


SCHEMES = [b"javascript:", b"JavaScript:", b"vbscript:", b"VBSCRIPT:", b"data:", b"Data:",
           b" javascript:", b"java\tscript:", b"java\nscript:", b"\x01javascript:", b"ja vas\x1fcript:",
           b"javascript&#58;", b"&#106;avascript:", b"javascript", b"datax:", b"http:", b"x-javascript:",
           b"\x81javascript:", b"\xa0data:"]
ATTRIBUTE_BREAKERS = [b'"', b'" onclick="alert(1)', b"&", b"&amp;", b"&quot;", b"&#34;", b"&lt;",
                      b"' onerror='x", b'"onerror=document.body.style.background=\'red\'//',
                      b"?a=1&b=2", b"&&", b'""', b"&#x22;"]


def pick_text(rng, lo=0, hi=12):
    out = bytearray()
    for _ in range(rng.randint(lo, hi)):
        r = rng.random()
        if r < 0.45:
            out += rng.choice(ASCII)
        elif r < 0.65:
            out += rng.choice(TWO_BYTE)
        elif r < 0.72:
            out += rng.choice(KANA)
        elif r < 0.77:
            out += rng.choice(LONE)
        else:
            out += rng.choice(BRACKETS)
    return bytes(out)


def image(rng):
    name = rng.choice([b"a", b"photo", b"img/top", b"a b", b"", b"\xbc\xac",
                       b"\x8e\xca", b"a&b", b'q"t', b"javascript:x", pick_text(rng, 0, 3)])
    return b"<" + name + rng.choice(IMAGE_EXT) + b">"


def anchor(rng):
    label = rng.choice([b"top", b"home", b"a b", b"", b"R", b"C", b"logo.gif",
                        b"x.JPG", b"\x8e\xca.gif", b"\x83\x7a", b" " * rng.randint(1, 4),
                        pick_text(rng, 1, 4).replace(b"<", b"").replace(b">", b"")])
    target = rng.choice(TARGETS + [pick_text(rng, 0, 4).replace(b"<", b"").replace(b">", b"")])
    return b"<" + label + b"<" + target + b">"


def hostile_segment(rng):
    """An image or a link whose source or target tries to leave its quotes,
    smuggle an entity or run script."""
    value = b"".join(rng.choice([rng.choice(SCHEMES), rng.choice(ATTRIBUTE_BREAKERS),
                                 rng.choice([b"a", b"x/y", b"alert(1)", b"//", b" "])])
                     for _ in range(rng.randint(1, 4)))
    if rng.random() < 0.5:
        value = rng.choice(SCHEMES) + value
    r = rng.randrange(4)
    if r == 0:
        return b"<" + value + rng.choice([b".gif", b".JPG", b".jpg"]) + b">"
    key = rng.choice([b"", b"", b"1:", b"#:", b"x:"])
    ending = rng.choice([b".htm", b".gif", b"", b"@y", b"@"])
    label = rng.choice([b"x", b"js", b"a b", b"logo.gif", value + b".gif", b"R"])
    return b"<" + label + b"<" + key + value + ending + b">"


def inline_text(rng):
    parts = []
    for _ in range(rng.randint(0, 5)):
        r = rng.random()
        if r < 0.35:
            parts.append(pick_text(rng, 0, 8))
        elif r < 0.6:
            parts.append(image(rng))
        elif r < 0.85:
            parts.append(anchor(rng))
        else:
            parts.append(rng.choice(BRACKETS))
    return b"".join(parts)


def structured_line(rng):
    r = rng.randrange(20)
    t = inline_text(rng)
    if r == 0:
        return rng.choice([b"", b"", b" ", b"   ", b" \t", b"\t"])
    if r == 1:
        return rng.choice([b"-", b"\x81\x7c", b"- ", b"--", b"-\t"])
    if r == 2:
        return b" " * rng.randint(1, 3) + t
    if r == 3:
        return rng.choice([b"\x81\x45", b"\xa5"]) + t
    if r == 4:
        n = rng.choice([0, 1, 1, 2, 2, 3, 4, 5, 9, 10, 11, 12, 100])
        lead = rng.choice([b"", b"0"]) if n < 10 else b""
        return lead + str(n).encode() + b"." + rng.choice([b" ", b"", b"5 kg "]) + t
    if r == 5:
        return t + rng.choice([b"<R", b"<C", b"<R", b"<C", b"<r", b"<R ", b"<R<C"])
    if r == 6:
        return rng.choice([b"<", b"<", b"< ", b"<<"])
    if r == 7:
        return pick_text(rng, 0, 30)
    if r == 8:
        return rng.choice([b"<R", b"<C", b"R", b"x<R<a<b>", b"<R<a<b>", b"\x81<R",
                           b"\xa5<C", b"\x81\x45x<R"])
    return t


def structured_doc(rng):
    lines = [rng.choice([structured_line(rng), pick_text(rng, 0, 20), inline_text(rng)])]
    for _ in range(rng.randint(0, 40)):
        r = rng.random()
        if r < 0.08:
            # a numbered list, sometimes broken
            for n in range(1, rng.randint(2, 5)):
                if rng.random() < 0.1:
                    n += 1
                lines.append(str(n).encode() + b". " + pick_text(rng, 0, 5))
        elif r < 0.14:
            # an alignment run, then maybe a blank line
            x = rng.choice([b"<R", b"<C"])
            for _ in range(rng.randint(1, 3)):
                other = b"<C" if x == b"<R" else b"<R"
                lines.append(pick_text(rng, 0, 5) + (x if rng.random() < 0.85 else other))
            if rng.random() < 0.5:
                lines.extend([b""] * rng.randint(1, 3))
        elif r < 0.19:
            lines.append(b"<")
            for _ in range(rng.randint(0, 4)):
                lines.append(structured_line(rng))
            if rng.random() < 0.8:
                lines.append(b"<")
        else:
            lines.append(structured_line(rng))
    return lines


def join(rng, lines):
    sep = b"\r\n" if rng.random() < 0.2 else b"\n"
    raw = sep.join(lines)
    if rng.random() < 0.85:
        raw += sep
    return raw


def sprinkle(rng, raw):
    """Bytes with a meaning of their own to the loader and the passes, here and there."""
    raw = bytearray(raw)
    for _ in range(rng.randint(1, 3)):
        what = rng.choice([b"\0", b"\x1a", b"\r", b"\x81\n", b"\xe0", b"\xfd", b"\r\r", b"\t"])
        at = rng.randint(0, len(raw))
        raw[at:at] = what
    return bytes(raw)


def random_bytes_doc(rng):
    alphabet = b"<>RC \n\t.-:@" + b"\x81\x45\xa5\x82\xa0\x5c"
    return bytes(rng.choice(alphabet) for _ in range(rng.randint(1, 200)))


# ---------------------------------------------------------- limit families


def tune(make, measure, target, lo=0, hi=20000):
    """The smallest pad for which measure(make(pad)) >= target, if any."""
    if measure(make(hi)) < target:
        return None
    while lo < hi:
        mid = (lo + hi) // 2
        if measure(make(mid)) >= target:
            hi = mid
        else:
            lo = mid + 1
    return lo


def long_line_doc(rng):
    length = rng.choice([983, 984, 994, 995, 1021, 1022, 1023, 1024, 1025, 1026,
                         1027, 2046, 2047, 2048, 2049, 3100])
    fill = rng.choice([b"a", b"a", b" ", b"\t", b"\x82\xa0", b"<", b"ab "])
    body = (fill * length)[:length]
    if rng.random() < 0.4:
        # a two-byte character straddling the extraction limit
        k = rng.choice([1021, 1022, 1023, 1024])
        body = (body[:k] + b"\x88\x9f" + body[k:])[:max(length, k + 2)]
    if rng.random() < 0.3:
        body = rng.choice([b" ", b"\x81\x45", b"1.", b"<"]) + body
    if rng.random() < 0.3:
        body += rng.choice([b"<R", b"<C", b"<a.gif>", b"<a<b.c>"])
    lines = [structured_line(rng) for _ in range(rng.randint(0, 3))]
    where = rng.randint(0, len(lines))
    lines.insert(where, body)
    for _ in range(rng.randint(0, 3)):
        lines.append(structured_line(rng))
    return join(rng, lines)


def spaces_doc(rng):
    count = rng.choice([168, 169, 170, 171, 172])
    form = rng.randrange(6)
    spaces = b" " * count
    if form == 0:
        line = b"x" + spaces + rng.choice([b"", b"y", b"<a.gif>"])
    elif form == 1:
        line = b"<" + spaces + b"<" + rng.choice([b".", b"a.b", b"x@y", b"1:2"]) + b">"
    elif form == 2:
        line = b"<" + b" " * 168 + rng.choice([b"abc&gt;", b"a&gt;", b"&gt;", b"ab&g"]) \
            + b"<.>"
    elif form == 3:
        line = b"a" * 1018 + rng.choice([b" ", b"  ", b" x", b"<", b">"])
    elif form == 4:
        line = spaces + b"x"
    else:
        line = b"<" + b"a" * (1018 - 4) + b" z<x.htm>"
    lines = [structured_line(rng)] if rng.random() < 0.7 else []
    lines.append(line)
    if rng.random() < 0.5:
        lines.append(rng.choice([b"", b"next", b" k", b"\x81\x45d"]))
    if lines[0] is not line and rng.random() < 0.2:
        lines = [line] + lines
    return join(rng, lines)


def segment_limit_doc(rng):
    if rng.random() < 0.5:
        length = rng.choice([1008, 1009, 1010, 1011])
        ext = rng.choice([b".gif>", b".JPG>", b".htm>"])
        seg = b"<" + b"a" * (length - 1 - len(ext)) + ext
    else:
        length = rng.choice([982, 983, 984, 985, 986])
        label = rng.choice([b"logo.gif", b"x", b" ", b"a b"])
        target = rng.choice([b"3:x@y", b"a.b", b"1:2", b"x@y"])
        fill = length - 3 - len(label) - len(target)
        if rng.random() < 0.5:
            label = b"a" * fill + label
        else:
            target = target[:2] + b"b" * fill + target[2:] if target[:1].isdigit() \
                else b"b" * fill + target
        seg = b"<" + label + b"<" + target + b">"
    line = rng.choice([b"", b"x ", b"\x81\x45"]) + seg + rng.choice([b"", b" y", b"<R"])
    return join(rng, [structured_line(rng), line, structured_line(rng)])


def many_lines_doc(rng):
    count = rng.choice([1024, 1025, 1026, 1027, 1028, 1100])
    lines = []
    for _ in range(count):
        r = rng.random()
        if r < 0.7:
            lines.append(rng.choice([b"a", b"", b"b c", b"-", b"<R"]))
        else:
            lines.append(structured_line(rng)[:6])
    tail = rng.choice([[b"x<R", b""], [b" k", b" k"], [b"<", b"g", b"<"], [b"1. a", b"2. b"],
                       [b"\x81\x45a", b"x"], [b"last"]])
    lines[-len(tail):] = tail
    if rng.random() < 0.3:
        # a long line early shifts every later number by one
        lines[rng.randint(1, 20)] = b"q" * rng.choice([1024, 1030, 2100])
    return join(rng, lines)


def inline_limit_doc(rng):
    base = []
    for _ in range(rng.randint(60, 200)):
        base.append(rng.choice([b"a b c d", b"x  y", b"<a.gif> z", b"<t<1:22> k", b"  ",
                                b"\x82\xa0 \x82\xa0", b"1. a", b" ind", b"r<R"]))
    tail_kind = rng.choice([b" ", b"a", b"<a.gif>"])
    offset = rng.choice([-1, 0, 0, 1, 1, 2, 5])

    def make(pad):
        body = base + [(tail_kind * pad)[:pad] if tail_kind != b"<a.gif>" else
                       b"<a.gif>" * (pad // 7) + b"a" * (pad % 7)]
        return b"\n".join(body) + b"\n"

    def measure(raw):
        return model.measure(raw)[0]

    pad = tune(make, measure, model.DOC_CAPACITY + offset, hi=8000)
    if pad is None:
        return make(rng.randint(0, 500))
    raw = make(pad)
    return raw if len(raw) <= 8192 else make(rng.randint(0, 100))


def layout_limit_doc(rng):
    base = []
    for _ in range(rng.randint(200, 400)):
        base.append(rng.choice([b"a b c d e", b"aaaaaaaaaaaaaaaaaaaaaa", b" ind x", b"\x81\x45bul",
                                b"1. a b", b"2. c", b"r<R", b"c<C", b"", b"-", b"x y z w"]))
    offset = rng.choice([-16, -15, -14, -1, 0, 1, 2, 14, 15, 16])
    last = rng.choice([b"a", b"", b" ", b"\x81\x45"])

    def make(pad):
        return b"\n".join(base + [b"z" * pad + last]) + b"\n"

    def measure(raw):
        return model.measure(raw)[1]

    pad = tune(make, measure, model.DOC_CAPACITY - 15 + offset, hi=6000)
    if pad is None:
        return make(rng.randint(0, 300))
    raw = make(pad)
    return raw if len(raw) <= 8192 else make(0)


def long_links_doc(rng):
    """A line of many links, converted far past 1024 bytes, so that the later
    passes read it in pieces that each may begin inside a tag, near the end
    of the page where a piece may not fit."""
    base = [rng.choice([b"a b c d e", b"x<R", b" ind", b"", b"\x81\x45b", b"1. a", b"2. b", b"<"])
            for _ in range(rng.randint(0, 260))]
    unit = rng.choice([b"<top<index.htm> ", b"<a.gif>", b"<m<1:x@y>", b"<q<a&b.htm>", b"\t<x.jpg>\t"])
    line = unit * rng.randint(40, 260) + rng.choice([b"", b"<R", b"<C", b" end"])
    lines = base + [line] + [rng.choice([b"", b"tail", b" k"]) for _ in range(rng.randint(0, 3))]
    raw = b"\n".join(lines) + b"\n"
    return raw if len(raw) <= 8192 else raw[-8192:]


def tabs_doc(rng):
    form = rng.randrange(4)
    if form == 0:
        return b"\t" * 8192
    if form == 1:
        return (b"\t" * rng.choice([1000, 1022, 1023, 1024]) + b"\n") * 8
    if form == 2:
        return b"t\t\n<\n" + b"\t\t\t\n" * 500 + b"<\n" + b"\t\n" * 500
    return b"\t" * rng.randint(1, 3000) + b"<R\n" + b"x\t<C\n" * rng.randint(1, 500)


def load_limit_doc(rng):
    form = rng.randrange(17)
    if form == 14:
        # NULs never count toward the limit
        body = b"a" * rng.choice([8191, 8192, 8193])
        cut = rng.randrange(len(body))
        return body[:cut] + b"\0" * rng.randint(1, 9000) + body[cut:]
    if form == 15:
        return b"\0" * rng.randint(1, 3) + rng.choice([b"", b"\r", b"\x1a", b"\xff\xfe"])
    if form == 16:
        # UTF-16, whatever follows its mark; not when anything comes before it
        text = "題\r\n本文\r\n".encode(rng.choice(["utf-16-le", "utf-16-be"]))
        mark = rng.choice([b"\xff\xfe", b"\xfe\xff"])
        return rng.choice([b"", b"\r", b"a", b"\0"]) + mark + text * rng.choice([1, 3000])
    if form == 9:
        return b"\r" * rng.choice([16383, 16384, 16385, 20000]) + b"abc\n"
    if form == 10:
        return b"\r" * 17000 + b"x\x1ay\n"
    if form == 11:
        return b"ab\r" * 5461 + b"c" * rng.choice([0, 1, 2, 3, 4])
    if form == 12:
        return b"a" * rng.choice([8191, 8192, 8193]) + b"\r" * 9000 + b"\x1a" + b"z" * 9000
    if form == 13:
        return b"\r\n".join([b"x" * 1000] * 8) + b"\r\n" + b"y" * rng.choice([119, 120, 121])
    if form == 0:
        return b""
    if form == 1:
        return b"\r" * rng.randint(1, 5)
    if form == 2:
        return b"\x1a" + b"abc\n"
    if form == 3:
        return b"a" * 8191 + b"\n"
    if form == 4:
        return b"a" * 8192
    if form == 5:
        return b"a" * 8192 + b"\n"
    if form == 6:
        return (b"ab\r\n" * 2048) + b"\r\r"
    if form == 7:
        return b"x\n" * 4096 + b"\x1a" + b"y" * 100
    return b"a" * rng.choice([8193, 9000])


def escape_edge_doc(rng):
    """A plain segment whose escaped form crosses 1018 bytes with two-byte
    characters, lone lead bytes and escaped characters at the crossing."""
    escaped = rng.choice([b"", b" ", b"<", b">", b" " * 7, b"<>" * 3, b"  >"])
    head = (escaped * 200)[:rng.randint(0, 170)]
    atoms = [b"a", b"\x82\xa0", b"\x81\x81", b"\x81" + b"1", b"\xe0\x40", b"\xb1",
             b"\x81 ", b"\x9f<", b"\xfc>", b" ", b"<", b"\t", b"\x81\x81\x81" + b"2"]
    weights = rng.choice([[1] * len(atoms), [5, 3, 3, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1]])
    grown = {0x20: 6, 0x3C: 4, 0x3E: 4}
    body = bytearray(head)
    size = sum(grown.get(b, 1) for b in body)
    target = rng.randint(1012, 1030)
    while size < target:
        atom = rng.choices(atoms, weights)[0]
        body += atom
        size += sum(grown.get(b, 1) for b in atom)
    tail = rng.choice([b"", b"x", b"\x82\xa0", b" ", b"<R", b"<a.gif>"])
    line = bytes(body) + tail
    kind = rng.randrange(4)
    if kind == 0:
        lines = [line, b"next"]                 # the title keeps its spaces
    elif kind == 1:
        lines = [b"t", b"<", line, b"<", b"x"]   # a block line keeps them too
    else:
        lines = [b"t", line, rng.choice([b"", b" k", b"x<R", b"\x81\x45b"])]
    return join(rng, lines)


def hostile_doc(rng):
    """Images and links built to break out of their attributes, among lines
    of every kind."""
    lines = [rng.choice([b"t", hostile_segment(rng)])]
    for _ in range(rng.randint(1, 12)):
        r = rng.random()
        if r < 0.6:
            lines.append(b"".join(rng.choice([hostile_segment(rng), pick_text(rng, 0, 4)])
                                  for _ in range(rng.randint(1, 4))))
        else:
            lines.append(structured_line(rng))
    return join(rng, lines)


def hostile_limit_doc(rng):
    """A document whose converted form just outgrows the page, holding tags,
    links, images and markers that must reach the page only as text."""
    palette = [b"<script>alert(1)</script>", b"<top<index.htm>", b"<a.gif> z", b"x<R", b"c<C",
               b"<R", b"<C<", b"<R<a<b.htm>", b"a<R<C", b"<img src=x onerror=alert(1)>",
               b"  indented  text  ", b" ind", b"\x81\x45bul <b<c.htm>", b"<", b"1. a", b"2. b",
               b"x<R ", b"<!-- c -->", b"</p>", b"&lt;b&gt;", b"\x83<R", b"<\n", b""]
    base = [rng.choice(palette) for _ in range(rng.randint(30, 120))]
    offset = rng.choice([-1, 0, 1, 1, 2, 40])
    last = rng.choice([b"<R", b"<C", b"<x.gif>", b""])

    def make(pad):
        return b"\n".join(base + [b" " * pad + last]) + b"\n"

    def measure(raw):
        return model.measure(raw)[0]

    pad = tune(make, measure, model.DOC_CAPACITY + offset, hi=8000)
    if pad is None:
        return make(rng.randint(0, 500))
    raw = make(pad)
    if rng.random() < 0.3:
        raw = raw[:-1]  # the marker then ends the text, not a line
    return raw if len(raw) <= 8192 else make(rng.randint(0, 100))


def odd_bytes_doc(rng):
    lines = structured_doc(rng)
    raw = join(rng, lines)
    return sprinkle(rng, raw)


def shifted_doc(rng):
    """A line whose newline gets lost (or that arrives in pieces), then lines
    of every kind, so that later lines meet the kind of a neighbour."""
    breaker = rng.choice([
        b"x" + b" " * 171 + b"tail",          # escaping limit eats the newline
        b"a" * 1018 + b" z",
        b"q" * rng.choice([1024, 1025, 1030, 2050]),  # pieces at extraction
        b" " * 400,                           # blank piece then text pieces
        b"y " * 600,                          # inline output far over 1024
        b"q" * 1024 + rng.choice([b"<", b"-", b" x", b"1. a", b"x<R", b"\x81\x45b", b" "]),
        b"q" * 1023 + b"\x88\x9f" + rng.choice([b"<", b"-", b"2. a", b"<C"]),
    ])
    lines = [structured_line(rng) for _ in range(rng.randint(0, 2))]
    lines.append(breaker)
    palette = [b" ind", b"  two", b"\x81\x45bul", b"\xa5half", b"1. one", b"2. two",
               b"3. three", b"r<R", b"c<C", b"<R", b"<C", b"", b"-", b"<", b"\tt<R",
               b"plain", b"x<R<a<b>", b"1.", b"2.", b"\x81\x45", b"a\tb"]
    for _ in range(rng.randint(2, 12)):
        lines.append(rng.choice(palette))
    if rng.random() < 0.3:
        lines.append(breaker)
        lines.extend(rng.choice(palette) for _ in range(rng.randint(1, 6)))
    return join(rng, lines)


def near_994_doc(rng):
    """One line whose text reaches the layout pass at 982-985, 993-996 or
    1022-1026 bytes, under every kind; or a title of 982-985 bytes."""
    target = rng.choice([982, 983, 984, 985, 993, 994, 995, 996, 1022, 1023, 1024, 1025])
    prefix, suffix = rng.choice([(b"", b""), (b" ", b""), (b"\x81\x45", b""), (b"\xa5", b""),
                                 (b"1.", b""), (b"", b"<R"), (b"", b"<C"), (b"2.", b""),
                                 (b"\t", b""), (b"", b"<R\t")])
    fill = rng.choice([b"a", b"\x82\xa0", b"a\t"])
    con = model.Console()
    fixed = len(model.escape_plain(prefix + suffix, 0, con))
    body = (fill * target)[:max(0, target - fixed)]
    line = prefix + body + suffix
    title = rng.random() < 0.3
    lines = [] if title else [structured_line(rng)]
    if not title and prefix == b"2.":
        lines.append(b"1. first")
    lines.append(line if not title else (fill * target)[:target])
    lines.extend(rng.choice([b" ind", b"\x81\x45b", b"r<R", b"", b"x", b"2. y", b"<"])
                 for _ in range(rng.randint(0, 3)))
    return join(rng, lines)


def block_tail_doc(rng):
    """Over-long layout lines (cut again by the final pass) in front of a
    block whose lines hold tabs and markers."""
    lines = [b"t", b"w" * rng.choice([1023, 1024, 1025, 1026, 2049]), b"<"]
    for _ in range(rng.randint(1, 5)):
        lines.append(rng.choice([b"\tx<R", b"a<C", b"\t\t", b"<R<C", b"k\tl"]))
    lines.append(b"<")
    lines.append(rng.choice([b"\tend<R", b"x\t", b"\x81\x45\t<C"]))
    return join(rng, lines)


def nul_end_doc(rng):
    """A NUL right after a line without its newline: dropped, and what
    follows it joins the line."""
    lines = [structured_line(rng) for _ in range(rng.randint(0, 4))]
    last = rng.choice([b"x", b" ", b"<", b"-", b" x", b"1.", b"x<R", b"<R", b"\x81\x45",
                       b"\xa5", b"\x81", b"\t", b"a b", b"<a.gif>", b"1. a"])
    if rng.random() < 0.3:
        lines.append(b"1. first")
    return b"\n".join(lines + [last]) + b"\0" + rng.choice([b"", b"junk\n", b"\n"])


def utf8_doc(rng):
    """A text saved in UTF-8 by mistake (sometimes with a byte order mark,
    sometimes with a Shift-JIS line in it): converted as Shift-JIS all the
    same, with the warning on standard error where it looks like UTF-8.
    Or a Shift-JIS memo of half-width katakana that happens to be
    well-formed UTF-8 too (ﾏｲﾅｽ), which gets no warning unless its kana
    stand beside ASCII letters as an accented letter does."""
    if rng.random() < 0.2:
        kana = ["ﾏｲﾅｽ", "ﾃｽ", "ﾄｸ", "ﾆｭ", "ﾃｨ", "100", " ", "-", "ABC"]
        return join(rng, ["".join(rng.choice(kana) for _ in range(rng.randint(1, 4))).encode("cp932")
                          for _ in range(rng.randint(1, 6))])
    words = ["お知らせ", "・野菜", "メニュー", "ﾒﾆｭｰ", "café", "1. 一", " 字下げ", "－", "<R", "電話<1:03-1234>",
             "\t", "abc", "<写真.gif>", "漢字かな"]
    lines = ["".join(rng.choice(words) for _ in range(rng.randint(0, 4))).encode("utf-8")
             for _ in range(rng.randint(1, 12))]
    if rng.random() < 0.2:
        lines.insert(rng.randint(0, len(lines)), "かな".encode("cp932"))
    raw = join(rng, lines)
    return (b"\xef\xbb\xbf" if rng.random() < 0.3 else b"") + raw


def lone_lead_doc(rng):
    """Lead bytes without their second byte (and bytes of no character) where
    markup follows: ending the title, a line of each kind, a link's label,
    an image source or a link target, or before an image or a link."""
    def odd():
        return rng.choice([b"\x81", b"\xe0", b"\xfc", b"\x9f", b"\x81\x81\x81", b"\x80", b"\xa0",
                           b"\xfd", b"\x81\x81"])

    def line():
        o = odd()
        return rng.choice([
            b"x" + o, b"x" + o + b"<a.gif>", o + b"<t<a.htm>", b"<x" + o + b"<a.htm>",
            b"<a b" + o + b"<a.htm>", b"<x<a.htm" + o + b">", b"<x<" + o + b"a.htm>",
            b"<x<a@b" + o + b">", b"<x<1:2" + o + b">", b"<a" + o + b".gif>", b"<" + o + b".jpg>",
            b"r" + o + b"<R", o + b"<C", b"\x81\x45" + o, b" k" + o, b"1. a" + o, b"2. b" + o,
            b"x" + o + b"\t", b"x" + o + b" ", b"x" + o + b"<b>", b"<a" + o + b".gif<b.htm>",
            o + b"<R<a<b.htm>", b"\xa5" + o + b"<a.gif>"])
    lines = [rng.choice([b"t" + odd(), b"t", line()])]
    for _ in range(rng.randint(1, 10)):
        lines.append(line() if rng.random() < 0.7 else structured_line(rng))
    return join(rng, lines)


FAMILIES = [
    (lone_lead_doc, 6),
    (utf8_doc, 5),
    (hostile_doc, 10),
    (hostile_limit_doc, 4),
    (long_links_doc, 6),
    (escape_edge_doc, 6),
    (nul_end_doc, 4),
    (shifted_doc, 8),
    (near_994_doc, 6),
    (block_tail_doc, 3),
    (structured_doc, 30),
    (odd_bytes_doc, 12),
    (random_bytes_doc, 8),
    (long_line_doc, 10),
    (spaces_doc, 8),
    (segment_limit_doc, 8),
    (many_lines_doc, 4),
    (inline_limit_doc, 4),
    (layout_limit_doc, 4),
    (tabs_doc, 2),
    (load_limit_doc, 2),
]


def generate(rng):
    total = sum(w for _, w in FAMILIES)
    r = rng.uniform(0, total)
    for make, weight in FAMILIES:
        r -= weight
        if r <= 0:
            break
    raw = make(rng)
    if isinstance(raw, list):
        raw = join(rng, raw)
    return make.__name__, raw


# ------------------------------------------------------------ other encodings

# Each generated document is converted once more in one of these modes, in
# turn: as it is, or its text (the characters both CP932 tables agree on)
# written in another encoding with an emoji or two among it.
ENCODING_MODES = [
    ("shift_jis", ("--to=utf-8",)),
    ("shift_jis", ("--from=auto",)),
    ("utf-8", ("--from=auto", "--to=utf-8", "--substitute=ref")),
    ("utf-8 with a mark", ("--from=utf-8", "--substitute")),
    ("utf-16le", ("--from=auto", "--to=utf-8", "--substitute")),
    ("utf-16be", ("--from=utf-16", "--substitute=ref")),
    ("utf-8", ("--from=auto",)),
]


def agreed_character(c):
    o = ord(c)
    if o < 0x80:
        return True
    if not (0x3000 <= o <= 0x9FFF or 0xFF01 <= o <= 0xFF9F):
        return False
    try:
        code = c.encode("cp932")
    except UnicodeError:
        return False
    # Not the extensions, whose characters the two tables give other codes.
    return code.decode("cp932") == c and (len(code) == 1 or code[0] <= 0x84 or 0x88 <= code[0] <= 0xEA)


def reencoded(raw, kind, rng):
    """The document as `kind` would hold it."""
    if kind == "shift_jis":
        return raw
    text = [c for c in raw.decode("cp932", errors="replace") if agreed_character(c)]
    for _ in range(rng.randint(0, 3)):
        text.insert(rng.randint(0, len(text)), rng.choice(["\U0001F389", "\U0001F600", "\u0915", "\ue000", "\ue03f"]))
    text = "".join(text)
    if kind == "utf-8":
        return text.encode("utf-8")
    if kind == "utf-8 with a mark":
        return b"\xef\xbb\xbf" + text.encode("utf-8")
    if kind == "utf-16le":
        return b"\xff\xfe" + text.replace("\n", "\r\n").encode("utf-16-le")
    return b"\xfe\xff" + text.encode("utf-16-be")


# ------------------------------------------------------------ running both


class Runner:
    def __init__(self, binary):
        self.binary = os.path.abspath(binary)
        self.dir = tempfile.mkdtemp(prefix="tamsek-ref-")
        atexit.register(shutil.rmtree, self.dir, True)
        self.env = dict(os.environ, LC_ALL="C", LANG="C")
        self.env.pop("LANGUAGE", None)

    def run(self, raw, in_name="in.txt", out_name="out.htm", write=None, page_at=None,
            existing=None, options=()):
        for name in os.listdir(self.dir):
            os.remove(os.path.join(self.dir, name))
        if raw is not None:
            with open(os.path.join(self.dir, "in.txt"), "wb") as f:
                f.write(raw)
        if existing is not None:
            with open(os.path.join(self.dir, out_name), "wb") as f:
                f.write(existing)
        proc = subprocess.run([self.binary, *options, in_name, out_name], cwd=self.dir, env=self.env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=60)
        page = None
        path = os.path.join(self.dir, out_name)
        if page_at == "":
            pass  # a device: nothing to read back
        elif out_name.lower() != "in.txt" and os.path.exists(path):
            with open(path, "rb") as f:
                page = f.read()
        left = sorted(n for n in os.listdir(self.dir) if n not in ("in.txt", out_name, "keep"))
        if raw is not None:
            with open(os.path.join(self.dir, "in.txt"), "rb") as f:
                if f.read() != raw:
                    left.append("in.txt changed")
        return proc.stdout, page, proc.returncode, proc.stderr, left


EITHER_MARKER = True


def differences(runner, raw, options=(), **names):
    """None when both agree, otherwise a short tag and the two results."""
    got_con, got_page, got_rc, got_err, left = runner.run(raw, options=options, **names)
    in_name = names.get("in_name", "in.txt").encode()
    out_name = names.get("out_name", "out.htm").encode()
    same = names.get("out_name", "out.htm").lower() == "in.txt"
    want_con, want_page, want_rc = model.run_job(raw, in_name, out_name, same_file=same,
                                                any_marker=EITHER_MARKER,
                                                write=names.get("write"),
                                                existing=names.get("existing"),
                                                options=options)
    if names.get("page_at") == "":
        want_page = None
    tags = []
    if got_page != want_page:
        tags.append("page")
    if got_con != want_con:
        tags.append("console")
    if got_rc != want_rc:
        tags.append("status")
    if got_err != model.warning(raw, in_name, options):
        tags.append("stderr")
    if left:
        tags.append("stray files")
    # Whatever the model says, no page may carry markup the program does not write.
    # (What stood there and was left as it was is not the program's.)
    found = markup.faults(got_page, "--to=utf-8" in options) if got_page != names.get("existing") else []
    if found:
        tags.append("markup")
    if not tags:
        return None
    return tags, (got_con, got_page, got_rc, got_err, left, found), (want_con, want_page, want_rc)


def shrink(runner, raw, tags, budget=400, options=()):
    """Removes lines, then byte runs, while the same parts still differ."""
    def still(candidate):
        nonlocal budget
        if budget <= 0:
            return False
        budget -= 1
        d = differences(runner, candidate, options)
        return d is not None and d[0] == tags

    def ddmin(items, rebuild):
        chunk = max(1, len(items) // 2)
        while chunk >= 1 and budget > 0:
            k = 0
            changed = False
            while k < len(items) and budget > 0:
                trial = items[:k] + items[k + chunk:]
                if trial and still(rebuild(trial)):
                    items = trial
                    changed = True
                else:
                    k += chunk
            if not changed:
                chunk //= 2
        return items

    if raw is None or not raw:
        return raw
    lines = raw.split(b"\n")
    lines = ddmin(lines, lambda ls: b"\n".join(ls))
    raw = b"\n".join(lines)
    data = list(raw)
    data = ddmin(data, bytes)
    return bytes(data)


def first_difference(a, b):
    if a is None or b is None:
        return None
    k = 0
    while k < min(len(a), len(b)) and a[k] == b[k]:
        k += 1
    return k


def literal(raw):
    """A Python expression for raw, with long runs of one byte as products."""
    if raw is None:
        return "None (no source file)"
    parts = []
    k = 0
    while k < len(raw):
        run = 1
        while k + run < len(raw) and raw[k + run] == raw[k]:
            run += 1
        if run >= 8:
            parts.append("%r * %d" % (raw[k:k + 1], run))
            k += run
            continue
        end = k
        while end < len(raw):
            same = 1
            while end + same < len(raw) and raw[end + same] == raw[end]:
                same += 1
            if same >= 8:
                break
            end += same
        parts.append(repr(raw[k:end]))
        k = end
    return " + ".join(parts) if parts else "b''"


def describe(raw, tags, got, want):
    out = []
    out.append("difference in: " + ", ".join(tags))
    shown = literal(raw)
    if len(shown) > 600:
        shown = shown[:300] + " ... (%d bytes in all)" % len(raw)
    out.append("document: " + shown)
    names = [("page", 1), ("console", 0)]
    for name, k in names:
        g, w = got[k], want[k]
        if g == w:
            continue
        at = first_difference(g, w)
        if at is None:
            out.append("  %s: tamsek %r, model %r" % (name, None if g is None else g[:80],
                                                      None if w is None else w[:80]))
            continue
        lo = max(0, at - 60)
        out.append("  %s differs at byte %d (tamsek %d bytes, model %d bytes)" %
                   (name, at, len(g), len(w)))
        out.append("    tamsek: %r" % g[lo:at + 60])
        out.append("    model:  %r" % w[lo:at + 60])
    if got[2] != want[2]:
        out.append("  status: tamsek %d, model %d" % (got[2], want[2]))
    if got[3]:
        out.append("  stderr: %r" % got[3][:200])
    if got[4]:
        out.append("  files left behind: %r" % got[4])
    for finding in got[5][:8]:
        out.append("  markup in the page: " + finding)
    return "\n".join(out)


# ------------------------------------------------------------ driver cases

DRIVER_CASES = [
    ("missing source", None, {}),
    ("output is the source", b"abc\n", {"out_name": "in.txt"}),
    ("output is the source in capitals", b"abc\n", {"out_name": "IN.TXT"}),
    ("source named in capitals", b"abc\n", {"in_name": "IN.TXT"}),
    ("output in a missing folder", b"abc\n", {"out_name": "no/such/out.htm",
                                              "write": "cannot open"}),
    ("output refuses its bytes", b"abc\n", {"out_name": "/dev/full", "write": "fails",
                                            "page_at": ""}),
    ("output is a device", b"abc\n", {"out_name": "/dev/null", "page_at": ""}),
    ("output is a text", b"abc\n", {"existing": b"root:x:0:0:root:/root:/bin/sh\n"}),
    ("output is data", b"abc\n", {"existing": b"\x89PNG\r\n\x1a\n\0\0"}),
    ("output is blank", b"abc\n", {"existing": b" \r\n\t"}),
    ("output is empty", b"abc\n", {"existing": b""}),
    ("output is a page", b"abc\n", {"existing": b"\xef\xbb\xbf\r\n <html>old</html>"}),
    ("output is a page of today", b"abc\n", {"existing": b"<!doctype html>\n<title>x</title>"}),
    ("output is a memo that begins with a link", b"abc\n",
     {"existing": b"<top<index.htm>\r\nbody\r\n"}),
    ("output is a memo that begins with an image", b"abc\n", {"existing": b" <logo.gif>\r\n"}),
    ("output is a memo whose first link's label begins with HTML", b"abc\n",
     {"existing": "<HTML入門<intro.htm>\r\n".encode("cp932")}),
    ("output is a page whose html tag ends its line", b"abc\n", {"existing": b"<HTML\r\nlang=ja>\r\n"}),
    ("output is a page without its head", b"abc\n",
     {"existing": b"x" * 990 + b"\r\n</BODY></HTML>\r\n"}),
    ("output is a text, source missing", None, {"existing": b"notes\n"}),
    ("a UTF-16 source", b"\xff\xfeT\0\r\0\n\0", {"existing": b"<html></html>"}),
    ("NULs all through the source", b"T\0i\0t\0l\0e\0\n\0", {}),
]


# One-name runs: (the argument, where the source lies, the working directory
# below the scratch folder).  The page goes where the model's page name says,
# and nowhere else.
ONE_NAME_CASES = [
    ("memo.txt", "memo.txt", ""),
    ("a.b.txt", "a.b.txt", ""),
    ("readme", "readme", ""),
    ("site.v2/readme", "site.v2/readme", ""),
    ("site.v2\\readme", "site.v2/readme", ""),
    ("./-", "-", ""),
    ("../up", "up", "sub"),
    ("..\\memo", "memo", "sub"),
    (".notes", ".notes", ""),
]


def one_name_differences(runner, arg, source, below):
    """None when a one-name run and the model agree on where the page goes
    and what the console says, otherwise what differs."""
    shutil.rmtree(runner.dir)
    for sub in ("sub", "site.v2"):
        os.makedirs(os.path.join(runner.dir, sub))
    raw = b"Title\r\nbody\r\n"
    with open(os.path.join(runner.dir, source), "wb") as f:
        f.write(raw)
    proc = subprocess.run([runner.binary, arg], cwd=os.path.join(runner.dir, below), env=runner.env,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=60)
    page = model.page_name(arg.encode())
    want_con, want_page, want_rc = model.run_job(raw, arg.encode(), page)
    where = os.path.normpath(os.path.join(below, page.decode().replace("\\", "/")))
    found = {}
    for base, _, names in os.walk(runner.dir):
        for name in names:
            path = os.path.join(base, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, runner.dir)] = f.read()
    want_files = {source: raw, where: want_page}
    out = []
    if proc.stdout != want_con:
        out.append("  console: tamsek %r\n           model  %r" % (proc.stdout[-120:], want_con[-120:]))
    if proc.returncode != want_rc:
        out.append("  status: tamsek %d, model %d" % (proc.returncode, want_rc))
    if found != want_files:
        out.append("  files: tamsek %r, model %r" % (sorted(found), sorted(want_files)))
    shutil.rmtree(runner.dir)
    os.makedirs(runner.dir)
    return out or None


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary", default="build/tamsek")
    ap.add_argument("--count", type=int, default=2000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep-going", action="store_true",
                    help="run every document and sum up the differences")
    ap.add_argument("--no-shrink", action="store_true")
    ap.add_argument("--save", help="folder to keep the documents that differ in")
    ap.add_argument("--own-marker-only", action="store_true",
                    help="model an aligned line as losing only the marker of its own kind, "
                         "instead of a trailing <R or <C whichever its kind")
    args = ap.parse_args(argv)
    global EITHER_MARKER
    EITHER_MARKER = not args.own_marker_only

    runner = Runner(args.binary)
    failures = 0
    matched = 0
    by_family = {}

    for title, raw, names in DRIVER_CASES:
        d = differences(runner, raw, **names)
        if d is None:
            matched += 1
            continue
        failures += 1
        print("driver case: " + title)
        print(describe(raw, *d))
        if not args.keep_going:
            return 1

    for arg, source, below in ONE_NAME_CASES:
        d = one_name_differences(runner, arg, source, below)
        if d is None:
            matched += 1
            continue
        failures += 1
        print("one-name case: tamsek %s" % arg)
        print("\n".join(d))
        if not args.keep_going:
            return 1

    rng = random.Random(args.seed)
    for index in range(args.count):
        family, raw = generate(rng)
        d = differences(runner, raw)
        if d is None:
            matched += 1
            continue
        failures += 1
        by_family[family] = by_family.get(family, 0) + 1
        if args.save:
            os.makedirs(args.save, exist_ok=True)
            with open(os.path.join(args.save, "%05d-%s.txt" % (index, family)), "wb") as f:
                f.write(raw)
        small = raw if args.no_shrink else shrink(runner, raw, d[0])
        if small != raw:
            d = differences(runner, small) or d
            if args.save:
                with open(os.path.join(args.save, "%05d-%s-small.txt" % (index, family)),
                          "wb") as f:
                    f.write(small)
        print("document %d (%s, seed %d):" % (index, family, args.seed))
        print(describe(small, *d))
        if not args.keep_going:
            break

    # The same documents once more, each in one other encoding mode (a
    # generator of its own, so the documents above stay what they were).
    rng = random.Random(args.seed)
    other = random.Random("%d encodings" % args.seed)
    for index in range(args.count if not failures or args.keep_going else 0):
        family, raw = generate(rng)
        kind, options = ENCODING_MODES[index % len(ENCODING_MODES)]
        raw = reencoded(raw, kind, other)
        d = differences(runner, raw, options)
        if d is None:
            matched += 1
            continue
        failures += 1
        tag = "%s as %s %s" % (family, kind, " ".join(options))
        by_family[tag] = by_family.get(tag, 0) + 1
        small = raw if args.no_shrink else shrink(runner, raw, d[0], options=options)
        if small != raw:
            d = differences(runner, small, options) or d
        print("document %d (%s, seed %d):" % (index, tag, args.seed))
        print(describe(small, *d))
        if not args.keep_going:
            break

    total = matched + failures
    print("%d of %d runs matched" % (matched, total))
    if by_family:
        print("differences by family: %r" % by_family)
    print("reference: %d passed, %d failed" % (matched, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
