#!/usr/bin/env python3
"""The Windows program under Wine against the Linux program, byte for byte:
pages, console output and exit status of the bundled example and of
generated documents (a fifth of them once more in another encoding mode, and
memos in UTF-8 and UTF-16, with --to=utf-8, --from and --substitute), and the
console output of the browser driven through a pipe of keys in one tree and
in a tree of memos in other encodings (files left behind compared too), -r
and --index over that tree, patterns such as *.txt that the Windows program
expands itself, and --watch keeping it up to date.

    python3 tests/windows/compare.py --linux build/tamsek \\
        --windows build-windows/tamsek.exe --count 1000 --seed 1

Exits 1 when anything differs, after saying what.
"""

import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "reference"))
import compare as reference  # noqa: E402

WINE_RUN = os.path.join(ROOT, "tools", "wine-run")

# The same clock for both: the browser shows file times. The Linux program
# in the C locale writes its bytes as they are; Wine needs a UTF-8 locale to
# read the host's UTF-8 names (the Windows program's redirected output is
# its bytes either way).
ENV = dict(os.environ, TZ="UTC", WINEDEBUG="-all")
for name in ("LANGUAGE", "LC_CTYPE", "DISPLAY", "WAYLAND_DISPLAY"):
    ENV.pop(name, None)
LINUX_ENV = dict(ENV, LC_ALL="C", LANG="C")
WINE_ENV = dict(ENV, LC_ALL="C.UTF-8", LANG="C.UTF-8")


def run(side, cwd, keys=b"", args=(), extra=None):
    command, env = side
    proc = subprocess.run(command + list(args), cwd=cwd, env=dict(env, **(extra or {})), input=keys, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120)
    return proc.stdout, proc.stderr, proc.returncode


class Programs:
    def __init__(self, linux, windows):
        self.linux = ([os.path.abspath(linux)], LINUX_ENV)
        # Once set up and started by wine-run, Wine is run straight: the
        # wineserver stays up between the runs.
        WINE_ENV.setdefault("WINEPREFIX", os.path.join(os.path.dirname(os.path.abspath(windows)), "wine"))
        run(([WINE_RUN, os.path.abspath(windows)], WINE_ENV), cwd=ROOT, args=["--version"])
        self.windows = (["wine", os.path.abspath(windows)], WINE_ENV)


def files_in(directory):
    """Every file under directory with its bytes, by relative path."""
    found = {}
    for base, _, names in os.walk(directory):
        for name in names:
            path = os.path.join(base, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, directory)] = f.read()
    return found


def first_difference(a, b):
    k = 0
    while k < min(len(a), len(b)) and a[k] == b[k]:
        k += 1
    return k


def show(what, linux, windows):
    at = first_difference(linux, windows)
    lo = max(0, at - 40)
    return ("  %s differs at byte %d (linux %d bytes, windows %d bytes)\n"
            "    linux:   %r\n    windows: %r" % (what, at, len(linux), len(windows),
                                                  linux[lo:at + 40], windows[lo:at + 40]))


def differences(linux, windows):
    """What differs between two results (console, errors, status, files)."""
    out = []
    for k, what in enumerate(["console", "standard error"]):
        if linux[k] != windows[k]:
            out.append(show(what, linux[k], windows[k]))
    if linux[2] != windows[2]:
        out.append("  status: linux %d, windows %d" % (linux[2], windows[2]))
    files_l, files_w = linux[3], windows[3]
    if sorted(files_l) != sorted(files_w):
        out.append("  files: linux %s, windows %s" % (sorted(files_l), sorted(files_w)))
    for name in sorted(set(files_l) & set(files_w)):
        if files_l[name] != files_w[name]:
            out.append(show(name, files_l[name], files_w[name]))
    return out


def convert_both(programs, work, cases, jobs):
    """Each (label, raw) converted by both programs in directories of its
    own; the labels of the cases that differ, with what differs."""
    def both(index, attempt):
        results = []
        for side, command in (("linux", programs.linux), ("windows", programs.windows)):
            d = os.path.join(work, side, "%05d-%d" % (index, attempt))
            os.makedirs(d)
            args = cases[index][2] if len(cases[index]) > 2 else ["in.txt", "out.htm"]
            source = next((a for a in args if a.endswith(".txt")), "in.txt")
            with open(os.path.join(d, source), "wb") as f:
                f.write(cases[index][1])
            keys = cases[index][3] if len(cases[index]) > 3 else b""
            got = run(command, cwd=d, args=args, keys=keys)
            results.append(got + (files_in(d),))
        return differences(*results), results[0][3].get("out.htm")

    # A real difference comes back every time. Wine on a loaded machine now
    # and then fails to start a program at all (status 1, no output), so a
    # case that differs is run twice more, and counts only if it differs
    # each time.
    def one(index):
        for attempt in range(3):
            diff, page = both(index, attempt)
            if not diff:
                break
        return index, diff, page

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for index, diff, page in pool.map(one, range(len(cases))):
            if diff:
                failed.append((cases[index][0], cases[index][1], diff))
            elif cases[index][0] == "example":
                with open(os.path.join(ROOT, "examples", "sakura.htm"), "rb") as f:
                    if page != f.read():
                        failed.append(("example", cases[index][1], ["  page is not examples/sakura.htm"]))
    return failed


