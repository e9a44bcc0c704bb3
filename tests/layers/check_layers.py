"""Reads the includes under src/ and fails on one that runs against the
program's rooms. app/ may use every room; document/ uses rtf/ and layout/;
journal/ and compare/ use document/ (never the other way), the journal
also layout/'s rules of a long line's pieces; find/ uses
records/; highlight/ uses layout/; records/, rtf/, layout/, assist/ and
watch/ (the watch of the records folder) use only themselves; every room
uses platform/, which uses only itself. Every room may use the product texts
(product.h).

`--self-test` plants a wrong include in a small tree of its own and fails
unless the check finds it, so a check that stopped reading includes would
not pass quietly."""

import os
import re
import sys
import tempfile

ROOMS = {
    "app": {"app", "records", "document", "rtf", "highlight", "layout", "assist", "journal",
            "compare", "find", "watch", "platform"},
    "records": {"records", "platform"},
    "find": {"find", "records", "platform"},
    "document": {"document", "rtf", "layout", "platform"},
    "rtf": {"rtf", "platform"},
    "highlight": {"highlight", "layout", "platform"},
    "layout": {"layout", "platform"},
    "assist": {"assist", "platform"},
    "journal": {"journal", "document", "layout", "platform"},
    "watch": {"watch", "platform"},
    "compare": {"compare", "document", "platform"},
    "platform": {"platform"},
}
SHARED = {"product.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def wrong_includes(src):
    """(file, included) for each include that points up or across."""
    found = []
    for room, allowed in sorted(ROOMS.items()):
        folder = os.path.join(src, room)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                text = f.read()
            for included in INCLUDE.findall(text):
                if included in SHARED or "/" not in included:
                    continue  # the product texts, or a file beside it
                if included.split("/", 1)[0] not in allowed:
                    found.append((room + "/" + name, included))
    return found


def check(src):
    # A run that read no file at all would pass without checking anything.
    if not os.path.isfile(os.path.join(src, "app", "main.cpp")):
        print("no sources under " + src)
        return 1
    # A new room needs its place in the layers before its includes count.
    unknown = [d for d in sorted(os.listdir(src)) if os.path.isdir(os.path.join(src, d))
               and d not in ROOMS and d != "rules_guard"]
    for d in unknown:
        print("src/%s/ has no place in the layers" % d)
    found = wrong_includes(src)
    for where, included in found:
        print("%s includes %s, against the layers" % (where, included))
    return 1 if found or unknown else 0


def self_test():
    """Each row: a file, what it includes, whether the check must refuse it."""
    rows = [
        ("layout/a.cpp", "document/rich_text_box.h", True),   # up
        ("rtf/a.cpp", "layout/lazy_layout.h", True),          # across
        ("highlight/a.cpp", "document/record_file.h", True),  # up
        ("platform/a.cpp", "records/record_rules.h", True),   # up
        ("document/a.cpp", "rtf/rtf_reader.h", False),
        ("highlight/a.cpp", "layout/lazy_layout.h", False),
        ("app/a.cpp", "highlight/html_highlight.h", False),
        ("document/a.cpp", "journal/edit_journal.h", True),   # the journal is above
        ("journal/a.cpp", "document/record_file.h", False),
        ("find/a.cpp", "document/record_file.h", True),       # across
        ("records/a.cpp", "find/quick_find_index.h", True),   # up
        ("find/a.cpp", "records/record_rules.h", False),
        ("watch/a.cpp", "records/record_store.h", True),      # across
        ("app/a.cpp", "watch/folder_watch.h", False),
        ("compare/a.cpp", "records/record_store.h", True),    # across
        ("compare/a.cpp", "document/record_file.h", False),
    ]
    failures = 0
    for where, included, refused in rows:
        with tempfile.TemporaryDirectory() as src:
            os.makedirs(os.path.join(src, "app"))
            open(os.path.join(src, "app", "main.cpp"), "w").close()
            os.makedirs(os.path.join(src, os.path.dirname(where)), exist_ok=True)
            with open(os.path.join(src, where), "w", encoding="utf-8") as f:
                f.write('#include "%s"\n' % included)
            if (wrong_includes(src) != []) != refused:
                print("self-test: %s including %s was %s" %
                      (where, included, "let through" if refused else "refused"))
                failures += 1
    with tempfile.TemporaryDirectory() as src:
        os.makedirs(os.path.join(src, "app"))
        open(os.path.join(src, "app", "main.cpp"), "w").close()
        os.makedirs(os.path.join(src, "unlisted"))
        if check(src) == 0:
            print("self-test: a room with no place in the layers was let through")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    sys.exit(check(sys.argv[1]))
