"""Reads the includes under src/ and fails on one that runs against the
program's layers: app/ may use every area; records/, document/ and assist/
use themselves and platform/; platform/ uses only itself. Every area may use
the product texts (product.h)."""

import os
import re
import sys

ALLOWED = {
    "app": {"app", "records", "document", "assist", "platform"},
    "records": {"records", "platform"},
    "document": {"document", "platform"},
    "assist": {"assist", "platform"},
    "platform": {"platform"},
}
SHARED = {"product.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def wrong_includes(src):
    """(file, included) for each include that points up or across."""
    found = []
    for area, allowed in sorted(ALLOWED.items()):
        folder = os.path.join(src, area)
        for name in sorted(os.listdir(folder)):
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                text = f.read()
            for included in INCLUDE.findall(text):
                if included in SHARED or "/" not in included:
                    continue  # the product texts, or a file beside it
                if included.split("/", 1)[0] not in allowed:
                    found.append((area + "/" + name, included))
    return found


def main():
    src = sys.argv[1]
    # A run that read no file at all would pass without checking anything.
    if not os.path.isfile(os.path.join(src, "app", "main.cpp")):
        print("no sources under " + src)
        return 1
    # A new area needs its place in the layers before its includes count.
    unknown = [d for d in sorted(os.listdir(src)) if os.path.isdir(os.path.join(src, d))
               and d not in ALLOWED and d != "rules_guard"]
    for d in unknown:
        print("src/%s/ has no place in the layers" % d)
    found = wrong_includes(src)
    for where, included in found:
        print("%s includes %s, against the layers" % (where, included))
    return 1 if found or unknown else 0


if __name__ == "__main__":
    sys.exit(main())
