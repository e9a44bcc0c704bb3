"""End-to-end test of an installed Notelode (a package unpacked into a
folder of its own): the program in bin/, its read-only Data seed in
share/notelode/Data, and a home of its own. The first start fills the
per-user records folder from the seed and shows the first-use reminder; the
second start shows no reminder; a start with --data on a missing folder
shows the load error naming it and goes on."""

import filecmp
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_notelode import (WORK, EXE, DATA, check, wait_for, find, app_node, main_window,
                          showing, press, alert_text, answer, list_names, children, modal,
                          check_exited, close_tips, main, pyatspi)

PER_USER = os.path.join(os.environ["XDG_DATA_HOME"], "Notelode", "Data")
SAMPLES = ["letter.2004", "page", "Recipes", "Shopping list", "Welcome"]


def start(*args):
    log = open(os.path.join(WORK, "notelode.log"), "ab")
    return subprocess.Popen([EXE, *args], stdout=log, stderr=log)


def shown_main_window():
    return wait_for("the main window",
                    lambda: (lambda w: w if w and showing(w) else None)(main_window()))


def exit_program(frame, proc, what):
    press(find(frame, pyatspi.ROLE_PUSH_BUTTON, name="Exit"))
    check_exited(proc, what)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def window_classes(pid):
    """The WM_CLASS class of each window the process shows."""
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                         capture_output=True, text=True).stdout.split()
    classes = set()
    for window in ids:
        out = subprocess.run(["xprop", "-id", window, "WM_CLASS"],
                             capture_output=True, text=True).stdout
        if "=" in out:
            classes.add(out.split("=", 1)[1].split(",")[-1].strip().strip('"'))
    return classes


def desktop_entry_key(key):
    entry = os.path.join(DATA, "..", "..", "applications", "org.example.notelode.desktop")
    with open(entry, encoding="utf-8") as f:
        for line in f:
            if line.startswith(key + "="):
                return line.rstrip("\n").split("=", 1)[1]
    return None


def seed_files():
    found = []
    for folder, _, files in os.walk(DATA):
        found += [os.path.relpath(os.path.join(folder, f), DATA) for f in files]
    return sorted(found)


def run():
    seed_before = {f: read(os.path.join(DATA, f)) for f in seed_files()}
    check(not os.path.exists(PER_USER), "no per-user folder before the first start")

    proc = start()
    box = wait_for("the update reminder", lambda: app_node() and find(
        app_node(), role=pyatspi.ROLE_ALERT, name="Updater"))
    check(find(box, prefix='You are using "Notelode" for the first time!') is not None,
          "first start shows the first-use reminder")
    copied = all(os.path.exists(os.path.join(PER_USER, f)) and
                 filecmp.cmp(os.path.join(DATA, f), os.path.join(PER_USER, f), shallow=False)
                 for f in seed_before)
    check(copied, "the first start filled %s from the installed Data" % PER_USER)
    press(find(box, pyatspi.ROLE_PUSH_BUTTON, name="OK"))

    frame = shown_main_window()
    close_tips()
    wm_class = desktop_entry_key("StartupWMClass")
    classes = window_classes(proc.pid)
    check(wm_class is not None and classes == {wm_class},
          "the window's class %r is the menu entry's StartupWMClass %r" % (classes, wm_class))
    records = find(frame, pyatspi.ROLE_LIST, name="Records")
    names = list_names(records)
    check(names == SAMPLES, "the seeded records are listed: %r" % names)
    check(read(os.path.join(PER_USER, "Prog", "update.dat")) == b"0\r\n10\r\n",
          "the reminder's counter rewritten in the per-user folder")
    exit_program(frame, proc, "first run ends with Exit")

    proc = start()
    frame = shown_main_window()
    check(find(app_node(), role=pyatspi.ROLE_ALERT) is None, "no reminder at the second start")
    close_tips()
    check(read(os.path.join(PER_USER, "Prog", "update.dat")) == b"1\r\n10\r\n",
          "the second start counted in the per-user folder")
    exit_program(frame, proc, "second run ends with Exit")

    # A folder named on the command line that is not there: the load error
    # box names it, then the start goes on with an empty list.
    missing = os.path.join(WORK, "synced", "Notes")
    proc = start("--data", missing)
    box = modal(pyatspi.ROLE_ALERT, name="error")
    text = alert_text(box)
    check(text.startswith("An error occured while loading the files into the list:")
          and text.endswith(": " + missing),
          "--data on a missing folder: the load error names it: %r" % text)
    answer(box, "OK")
    frame = shown_main_window()
    close_tips()
    wm_class = desktop_entry_key("StartupWMClass")
    classes = window_classes(proc.pid)
    check(wm_class is not None and classes == {wm_class},
          "the window's class %r is the menu entry's StartupWMClass %r" % (classes, wm_class))
    records = find(frame, pyatspi.ROLE_LIST, name="Records")
    check(children(records) == [], "the list is empty after the load error")
    check(not os.path.exists(missing), "the missing folder was not created")
    exit_program(frame, proc, "the run on a missing folder ends with Exit")

    check({f: read(os.path.join(DATA, f)) for f in seed_files()} == seed_before,
          "the installed Data is left as it was")
    check(not os.path.exists(os.path.join(os.path.dirname(EXE), "Data")),
          "nothing written beside the installed program")


if __name__ == "__main__":
    main(run, "end-to-end (installed)")
