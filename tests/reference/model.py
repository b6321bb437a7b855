"""Reference model of one tamsek conversion job, written independently of the C++.

Everything is plain Python on byte strings; nothing is shared with the program.
`run_job(source_bytes)` gives what a two-name run `tamsek in.txt out.htm` should
produce: the console bytes, the page bytes as they land on disk (CR LF), and the
exit status.  `convert(document)` gives the page inside the program (bare LF)
and the console text of the passes alone, which the generator uses to steer
documents onto the limits.
"""

from fractions import Fraction

# ---------------------------------------------------------------- constants

DOC_CAPACITY = 10240
LINE_LIMIT = 1024
SOURCE_LIMIT = 8192

YELLOW = b"\x1b[0;1;33m"
WHITE = b"\x1b[0;1;37m"
CYAN = b"\x1b[0;1;36m"
WHITE_ON_CYAN = b"\x1b[0;1;37;46m"
GREEN = b"\x1b[0;1;32m"
WHITE_ON_GREEN = b"\x1b[0;1;37;42m"
RESET = b"\x1b[0m"
SHOW_CURSOR = b"\x1b[>5l"


def sj(text):
    """Console text in Shift-JIS (the messages hold only JIS X 0208 and kana)."""
    return text.encode("cp932")


MSG_EXTRACT = "ｴﾗｰ:行取出処理で文字数をｵｰﾊﾞｰしました {}\n"
MSG_LINK_LENGTH = "ｴﾗｰ:LINK処理で文字数がｵｰﾊﾞｰしました {}文字\n"
MSG_LINK_LINES = "ｴﾗｰ:LINK処理で行数をｵｰﾊﾞｰしました {}行\n"
MSG_ESCAPE = "ｴﾗｰ:通常文字処理で文字数がｵｰﾊﾞｰしました {}文字\n"
MSG_IMAGE = "ｴﾗｰ:画像リンク処理で文字数をｵｰﾊﾞｰしました {}文字\n"
MSG_ANCHOR = "ｴﾗｰ:<xx<xx>処理で文字数がｵｰﾊﾞｰしました {}文字\n"
MSG_LAYOUT_LENGTH = "ｴﾗｰ:ﾚｲｱｳﾄ追加処理で文字数がｵｰﾊﾞｰしました {}文字\n"
MSG_LAYOUT_LINES = "ｴﾗｰ:ﾚｲｱｳﾄﾀｸﾞ追加処理で行数がｵｰﾊﾞｰしました {}行\n"

MSG_NO_SOURCE = "ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙがありません\n"
MSG_TOO_BIG = "ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙが最大容量の 8Kﾊﾞｲﾄを超えています\n"
MSG_EMPTY = "ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙが 0ﾊﾞｲﾄです\n"
MSG_UTF16 = "ｴﾗｰ:UTF-16のﾃｷｽﾄです --from=utf-16 で変換できます\n"
MSG_NOT_UTF8 = "ｴﾗｰ:UTF-8の文字ではありません {1}行 {0}桁\n"
MSG_NOT_UTF16 = "ｴﾗｰ:UTF-16の文字ではありません {1}行 {0}桁\n"
MSG_NO_SJIS = "ｴﾗｰ:Shift-JISにない文字です {1}行 {0}桁\n"
MSG_SUBSTITUTED = "ｹｲｺｸ:Shift-JISにない文字を置き換えました {1}行 {0}桁 U+{2:04X}\n"
MSG_CANNOT_WRITE = "ｴﾗｰ:htmﾌｧｲﾙに書き込めません\n"
MSG_WRITE_FAILED = "ｴﾗｰ:htmﾌｧｲﾙ書き込み失敗\n"
MSG_SAME_FILE = "ｴﾗｰ:htmﾌｧｲﾙがﾃｷｽﾄﾌｧｲﾙと同じです\n"
MSG_NOT_A_PAGE = "ｴﾗｰ:htmﾌｧｲﾙでないﾌｧｲﾙには書き込みません\n"

DONE = "変換が終了しました\n"
BYTES = "ﾊﾞｲﾄ"

FULL_SPACE = b"\x81\x40"
FOUR_FULL_SPACES = FULL_SPACE * 4
BULLET = b"\x81\x45"          # ・
HALF_BULLET = 0xA5            # ･
FULL_HYPHEN = b"\x81\x7c"     # －


# ------------------------------------------------------------ the console


class Console:
    def __init__(self):
        self.out = bytearray()

    def plain(self, fmt, *args):
        self.out += sj(fmt.format(*args))

    def yellow(self, fmt, *args):
        self.out += YELLOW
        self.plain(fmt, *args)


# ------------------------------------------------------ two-byte characters


def is_lead(b):
    return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC


def is_trail(b):
    return 0x40 <= b <= 0x7E or 0x80 <= b <= 0xFC