# ------------------------------------------------------------ the browser

def sjis(text):
    return text.encode("cp932")


# A tree of 8.3 names, in the host's UTF-8 on disk, the texts in Shift-JIS
# (long names are listed under the volume's own short names on Windows,
# which Wine makes up in its own way).
TREE = {
    "memo.txt": b"memo\nsecond line\n",
    "sakura.txt": None,  # the bundled example
    "README.TXT": b"Capitals\n",
    "春の.txt": sjis("春の大売り出し\n"),
    ".hidden.txt": b"never listed\n",
    "notes.htm": b"<html></html>\r\n",
    "other.dat": b"not a text\n",
    "docs/index.txt": b"index\n",
    "docs/a.txt": b"a\n",
    "写真/写真1.txt": sjis("写真の説明\n"),
    "empty/": None,
}

# Fixed times, so both programs list the same dates.
STAMP = 1709296496  # 2024-03-01 12:34:56 UTC

DOWN, UP, RIGHT, LEFT = b"\x00\x50", b"\x00\x48", b"\x00\x4d", b"\x00\x4b"
ESC, ENTER = b"\x1b", b"\r"

KEY_SCRIPTS = [
    ("list and leave", ESC),
    ("leave with Q", b"q"),
    ("convert the first text", ENTER + ESC),
    ("convert two texts, one twice", ENTER + DOWN + ENTER + UP + ENTER + b"Q"),
    ("walk down and up the list", DOWN * 9 + UP * 3 + ENTER + ESC),
    ("into a directory, convert, back up", DOWN * 5 + ENTER + ENTER + DOWN + ENTER + LEFT + ESC),
    ("into the Japanese directory, convert, back by its arrow", DOWN * 7 + ENTER + ENTER + DOWN + ENTER + UP + ENTER + ESC),
    ("page keys and end of input", b"\x00\x51" + b"\x00\x49" + b"\x00\x47" + b"\x00\x4f" + DOWN),
    ("the other keys", b"\x00\x52\x00\x53" + RIGHT + b"x\x08\t" + ENTER),
    ("convert without colours", DOWN * 2 + ENTER + ESC, {"NO_COLOR": ""}),
    ("convert, shown in UTF-8", DOWN * 3 + ENTER + ESC, {"TAMSEK_CONSOLE": "utf-8"}),
    # In a tree of memos in other encodings (ENCODED_TREE).
    ("a UTF-8 memo converted as Shift-JIS, warned of", ENTER + ESC, {}, []),
    ("previews told by their bytes, converted to UTF-8 pages", ENTER + DOWN + ENTER + DOWN + ENTER + ESC, {},
     ["--from=auto", "--to=utf-8", "--substitute=ref"]),
]

# Memos in UTF-8 (a Shift-JIS character and an emoji), UTF-16 and Shift-JIS.
ENCODED_TREE = {
    "memo.txt": "お知らせ\n花火🎉です\n".encode("utf-8"),
    "wide.txt": "\ufeffお知らせ\r\n本文\r\n".encode("utf-16-le"),
    "sjis.txt": sjis("ﾒﾆｭｰ\n"),
}


def make_tree(root, tree=TREE):
    if os.path.exists(root):
        shutil.rmtree(root)
    os.makedirs(root)
    dirs = set()
    for name, content in tree.items():
        path = os.path.join(root, name)
        if path.endswith("/"):
            os.makedirs(path, exist_ok=True)
            dirs.add(path.rstrip("/"))
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        dirs.add(os.path.dirname(path))
        if content is None:
            shutil.copyfile(os.path.join(ROOT, "examples", "sakura.txt"), path)
        else:
            with open(path, "wb") as f:
                f.write(content)
        os.utime(path, (STAMP, STAMP))
    for d in sorted(dirs, key=len, reverse=True):
        os.utime(d, (STAMP, STAMP))
    os.utime(os.path.dirname(root), (STAMP, STAMP))


