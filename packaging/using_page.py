#!/usr/bin/env python3
"""Writes the page F1 opens: README.md's "Using Notelode" section as HTML.

using_page.py README.md OUT.html
The section runs from its "## Using Notelode" heading to the next heading of
the same level. Python-Markdown (Debian's python3-markdown) turns it into
HTML; the output depends on the text alone, so every build writes the same
bytes.
"""
import html
import re
import sys

import markdown

HEADING = "## Using Notelode"


def user_section(text):
    lines = text.splitlines()
    try:
        start = lines.index(HEADING)
    except ValueError:
        sys.exit(f"using_page.py: README.md has no '{HEADING}' heading")
    end = len(lines)
    fenced = False
    for i in range(start + 1, len(lines)):
        if lines[i].startswith("```"):
            fenced = not fenced
        elif not fenced and re.match(r"## ", lines[i]):
            end = i
            break
    return "\n".join(lines[start:end]) + "\n"


def main():
    readme, out = sys.argv[1], sys.argv[2]
    with open(readme, encoding="utf-8") as f:
        section = user_section(f.read())
    body = markdown.markdown(section, extensions=["tables", "fenced_code", "toc"])
    title = html.escape(HEADING.lstrip("# "))
    page = (
        "<!DOCTYPE html>\n"
        '<html lang="en">\n<head>\n<meta charset="utf-8">\n'
        f"<title>{title}</title>\n"
        "<style>body { max-width: 46em; margin: 1em auto; padding: 0 1em;"
        " font-family: sans-serif; line-height: 1.45; }"
        " table { border-collapse: collapse; }"
        " td, th { border: 1px solid #999; padding: 0.2em 0.5em; }</style>\n"
        f"</head>\n<body>\n{body}\n</body>\n</html>\n"
    )
    with open(out, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