def byte_at(buf, k):
    return buf[k] if k < len(buf) else 0


def pair_at(buf, k):
    return is_lead(byte_at(buf, k)) and is_trail(byte_at(buf, k + 1))


def single_char(b):
    """ASCII or half-width katakana: a whole character of one byte."""
    return b < 0x80 or 0xA1 <= b <= 0xDF


def ends_in_lone_lead(text):
    """Whether the last byte of `text`, read by characters from its start, is
    a lead byte without its second byte."""
    k = 0
    last_lone = False
    while k < len(text):
        if pair_at(text, k):
            k += 2
            last_lone = False
            continue
        last_lone = is_lead(text[k])
        k += 1
    return last_lone


def lone_lead_shown(text):
    """Text that a tag follows: a lead byte ending it without its second byte
    shows as '?'."""
    return text[:-1] + b"?" if ends_in_lone_lead(text) else text


# ----------------------------------------------------------- line extraction


def extract_line(doc, p, con):
    """One call of the line reader: (line bytes, bytes taken).  `doc` holds
    the document up to (not including) its first NUL."""
    out = bytearray()
    j = 0
    while j < LINE_LIMIT:
        if pair_at(doc, p):
            out += doc[p:p + 2]
            p += 2
            j += 2
            continue
        b = byte_at(doc, p)
        if b == 0:
            return bytes(out), j
        out.append(b)
        if b == 0x0A:
            return bytes(out), j + 1
        p += 1
        j += 1
    con.plain(MSG_EXTRACT, j)
    return bytes(out), j


def lines_of(doc, con):
    p = 0
    while True:
        line, n = extract_line(doc, p, con)
        if n == 0:
            return
        p += n
        yield line, n


def drop_newline(line):
    return line[:-1] if line.endswith(b"\n") else line


def upto_nul(buf):
    k = buf.find(b"\0")
    return bytes(buf) if k < 0 else bytes(buf[:k])


# ------------------------------------------------------ line classification


def classify_line(line, i, kinds):
    length = len(line)
    if line == b"\n":
        return "B"
    if line == b"<\n":
        for k in range(i - 1, 0, -1):
            if kinds[k] == "S":
                return "E"
            if kinds[k] == "E":
                return "S"
        return "S"
    if line == b"-\n" or line == FULL_HYPHEN + b"\n":
        return "M"
    if line[:1] == b" ":
        if length > 2 and any(b != 0x20 for b in line[1:length - 1]):
            return "K"
        return "B"
    if line[:2] == BULLET or line[:1] == bytes([HALF_BULLET]):
        return "D"
    dot = line.find(b".")
    if dot in (1, 2) and all(0x30 <= b <= 0x39 for b in line[:dot]):
        v = int(line[:dot])
        if v == 1:
            return "1"
        if i >= 2:
            k = 1
            matched = False
            for m in range(i - 1, 0, -1):
                if kinds[m] == "2":
                    k += 1
                    continue
                if kinds[m] == "1":
                    k += 1
                    matched = True
                break
            if matched and v == k:
                return "2"
    if length >= 3 and line[length - 3] == 0x3C and line[length - 2] == 0x52:
        return "R"
    if length >= 3 and line[length - 3] == 0x3C and line[length - 2] == 0x43:
        return "C"
    return "N"


def classify_lines(doc, con):
    """Returns the kind table as a list of one-letter strings; the entry after
    the last line, and every entry past it, is the empty string (the 0 entry)."""
    kinds = []
    for i, (line, _) in enumerate(lines_of(doc, con)):
        kinds.append(classify_line(line, i, kinds))
    count = len(kinds)
    if count:
        kinds[0] = "T"
    # entry `count` is the terminating 0; an empty document leaves no 'T'
    inside = False
    for i in range(count - 1, 0, -1):
        k = kinds[i]
        if k == "E":
            inside = True
        elif k == "S":
            if inside:
                inside = False
            else:
                kinds[i] = "0"
        elif inside:
            kinds[i] = "G"
    for i in range(count):
        if kinds[i] == "1" and (i + 1 >= count or kinds[i + 1] != "2"):
            kinds[i] = "N"
    return kinds


class Kinds:
    """LineKinds with its 0 entries past the end."""

    def __init__(self, letters):
        self.letters = list(letters)

    def __getitem__(self, i):
        if 0 <= i < len(self.letters):
            return self.letters[i]
        return ""

    def __setitem__(self, i, v):
        if 0 <= i < len(self.letters):
            self.letters[i] = v
        # writing past the end never happens for a letter test to see


# ----------------------------------------------------------- inline markup