def browse_both(programs, work):
    failed = []
    # The tree stands in a folder of its own whose time stays fixed: the
    # browser lists the parent ("←") with its time.
    root = os.path.join(work, "browse", "tree")
    for label, keys, *extra in KEY_SCRIPTS:
        env = extra[0] if extra else None
        args = extra[1] if len(extra) > 1 else None
        # A directory a page was written to shows the time of that write:
        # when the clock's minute turned between the two runs, or Wine failed
        # to start the program (as in convert_both), they are run again.
        for _ in range(3):
            results = []
            for command in (programs.linux, programs.windows):
                make_tree(root, TREE if args is None else ENCODED_TREE)
                got = run(command, cwd=root, keys=keys, args=args or (), extra=env)
                results.append(got + (files_in(root),))
            diff = differences(*results)
            if not diff:
                break
        if diff:
            failed.append(("browser: " + label, keys, diff))
    return failed


# A whole site over the same tree: trees, indexes (docs/ keeps its
# index.txt's page), the summary.
SITE_RUNS = [
    ("a tree and its indexes", ["-r", "--index", "."]),
    ("a tree, quiet, with the character set line", ["-q", "-r", "--index", "--meta", "."]),
    ("the working directory's index", ["--index"]),
    ("each, then the indexes of their folders", ["--each", "--index", "memo.txt", "写真/写真1.txt", "nowhere.txt"]),
]


def tree_runs_differ(root, runs):
    """Runs each (command, args) on a new tree at root; what the runs left
    differently (output, status, the tree), or nothing."""
    for _ in range(3):  # as in browse_both: Wine now and then fails to start
        results = []
        for command, args in runs:
            make_tree(root)
            got = run(command, cwd=root, args=args)
            results.append(got + (files_in(root),))
        diff = differences(*results)
        if not diff:
            return diff
    return diff


def site_both(programs, work):
    failed = []
    root = os.path.join(work, "site", "tree")
    for label, args in SITE_RUNS:
        diff = tree_runs_differ(root, ((programs.linux, args), (programs.windows, args)))
        if diff:
            failed.append(("site: " + label, " ".join(args).encode(), diff))
    return failed


# Patterns on the command line, which the Windows program expands itself:
# the Linux program gets what bash makes of the same words (letter case
# aside, as in Windows' names), the Windows one the words as cmd.exe passes
# them.
WILDCARD_RUNS = [
    ("each text of the folder", "--each *.txt"),
    ("folders as typed, quiet", "-q --each docs/*.txt 写真/*.txt"),
    ("more than two names from one pattern, after --", "-- *.txt"),
    ("an option's value is never expanded", "--to '*.txt' --each memo.txt"),
]


def wildcards_both(programs, work):
    import shlex

    failed = []
    root = os.path.join(work, "wildcards", "tree")
    (linux,), env = programs.linux
    for label, words in WILDCARD_RUNS:
        shell = (["bash", "-O", "nocaseglob", "-c", 'exec "$0" ' + words, linux], env)
        diff = tree_runs_differ(root, ((shell, ()), (programs.windows, shlex.split(words))))
        if diff:
            failed.append(("wildcards: " + label, words.encode(), diff))
    return failed


