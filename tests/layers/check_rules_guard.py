"""Compiles one include at a time with the exact flags of a file in each
library (from the build's compile_commands.json, syntax only, nothing
written) and checks which the rules library refuses: widget, printing and
multimedia headers, however they are spelled, while Core and Gui headers
and the windows library's own use of widgets still compile."""

import concurrent.futures
import json
import shlex
import subprocess
import sys

GUARD = "belongs in notelode_windows"

# (what the row shows, a source file of the library, the include, outcome):
# "ok" compiles, "guard" stops at the guard's message, "missing" finds no
# such header at all.
CASES = [
    ("a rule uses Core", "src/records/record_rules.cpp", "<QtCore/QString>", "ok"),
    ("a rule uses Gui", "src/records/record_rules.cpp", "<QTextDocument>", "ok"),
    ("a widget by its bare name", "src/records/record_rules.cpp", "<QWidget>", "missing"),
    ("a widget by its module path", "src/records/record_rules.cpp", "<QtWidgets/QWidget>", "guard"),
    ("the whole widgets module", "src/highlight/html_scan.cpp", "<QtWidgets/QtWidgets>", "guard"),
    ("printing", "src/platform/safe_file.cpp", "<QtPrintSupport/QPrinter>", "guard"),
    ("multimedia", "src/platform/wave_file.cpp", "<QtMultimedia/QAudioSink>", "guard"),
    ("a window uses widgets", "src/app/frm_main.cpp", "<QtWidgets/QWidget>", "ok"),
    ("a window uses printing", "src/platform/printer.cpp", "<QtPrintSupport/QPrinter>", "ok"),
]


def syntax_only(entry):
    """The file's compile command, reading the source from stdin and
    writing nothing."""
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    kept = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-c", "-MT", "-MF", "-MQ"):
            skip = True
            continue
        if a in ("-MD", "-MMD") or a == entry["file"]:
            continue
        kept.append(a)
    return kept + ["-fsyntax-only", "-x", "c++", "-"]


def outcome(entry, include):
    run = subprocess.run(syntax_only(entry), cwd=entry["directory"],
                         input="#include %s\n" % include, capture_output=True, text=True)
    if run.returncode == 0:
        return "ok"
    if GUARD in run.stderr:
        return "guard"
    if "No such file or directory" in run.stderr or "file not found" in run.stderr:
        return "missing"
    return "error: " + run.stderr.strip().splitlines()[-1] if run.stderr.strip() else "error"


def main():
    commands, source = sys.argv[1], sys.argv[2].rstrip("/")
    with open(commands, encoding="utf-8") as f:
        by_file = {e["file"]: e for e in json.load(f)}
    def run(case):
        entry = by_file.get(source + "/" + case[1])
        return outcome(entry, case[2]) if entry else "no compile command for " + case[1]

    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(run, CASES))
    failed = 0
    for (what, file, include, expected), got in zip(CASES, results):
        ok = got == expected
        failed += not ok
        print("%s %s: %s in %s gives %s" % ("ok  " if ok else "FAIL", what, include, file, got))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