def split_segment(rest):
    """(segment, kind) for the rest of a line."""
    gt = rest.find(b">")
    if gt < 0:
        return rest, 0
    opens = [k for k in range(gt) if rest[k] == 0x3C]
    m = len(opens)
    if m == 0:
        return rest, 0
    opening = opens[0] if m <= 2 else opens[m - 2]
    if opening != 0:
        return rest[:opening], 0
    return rest[:gt + 1], (1 if m == 1 else 2)


def escape_plain(seg, keep_spaces, con):
    out = bytearray()
    k = 0
    n = len(seg)
    while k < n:
        if len(out) > 1018:
            con.yellow(MSG_ESCAPE, len(out))
            break
        if pair_at(seg, k):
            out += seg[k:k + 2]
            k += 2
            continue
        b = seg[k]
        if b == 0x20:
            out += b" " if keep_spaces else b"&nbsp;"
        elif b == 0x3E:
            out += b"&gt;"
        elif b == 0x3C:
            nxt = byte_at(seg, k + 1)
            after = byte_at(seg, k + 2)
            if nxt in (0x52, 0x43) and after in (0x0A, 0) and len(out) < 1018:
                out.append(b)
            else:
                out += b"&lt;"
        else:
            out.append(b)
        k += 1
    return bytes(out)


SCRIPT_SCHEMES = (b"javascript:", b"vbscript:", b"data:")


def attribute_text(value):
    """A SRC or HREF value as written between its quotes."""
    return value.replace(b"&", b"&amp;").replace(b'"', b"&quot;")


def script_scheme(value):
    """Whether a browser would run or embed the value: its bytes above 0x20,
    letters folded, begin with a script scheme."""
    kept = bytes(b for b in value if b > 0x20).lower()
    return any(kept.startswith(s) for s in SCRIPT_SCHEMES)


def convert_image(seg, con):
    length = len(seg)
    if length > 1009:
        con.yellow(MSG_IMAGE, length)
        return b""
    tail = seg[-5:].lower() if length >= 5 else b""
    if tail not in (b".gif>", b".jpg>"):
        return escape_plain(seg, 0, con)
    if not all(single_char(b) for b in seg[1:-1]):
        return escape_plain(seg, 0, con)
    if script_scheme(seg[1:-1]):
        return escape_plain(seg, 0, con)
    return b'<IMG SRC="' + attribute_text(seg[1:-1]) + b'">'


KEYS = b"0123456789-#*"
PHONE = KEYS + b":"


def convert_anchor(seg, con):
    length = len(seg)
    if length > 984:
        con.yellow(MSG_ANCHOR, length)
        return b""
    inner = seg.find(b"<", 1)
    label = seg[1:inner]
    target = seg[inner + 1:length - 1]
    if not label or not target:
        return escape_plain(seg, 0, con)
    kind = 0
    k = 0
    while k < len(target):
        if not single_char(target[k]):
            return escape_plain(seg, 0, con)
        b = target[k]
        if b == 0x40:
            kind = 1
        elif b in PHONE:
            pass
        elif kind == 0:
            kind = 2
        k += 1
    if kind == 2 and b"." not in target:
        return escape_plain(seg, 0, con)
    link = b'"' + (b"tel:", b"mailto:", b"")[kind]
    key = b""
    if target[0] in KEYS and byte_at(target, 1) == 0x3A:
        key = b' accesskey="' + target[:1] + b'"'
        target = target[2:]
    if kind == 2 and script_scheme(target):
        return escape_plain(seg, 0, con)
    link += attribute_text(target) + b'"'
    opening = b"<A HREF=" + link + key + b">"
    shown = convert_image(b"<" + lone_lead_shown(label) + b">", con)
    if shown.startswith(b"&"):
        if shown.startswith(b"&lt;"):
            shown = shown[4:]
        if shown.endswith(b"&gt;"):
            shown = shown[:-4]
    return opening + shown + b"</A>"


def brackets_escaped(doc):
    """The document the layout pass gets after the inline length limit: every
    bracket as an entity but a '<' 'R' or '<' 'C' ending a line or the text."""
    out = bytearray()
    for k, b in enumerate(doc):
        if b == 0x3E:
            out += b"&gt;"
        elif b == 0x3C and not (doc[k + 1:k + 2] in (b"R", b"C")
                                and doc[k + 2:k + 3] in (b"\n", b"")):
            out += b"&lt;"
        else:
            out.append(b)
    return bytes(out)