def watch_windows(programs, work):
    """--watch under Wine: the tree converted, then an edit, a new source, a
    deleted one and a folder removed and made again while it runs, each
    waited for (never for a set time); the tree it leaves is then the one
    the Linux program makes of the same sources with -r --index."""
    import time

    root = os.path.join(work, "watch", "tree")
    make_tree(root)
    command, env = programs.windows
    proc = subprocess.Popen(command + ["-q", "--watch", "-r", "--index", "."], cwd=root, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def read(name):
        try:
            with open(os.path.join(root, name), "rb") as f:
                return f.read()
        except OSError:
            return b""

    def until(what, done, timeout=180):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if done():
                return None
            time.sleep(0.1)
        return ["  watch: %s never came" % what]

    def remake(folder, text):
        shutil.rmtree(folder)
        os.mkdir(folder)
        with open(os.path.join(folder, "late.txt"), "wb") as f:
            f.write(text)

    failed = []
    steps = [
        ("the first conversions", lambda: None, lambda: b"memo" in read("index.htm") and read("docs/a.htm")),
        ("an edit", lambda: open(os.path.join(root, "memo.txt"), "wb").write(b"memo edited\n"),
         lambda: b"memo edited" in read("index.htm") and b"memo edited" in read("memo.htm")),
        ("a new source", lambda: open(os.path.join(root, "new.txt"), "wb").write(b"fresh\n"),
         lambda: b"fresh" in read("new.htm") and b"fresh" in read("index.htm")),
        ("a deleted source", lambda: os.remove(os.path.join(root, "README.TXT")),
         lambda: b"Capitals" not in read("index.htm")),
        # A folder removed and made again under its name is watched again.
        ("a folder made again", lambda: remake(os.path.join(root, "empty"), b"late\n"),
         lambda: b"late" in read("empty/late.htm") and b"late" in read("empty/index.htm")),
        ("an edit in it", lambda: open(os.path.join(root, "empty", "late.txt"), "wb").write(b"later again\n"),
         lambda: b"later again" in read("empty/late.htm") and b"later again" in read("empty/index.htm")),
    ]
    try:
        for what, act, done in steps:
            act()
            diff = until(what, done)
            if diff:
                failed.append(("watch: " + what, b"", diff))
                break
    finally:
        proc.kill()
        proc.wait()
    if failed:
        return failed
    # The Linux program over a copy of what the watch left: the same files.
    copy = os.path.join(work, "watch-linux", "tree")  # the same name: the index has it as its title
    shutil.copytree(root, copy)
    got = run(programs.linux, cwd=copy, args=["-q", "-r", "--index", "."])
    diff = differences((b"", b"", 0, files_in(root)), (b"", b"", got[2], files_in(copy)))
    if diff:
        failed.append(("watch: the tree it left", b"", diff))
    return failed


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--linux", default="build/tamsek")
    ap.add_argument("--windows", default="build-windows/tamsek.exe")
    ap.add_argument("--count", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    args = ap.parse_args(argv)

    programs = Programs(args.linux, args.windows)
    work = tempfile.mkdtemp(prefix="tamsek-windows-")
    try:
        with open(os.path.join(ROOT, "examples", "sakura.txt"), "rb") as f:
            example = f.read()
        # The example also with its page on the standard output and the
        # report on the standard error, from the standard input, quiet, and
        # under Japanese names.
        cases = [("example", example), ("example to the standard output", example, ["in.txt", "-"]),
                 ("example from the standard input", example, ["-", "out.htm"], example),
                 ("example in quiet mode", example, ["-q", "in.txt", "out.htm"]),
                 ("options after and between the names", example, ["in.txt", "--meta", "out.htm", "-q"]),
                 ("Japanese names on the command line", example, ["春の.txt", "写真.htm"]),
                 ("a Japanese name and its page", example, ["春の.txt"]),
                 ("example as a UTF-8 page", example, ["--to=utf-8", "in.txt", "out.htm"])]
        memo = "お知らせ\n花火🎉です <案内🎉<a.htm>\n"
        wide = b"\xff\xfe" + memo.replace("\n", "\r\n").encode("utf-16-le")
        cases += [("a UTF-8 memo told by its bytes, an emoji as a reference", memo.encode("utf-8"),
                   ["--from=auto", "--substitute=ref", "--to=utf-8", "in.txt", "out.htm"]),
                  ("a UTF-8 memo with the geta mark, quiet", memo.encode("utf-8"),
                   ["-q", "--from=utf-8", "--substitute", "in.txt", "out.htm"]),
                  ("UTF-16 from the standard input", wide, ["--from=auto", "--substitute", "-", "out.htm"], wide),
                  ("UTF-16 refused without --from", wide, ["-q", "in.txt", "out.htm"])]
        rng = random.Random(args.seed)
        cases += [reference.generate(rng) for _ in range(args.count)]
        # A fifth of them once more in another encoding mode, as the
        # reference check converts them.
        other = random.Random("%d encodings" % args.seed)
        for index, (family, raw) in enumerate(cases[-args.count:][:args.count // 5]):
            kind, options = reference.ENCODING_MODES[index % len(reference.ENCODING_MODES)]
            cases.append(("%s as %s %s" % (family, kind, " ".join(options)),
                          reference.reencoded(raw, kind, other), list(options) + ["in.txt", "out.htm"]))
        failed = convert_both(programs, work, cases, args.jobs)
        failed += browse_both(programs, work)
        failed += site_both(programs, work)
        failed += wildcards_both(programs, work)
        failed += watch_windows(programs, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    for label, raw, diff in failed[:10]:
        print("difference: %s\n  input: %s" % (label, reference.literal(raw)[:300]))
        print("\n".join(diff))
    print("windows: %d documents, %d key scripts, %d site runs and %d patterns, %d differ" %
          (len(cases), len(KEY_SCRIPTS), len(SITE_RUNS), len(WILDCARD_RUNS), len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
