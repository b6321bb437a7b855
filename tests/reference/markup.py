"""What a browser finds in a page: every element, attribute and link, read by
real HTML parsers, checked against the markup tamsek writes.

`faults(page)` gives a list of findings (empty for a sound page): an element
or attribute the program never writes, a comment or declaration, a SRC or
HREF whose address a browser would run as script or take as inline content,
or a lead byte without its second byte right before a '<' or '>' of the
page, or before the quote that ends an attribute value (a reader that
decodes Shift-JIS by pairs would take that byte of markup for the second).
Python's own html.parser always reads the page; html5lib (python3-html5lib),
which builds the tree as browsers do, reads it as well where it is installed.
"""

from html.parser import HTMLParser

ELEMENTS = {"html", "head", "title", "body", "p", "div", "br", "hr", "ul", "ol", "li",
            "dl", "dt", "dd", "pre", "img", "a"}
ATTRIBUTES = {"src", "href", "align", "accesskey"}
ADDRESSES = {"src", "href"}
SCRIPT_SCHEMES = ("javascript:", "vbscript:", "data:")

try:
    import html5lib
except ImportError:  # the standard parser alone then
    html5lib = None


def runs_script(address):
    """Browsers drop control characters and spaces from an address before
    they look at its scheme, and take the scheme in either case."""
    kept = "".join(c for c in address if ord(c) > 0x20).lower()
    return kept.startswith(SCRIPT_SCHEMES)


def check_tag(name, attrs, found):
    if name not in ELEMENTS:
        found.append("element %r" % name)
    for attr, value in attrs:
        if attr not in ATTRIBUTES:
            found.append("attribute %r on %r" % (attr, name))
        elif attr in ADDRESSES and value is not None and runs_script(value):
            found.append("script address %s=%r" % (attr, value))


class _Tokens(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.found = []

    def handle_starttag(self, tag, attrs):
        check_tag(tag, attrs, self.found)

    def handle_startendtag(self, tag, attrs):
        check_tag(tag, attrs, self.found)

    def handle_endtag(self, tag):
        if tag not in ELEMENTS:
            self.found.append("end tag %r" % tag)

    def handle_comment(self, data):
        self.found.append("comment %r" % data[:40])

    def handle_decl(self, decl):
        self.found.append("declaration %r" % decl[:40])

    def handle_pi(self, data):
        self.found.append("processing instruction %r" % data[:40])

    def unknown_decl(self, data):
        self.found.append("declaration %r" % data[:40])


def _standard_parser(text):
    p = _Tokens()
    p.feed(text)
    p.close()
    return p.found


def _html5lib(text):
    found = []
    tree = html5lib.parse(text, treebuilder="etree", namespaceHTMLElements=False)
    walker = html5lib.getTreeWalker("etree")
    for token in walker(tree):
        kind = token["type"]
        if kind in ("StartTag", "EmptyTag"):
            attrs = [(name, value) for (_, name), value in token["data"].items()]
            check_tag(token["name"], attrs, found)
        elif kind in ("Comment", "Doctype"):
            found.append("%s %r" % (kind.lower(), token.get("data", token.get("name"))))
    return ["html5lib: " + f for f in found]


def _is_lead(b):
    return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC


def _is_trail(b):
    return 0x40 <= b <= 0x7E or 0x80 <= b <= 0xFC


def lone_leads(page):
    """Lead bytes whose next byte is markup instead of their second byte: a
    '<' or '>' anywhere (the text of a page has both only as entities), and
    the quote that ends an attribute value inside a tag."""
    found = []
    in_tag = False
    quote = None
    k = 0
    n = len(page)
    while k < n:
        b = page[k]
        nxt = page[k + 1] if k + 1 < n else None
        if _is_lead(b) and nxt is not None and _is_trail(nxt):
            k += 2
            continue
        if _is_lead(b) and nxt is not None:
            if nxt in b"<>" and quote is None:
                found.append("lone lead byte 0x%02X before %r at %d" % (b, chr(nxt), k))
            elif quote is not None and nxt == quote:
                found.append("lone lead byte 0x%02X before the closing quote at %d" % (b, k))
        elif in_tag:
            if quote is not None:
                if b == quote:
                    quote = None
            elif b in b"\"'":
                quote = b
            elif b == 0x3E:
                in_tag = False
        elif b == 0x3C and nxt is not None and (nxt == 0x2F or 0x61 <= (nxt | 0x20) <= 0x7A):
            in_tag = True
        k += 1
    return found


UTF8_HEAD = (b'<META http-equiv="Content-Type" content="text/html; charset=UTF-8">'
             b'<META name="viewport" content="width=device-width">')


def faults(page, utf8=False):
    """Findings for the page bytes (Shift-JIS, or with `utf8` UTF-8 with its
    two META lines after <HEAD>; every byte of markup is ASCII, so reading
    them one to a character shows the same structure)."""
    if page is None:
        return []
    if utf8:
        head = b"<HTML><HEAD>" + UTF8_HEAD
        if page.startswith(head):
            page = b"<HTML><HEAD>" + page[len(head):]
    text = page.decode("latin-1")
    # UTF-8 has no byte that takes the next for its own.
    found = [] if utf8 else lone_leads(page)
    found += _standard_parser(text)
    if html5lib is not None:
        found += _html5lib(text)
    return found