def inline_pass(doc, kinds, con, capacity=DOC_CAPACITY):
    """Returns the new document, or after the length limit the loaded one
    with its brackets escaped."""
    work = bytearray()
    for i, (line, n) in enumerate(lines_of(doc, con)):
        q = 0
        plain_line = kinds[i] in ("T", "G")
        while q < n:
            seg, kind = split_segment(line[q:n])
            q += len(seg)
            if plain_line:
                out = escape_plain(seg, 1, con)
            elif kind == 0:
                out = escape_plain(seg, 0, con)
            elif kind == 1:
                out = convert_image(seg, con)
            else:
                out = convert_anchor(seg, con)
            # an image or link after a lead byte without its second byte
            line_start = work.rfind(b"\n") + 1
            if kind != 0 and out.startswith(b"<") and ends_in_lone_lead(work[line_start:]):
                work[-1:] = b"?"
            if len(work) + len(out) > capacity:
                con.yellow(MSG_LINK_LENGTH, len(work) + len(out))
                return brackets_escaped(doc)
            work += out
        if i > 1024:
            con.yellow(MSG_LINK_LINES, i)
            break
    return bytes(work)


# ------------------------------------------------------------------ layout


HEAD = b"<HTML><HEAD><TITLE>"
HEAD_END = b"</TITLE></HEAD><BODY>\n"
CLOSING = b"</BODY></HTML>\n"
ALIGN_WORD = {"R": b"RIGHT", "C": b"CENTER"}
MARKER = {"R": b"<R", "C": b"<C"}


def after_first_dot(text):
    dot = text.find(b".")
    return text if dot < 0 else text[dot + 1:]


def layout_line(text, i, kinds, con, any_marker=False):
    if len(text) > 994 or (i == 0 and len(text) > 983):
        con.plain(MSG_LAYOUT_LENGTH, len(text))
        return text + b"\n"
    if i == 0:
        return HEAD + lone_lead_shown(text) + HEAD_END
    kind, prev, nxt = kinds[i], kinds[i - 1], kinds[i + 1]
    if kind == "N":
        if nxt == "B":
            kinds[i + 1] = "0"
            return lone_lead_shown(text) + b"<P>\n"
        return lone_lead_shown(text) + b"<BR>\n"
    if kind == "B":
        return b"<BR>\n"
    if kind == "0":
        return b"\n"
    if kind == "M":
        return b"<HR>\n"
    if kind == "S":
        return b"<PRE>\n"
    if kind == "E":
        return b"</PRE>\n"
    if kind == "G":
        return text + b"\n"
    if kind == "K":
        body = text[6:] if text.startswith(b"&nbsp;") else text
        return ((b"<DL>" if prev != "K" else b"") + b"<DD>"
                + (lone_lead_shown(body) + b"</DL>\n" if nxt != "K" else body + b"\n"))
    if kind == "D":
        if text.startswith(BULLET):
            body = text[2:]
        elif text[:1] == bytes([HALF_BULLET]):
            body = text[1:]
        else:
            body = text
        return ((b"<UL>" if prev != "D" else b"") + b"<LI>"
                + (lone_lead_shown(body) + b"</UL>\n" if nxt != "D" else body + b"\n"))
    if kind in ("1", "2"):
        body = after_first_dot(text)
        return ((b"<OL><LI>" if kind == "1" else b"<LI>")
                + (lone_lead_shown(body) + b"</OL>\n" if nxt != "2" else body + b"\n"))
    if kind in ("R", "C"):
        out = b""
        if prev != kind:
            k = i + 1
            while kinds[k] == kind:
                k += 1
            box = b"P" if kinds[k] == "B" else b"DIV"
            out += b"<" + box + b' ALIGN="' + ALIGN_WORD[kind] + b'">'
        markers = (b"<R", b"<C") if any_marker else (MARKER[kind],)
        body = text[:-2] if any(text.endswith(m) for m in markers) else text
        out += lone_lead_shown(body)
        if nxt == kind:
            out += b"<BR>\n"
        elif nxt == "B":
            kinds[i + 1] = "0"
            out += b"</P>\n"
        else:
            out += b"</DIV>\n"
        return out
    # past the end of the kind table: the line is kept as it is
    return text + b"\n"


def cut_piece(line, doc, end):
    """A piece of a longer line: no newline, and more of the document after it."""
    return not line.endswith(b"\n") and end < len(doc)


def layout_pass(doc, kinds, con, any_marker=False, capacity=DOC_CAPACITY):
    work = bytearray()
    end = 0
    continued = False
    line_start = 0
    for i, (line, n) in enumerate(lines_of(doc, con)):
        end += n
        text = drop_newline(line)
        in_pieces = continued
        if not in_pieces:
            line_start = len(work)
        # the pieces of a longer line are copied and joined again: a piece
        # may begin inside a tag, which no newline or kind may cut
        if continued and len(text) <= 994:
            out = text + b"\n"
        else:
            out = layout_line(text, i, kinds, con, any_marker)
        continued = cut_piece(line, doc, end)
        if continued:
            out = out[:-1]
        if i > 1024:
            con.yellow(MSG_LAYOUT_LINES, i)
        elif len(work) + len(out) > capacity:
            con.plain(MSG_LAYOUT_LENGTH, len(work) + len(out))
        else:
            work += out
            continue
        if in_pieces:
            del work[line_start:]  # the whole line goes, not the pieces after a cut
        break
    if len(work) + len(CLOSING) <= capacity:
        work += CLOSING
    else:
        con.yellow(MSG_LAYOUT_LENGTH, len(work) + len(CLOSING))
    return bytes(work)


# -------------------------------------------------------------- final pass


def final_pass(doc, kinds, con):
    work = bytearray()
    end = 0
    for i, (line, n) in enumerate(lines_of(doc, con)):
        end += n
        text = drop_newline(line)
        cut = cut_piece(line, doc, end)
        # what follows a piece's last byte is the next piece
        follow = text + doc[end:end + 1] if cut else text
        block = kinds[i] == "G"
        out = bytearray()
        k = 0
        while k < len(text):
            if pair_at(text, k):
                out += text[k:k + 2]
                k += 2
                continue
            b = text[k]
            if b == 0x09 and not block:
                out += FOUR_FULL_SPACES
            elif b == 0x3C and byte_at(follow, k + 1) in (0x52, 0x43):
                out += b"&lt;"
            else:
                out.append(b)
            k += 1
        work += out if cut else out + b"\n"
    return bytes(work)


# ------------------------------------------------------------ whole job


def load_source(raw):
    """(result, document) from the file's bytes on disk: CRs and NULs
    dropped and never counted, the text ended at 0x1A; -4 for a text that
    begins with a UTF-16 byte order mark."""
    text = raw.replace(b"\r", b"").split(b"\x1a", 1)[0]
    if text[:2] in (b"\xff\xfe", b"\xfe\xff"):
        return -4, None
    stored = bytearray(text.replace(b"\0", b""))
    if len(stored) > SOURCE_LIMIT:
        return -2, None
    if not stored:
        return -3, None
    n = len(stored)
    if stored[-1] != 0x0A:
        stored.append(0x0A)
    return n, bytes(stored)


def plausible_sjis(text):
    """Every character has a CP932 form, and there are two-byte characters
    of which at most a quarter have a lead byte of 0xE0 or more, or there
    are none and half-width katakana, no pair of them that UTF-8 reads as
    a Latin letter or sign (0xC2-0xC8, then 0xA1-0xBF) beside an ASCII
    letter."""
    two = high = half = 0
    beside_letter = False
    letter = lambda j: 0 <= j < len(text) and (65 <= text[j] <= 90 or 97 <= text[j] <= 122)
    k = 0
    while k < len(text):
        if pair_at(text, k):
            try:
                text[k:k + 2].decode("cp932")
            except UnicodeDecodeError:
                return False
            two += 1
            high += text[k] >= 0xE0
            k += 2
            continue
        b = text[k]
        # Python's cp932 gives these a character; the C library's does not.
        if b in (0x80, 0xA0) or b >= 0xFD or is_lead(b):
            return False
        if 0xA1 <= b <= 0xDF:
            half += 1
            latin = 0xC2 <= b <= 0xC8 and k + 1 < len(text) and 0xA1 <= text[k + 1] <= 0xBF
            beside_letter = beside_letter or (latin and (letter(k - 1) or letter(k + 2)))
        k += 1
    if two:
        return high * 4 <= two
    return half > 0 and not beside_letter


def looks_like_utf8(text):
    """A byte order mark, or valid UTF-8 with a character of more than one
    byte that is not plausible Shift-JIS: the warning on standard error."""
    if text.startswith(b"\xef\xbb\xbf"):
        return True
    try:
        decoded = text.decode("utf-8")
    except UnicodeDecodeError:
        return False
    return any(ord(c) > 0x7F for c in decoded) and not plausible_sjis(text)


def warning(raw, in_name=b"in.txt", options=()):
    """What a run without --from writes on standard error."""
    if raw is None or any(o.startswith("--from") for o in options):
        return b""
    n, doc = load_source(raw)
    if n < 0 or not looks_like_utf8(doc[:n]):
        return b""
    return b"tamsek: " + shown(in_name) + b" looks like UTF-8; try --from=utf-8\n"


# ------------------------------------------------------------ encodings

GETA = b"\x81\xac"  # 〓
UTF8_HEAD = (b'<META http-equiv="Content-Type" content="text/html; charset=UTF-8">'
             b'<META name="viewport" content="width=device-width">')
# Characters whose CP932 code is that of another character: the full-width
# form that code stands for.
FULL_WIDTH = {0xA5: b"\x81\x8f", 0x203E: b"\x81\x50", 0xA2: b"\x81\x91", 0xA3: b"\x81\x92",
              0xAC: b"\x81\xca", 0x2014: b"\x81\x5c", 0x2016: b"\x81\x61", 0x2212: b"\x81\x7c",
              0x301C: b"\x81\x60"}
STAND_INS = 10 * 125  # lead bytes 0xF0-0xF9, trail bytes 0x80-0xFC


def cp932_form(c):
    """The CP932 bytes of character c, or None."""
    if c < 0x80:
        return bytes([c])
    if c in FULL_WIDTH:
        return FULL_WIDTH[c]
    if c > 0xFFFF:
        return None
    try:
        return chr(c).encode("cp932")
    except UnicodeEncodeError:
        return None


class Substitutions:
    """The codes of the user-defined area handed out under --substitute=ref:
    character -> index, and index -> (character, substituted)."""
    def __init__(self):
        self.index = {}
        self.table = []

    def code(self, c, substituted):
        if c not in self.index:
            if len(self.table) == STAND_INS:
                return None
            self.index[c] = len(self.table)
            self.table.append((c, substituted))
        k = self.index[c]
        return bytes([0xF0 + k // 125, 0x80 + k % 125])

    def at(self, lead, trail):
        if 0xF0 <= lead <= 0xF9 and 0x80 <= trail <= 0xFC:
            k = (lead - 0xF0) * 125 + trail - 0x80
            if k < len(self.table):
                return self.table[k]
        return None


def text_mode(raw):
    """What text mode reads of a file: CRs dropped, ended at 0x1A."""
    return raw.replace(b"\r", b"").split(b"\x1a", 1)[0]


def from_utf16(raw):
    """UTF-16 read as it stands, as UTF-8 text: (text, None) or (None,
    (column, line)) where a unit is no character."""
    big = raw[:2] == b"\xfe\xff"
    k = 2 if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else 0
    unit = (lambda j: raw[j] << 8 | raw[j + 1]) if big else (lambda j: raw[j + 1] << 8 | raw[j])
    out = []
    line = column = 1
    while k < len(raw):
        if k + 1 >= len(raw):
            return None, (column, line)
        c = unit(k)
        taken = 2
        if 0xD800 <= c <= 0xDBFF and k + 3 < len(raw) and 0xDC00 <= unit(k + 2) <= 0xDFFF:
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(k + 2) - 0xDC00)
            taken = 4
        elif 0xD800 <= c <= 0xDFFF:
            return None, (column, line)
        k += taken
        if c == 0x1A:
            break
        if c in (0x0D, 0):
            continue
        out.append(chr(c))
        if c == 0x0A:
            line += 1
            column = 1
        else:
            column += 1
    return "".join(out).encode("utf-8"), None


def utf8_to_sjis(text, substitute, subs, con):
    """(document or None, substituted count): the UTF-8 text (a byte order
    mark skipped) as Shift-JIS; a message and None where it stops."""
    if text.startswith(b"\xef\xbb\xbf"):
        text = text[3:]
    out = bytearray()
    line = column = 1
    k = 0
    count = 0
    while k < len(text):
        # One well-formed character, or none.
        b = text[k]
        length = 1 if b < 0x80 else 2 if 0xC2 <= b <= 0xDF else 3 if 0xE0 <= b <= 0xEF else \
            4 if 0xF0 <= b <= 0xF4 else 0
        c = None
        if length:
            try:
                ch = text[k:k + length].decode("utf-8")
                c = ord(ch) if len(ch) == 1 else None
            except UnicodeDecodeError:
                c = None
        if c is None:
            con.yellow(MSG_NOT_UTF8.format(column, line))
            return None, count
        form = cp932_form(c)
        if form is not None and substitute == "ref" and len(form) == 2 and \
                0xF0 <= form[0] <= 0xF9 and form[1] >= 0x80:
            # Every code taken, its own too: the geta mark, reported.
            form = subs.code(c, False)
        if form is None:
            if substitute is None:
                con.yellow(MSG_NO_SJIS.format(column, line))
                return None, count
            form = (subs.code(c, True) if substitute == "ref" else None) or GETA
            con.yellow(MSG_SUBSTITUTED.format(column, line, c))
            count += 1
        out += form
        k += length
        if c == 0x0A:
            line += 1
            column = 1
        else:
            column += 1
    return bytes(out), count


def load_encoded(raw, frm, substitute, subs, con):
    """(n, document, substituted) as loading and converting leave the
    source; n < 0 after a message that ends the job."""
    def shift_jis(text):
        if not text:
            con.yellow(MSG_EMPTY)
            return -3, None, 0
        if len(text) > SOURCE_LIMIT:
            con.yellow(MSG_TOO_BIG)
            return -2, None, 0
        return len(text), text + (b"" if text.endswith(b"\n") else b"\n"), 0

    def utf8(text):
        doc, count = utf8_to_sjis(text, substitute, subs, con)
        if doc is None:
            return -1, None, count
        n, doc, _ = shift_jis(doc)
        return n, doc, count

    def utf16(raw):
        if len(raw) > 4 * SOURCE_LIMIT:
            con.yellow(MSG_TOO_BIG)
            return -2, None, 0
        text, stop = from_utf16(raw)
        if text is None:
            con.yellow(MSG_NOT_UTF16.format(*stop))
            return -1, None, 0
        return utf8(text)

    if frm == "utf-16":
        return utf16(raw)
    if frm == "auto" and raw[:2] in (b"\xff\xfe", b"\xfe\xff"):
        return utf16(raw)
    text = text_mode(raw)
    if frm == "utf-8" and text[:2] in (b"\xff\xfe", b"\xfe\xff"):
        con.yellow(MSG_UTF16)
        return -4, None, 0
    text = text.replace(b"\0", b"")
    if len(text) > 4 * SOURCE_LIMIT or (frm == "utf-8" and len(text) > 3 * SOURCE_LIMIT + 3):
        con.yellow(MSG_TOO_BIG)
        return -2, None, 0
    if frm == "utf-8" or (text and looks_like_utf8(text)):
        return utf8(text)
    return shift_jis(text)


def encode_page(page, to, subs):
    """The finished page (bare LF) as it is written: stand-ins made
    references outside tags and 〓 inside, and in UTF-8 with its head."""
    if to != "utf-8" and not subs.table:
        return page
    out = bytearray()
    k = 0
    if to == "utf-8" and page.startswith(b"<HTML><HEAD>"):
        out += b"<HTML><HEAD>" + UTF8_HEAD
        k = 12
    in_tag = False
    while k < len(page):
        b = page[k]
        if b < 0x80:
            in_tag = True if b == 0x3C else False if b == 0x3E else in_tag
            out.append(b)
            k += 1
            continue
        if pair_at(page, k):
            stood = subs.at(page[k], page[k + 1])
            if stood is not None:
                c, substituted = stood
                if substituted and not in_tag:
                    out += b"&#x%X;" % c
                elif substituted:
                    out += "〓".encode("utf-8") if to == "utf-8" else GETA
                else:
                    out += chr(c).encode("utf-8") if to == "utf-8" else cp932_form(c)
                k += 2
                continue
            if to != "utf-8":
                out += page[k:k + 2]
            else:
                try:
                    out += page[k:k + 2].decode("cp932").encode("utf-8")
                except UnicodeDecodeError:
                    out += "\ufffd".encode("utf-8")
            k += 2
            continue
        if to != "utf-8":
            out.append(b)
        elif 0xA1 <= b <= 0xDF:
            out += chr(0xFF61 + b - 0xA1).encode("utf-8")
        else:
            out += "\ufffd".encode("utf-8")
        k += 1
    return bytes(out)


def convert(document, con=None, any_marker=False, trace=None):
    """Runs the four passes on a loaded document; returns the page (bare LF)."""
    if con is None:
        con = Console()
    doc = upto_nul(document)
    kinds = Kinds(classify_lines(doc, con))
    if trace is not None:
        trace["kinds"] = "".join(kinds.letters)
    doc = upto_nul(inline_pass(doc, kinds, con))
    if trace is not None:
        trace["inline"] = doc
    doc = layout_pass(doc, kinds, con, any_marker)
    if trace is not None:
        trace["layout"] = doc
    return final_pass(doc, kinds, con)


def round64(x):
    """x (a positive Fraction) rounded to a 64-bit significand, ties to even."""
    if x == 0:
        return x
    e = x.numerator.bit_length() - x.denominator.bit_length()
    # choose e so that 2^63 <= x / 2^(e-63) < 2^64
    while Fraction(2) ** e > x:
        e -= 1
    while Fraction(2) ** (e + 1) <= x:
        e += 1
    scale = Fraction(2) ** (e - 63)
    m = x / scale
    whole = m.numerator // m.denominator
    frac = m - whole
    if frac > Fraction(1, 2) or (frac == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    return whole * scale


def percentage(w, n):
    p = round64(round64(Fraction(w, n)) * 100)
    return p.numerator // p.denominator


def shown(name):
    """A name as the console shows it: control bytes and bytes 0x80-0x9F
    that are not part of a two-byte character become spaces."""
    out = bytearray()
    k = 0
    while k < len(name):
        if pair_at(name, k):
            out += name[k:k + 2]
            k += 2
            continue
        b = name[k]
        out.append(0x20 if b < 0x20 or b == 0x7F or 0x80 <= b <= 0x9F else b)
        k += 1
    return bytes(out)


def report(con, n, w, in_name, out_name):
    con.out += WHITE + sj(DONE)
    con.out += CYAN + shown(in_name)
    con.out += WHITE_ON_CYAN + b"_" * 10
    con.out += CYAN + sj("100% {}{}\n".format(n, BYTES))
    con.out += GREEN + shown(out_name)
    p = percentage(w, n)
    con.out += WHITE_ON_GREEN + b" " * min(p // 10, 410)
    con.out += GREEN + sj("{}% {}{}\n".format(p, w, BYTES))


def replaceable(existing):
    """Whether a page may replace the regular file holding `existing`: it is
    empty, or a page by its start (after blanks and a UTF-8 byte order mark,
    within 512 bytes, the tag "<!DOCTYPE" or "<HTML" in any case, its name
    ended by a blank, '>', '/' or the 512 bytes) or by its end ("</HTML>" in
    any case, and blanks)."""
    if not existing:
        return True
    head = existing[:512]
    if head.startswith(b"\xef\xbb\xbf"):
        head = head[3:]
    blanks = b" \t\r\n\f"
    head = head.lstrip(blanks).lower()
    for tag in (b"<!doctype", b"<html"):
        if head.startswith(tag) and head[len(tag):len(tag) + 1] in (b"", b">", b"/", *(bytes([c]) for c in blanks)):
            return True
    return existing[-32:].rstrip(blanks).lower().endswith(b"</html>")


def page_name(name):
    """The page of a one-name run: the name cut at the last '.' of its last
    part (after the last '/', '\\' or ':', a two-byte character read whole;
    dots that begin the part belong to it), then ".htm"."""
    start = k = 0
    while k < len(name):
        if pair_at(name, k):
            k += 2
            continue
        if name[k] in b"/\\:":
            start = k + 1
        k += 1
    last = name[start:]
    stem = last.lstrip(b".")
    dot = stem.rfind(b".")
    if dot >= 0:
        return name[:start + len(last) - len(stem) + dot] + b".htm"
    return name + b".htm"


def run_job(raw, in_name=b"in.txt", out_name=b"out.htm", same_file=False,
            any_marker=False, write=None, existing=None, options=()):
    """(console bytes, page bytes on disk or None, exit status) of a
    command-line run on a source file holding `raw` (None: no such file).
    `write` is "cannot open" or "fails" for an output that cannot be created
    or that refuses its bytes; `existing` what a regular file under the
    page's name holds beforehand; `options` those of the run among
    --from=utf-8, --from=utf-16, --from=auto, --to=utf-8, --substitute and
    --substitute=ref."""
    frm, to, substitute = "shift_jis", "shift_jis", None
    for o in options:
        if o.startswith("--from="):
            frm = o[len("--from="):]
        elif o.startswith("--to="):
            to = o[len("--to="):]
        elif o == "--substitute":
            substitute = "mark"
        elif o == "--substitute=ref":
            substitute = "ref"
    con = Console()
    page = None
    status = 1
    subs = Substitutions()
    if raw is None:
        con.yellow(MSG_NO_SOURCE)
    else:
        if frm == "shift_jis":
            n, doc = load_source(raw)
            substituted = 0
            if n == -2:
                con.yellow(MSG_TOO_BIG)
            elif n == -3:
                con.yellow(MSG_EMPTY)
            elif n == -4:
                con.yellow(MSG_UTF16)
        else:
            n, doc, substituted = load_encoded(raw, frm, substitute, subs, con)
        if n < 0:
            pass
        elif same_file:
            con.yellow(MSG_SAME_FILE)
        elif existing is not None and not replaceable(existing):
            con.yellow(MSG_NOT_A_PAGE)
            page = existing
        else:
            before = len(con.out)
            inner = encode_page(convert(doc, con, any_marker), to, subs)
            limited = substituted > 0 or len(con.out) > before  # every message of the passes is a limit
            if write == "cannot open":
                con.yellow(MSG_CANNOT_WRITE)
            elif write == "fails":
                con.yellow(MSG_WRITE_FAILED)
            else:
                page = inner.replace(b"\n", b"\r\n")
                report(con, n, len(inner), in_name, out_name)
                status = 2 if limited else 0
    if page is None and existing is not None:
        page = existing  # no page written: what was there stays
    con.out += WHITE + RESET + SHOW_CURSOR
    return bytes(con.out), page, status


def measure(document):
    """(inline length, layout length before the closing line), each as if the
    pass had no length limit; the generator uses them to aim at the limits."""
    doc = upto_nul(document)
    kinds = Kinds(classify_lines(doc, Console()))
    unlimited = inline_pass(doc, kinds, Console(), capacity=1 << 30)
    kinds = Kinds(classify_lines(doc, Console()))
    inline = upto_nul(inline_pass(doc, kinds, Console()))
    laid = layout_pass(inline, kinds, Console(), capacity=1 << 30)
    return len(upto_nul(unlimited)), len(laid) - len(CLOSING)
