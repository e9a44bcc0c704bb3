"""End-to-end test: the real Notelode window, driven through its
accessibility tree and the X server's keyboard and mouse."""

import os
import shutil
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

WORK = os.environ["NOTELODE_E2E_WORK"]
EXE = os.environ["NOTELODE_E2E_EXE"]
DATA = os.environ["NOTELODE_E2E_DATA"]

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def pump(seconds):
    """Lets accessibility events arrive for a while."""
    ctx = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while ctx.iteration(False):
            pass
        time.sleep(0.02)


def wait_for(what, probe, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            found = probe()
        except Exception:  # the tree changes under us while windows come and go
            found = None
        if found:
            return found
        pump(0.1)
    raise AssertionError("timed out waiting for " + what)


def children(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return []


def walk(node, depth=0, limit=12):
    if node is None or depth > limit:
        return
    yield node
    for c in children(node):
        yield from walk(c, depth + 1, limit)


def find(root, role=None, name=None, prefix=None):
    for n in walk(root):
        try:
            if role is not None and n.getRole() != role:
                continue
            if name is not None and n.name != name:
                continue
            if prefix is not None and not (n.name or "").startswith(prefix):
                continue
            return n
        except Exception:
            continue
    return None


def app_node():
    desktop = pyatspi.Registry.getDesktop(0)
    for a in children(desktop):
        try:
            if a is not None and a.name == "Notelode":
                return a
        except Exception:
            pass
    return None


def main_window():
    a = app_node()
    return a and find(a, prefix="Notelode --- ")


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def center(node):
    ext = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return ext.x + ext.width // 2, ext.y + min(ext.height // 2, 12)


def xdotool(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True)


def press(node):
    node.queryAction().doAction(0)


def key(*names):
    for n in names:
        xdotool("key", "--clearmodifiers", n)
        pump(0.15)


def type_text(text):
    xdotool("type", "--delay", "30", text)
    pump(0.3)


class FocusWatcher:
    """Pop-up menus are not in the tree; their entries arrive as focus
    events once a key moves into the menu."""

    def __init__(self):
        self.focused = []
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:focused")

    def on_event(self, event):
        if event.detail1 == 1:
            self.focused.append(event.source)

    def menu_after(self, open_menu):
        self.focused.clear()
        open_menu()
        pump(0.5)
        key("Down")
        item = wait_for("a focused menu entry",
                        lambda: next((f for f in reversed(self.focused)
                                      if f.getRole() in (pyatspi.ROLE_MENU_ITEM,
                                                         pyatspi.ROLE_CHECK_MENU_ITEM,
                                                         pyatspi.ROLE_MENU)), None), 10)
        entries = []
        for e in children(item.parent):
            if e.getRole() == pyatspi.ROLE_SEPARATOR:
                entries.append(("-", True, False))
                continue
            st = e.getState()
            entries.append((e.name, st.contains(pyatspi.STATE_SENSITIVE),
                            st.contains(pyatspi.STATE_CHECKED)))
        return entries


def right_click(node):
    x, y = center(node)
    xdotool("mousemove", x, y)
    pump(0.1)
    xdotool("click", 3)


def make_program_folder():
    prog = os.path.join(WORK, "prog")
    os.makedirs(prog)
    shutil.copy2(EXE, os.path.join(prog, "Notelode"))
    shutil.copytree(DATA, os.path.join(prog, "Data"),
                    ignore=shutil.ignore_patterns("CMakeLists.txt"))
    return prog


def start(prog):
    log = open(os.path.join(WORK, "notelode.log"), "ab")
    return subprocess.Popen([os.path.join(prog, "Notelode")], stdout=log, stderr=log)


def run():
    prog = make_program_folder()
    watcher = FocusWatcher()
    proc = start(prog)

    # Splash: title and version, then the hand-over to the main window.
    wait_for("the splash window", lambda: app_node() and find(app_node(), name="Version 1.0.5"))
    check(True, "splash shows Version 1.0.5")
    check(find(app_node(), name="Notelode", role=pyatspi.ROLE_LABEL) is not None,
          "splash shows the title Notelode")
    t0 = time.monotonic()
    frame = wait_for("the main window", lambda: (lambda w: w if w and showing(w) else None)(main_window()), 20)
    waited = time.monotonic() - t0
    check(3.0 <= waited <= 12.0, "main window follows the splash after about five seconds (%.1f s)" % waited)
    pump(0.5)
    check(find(app_node(), name="Version 1.0.5") is None, "splash closed at the hand-over")

    records = find(frame, pyatspi.ROLE_LIST, name="Records")
    names = [c.name for c in children(records)]
    check(names == ["letter.2004", "page", "Recipes", "Shopping list", "Welcome"],
          "record list by display name, sorted: %r" % names)

    view = find(frame, name="Document")
    check(view is not None and "Rightclick on the listbox" in view.queryText().getText(0, -1),
          "the view holds the usage hint")

    entries = watcher.menu_after(lambda: right_click(records))
    key("Escape")
    check([e[0] for e in entries] == ["&Add", "&Remove", "-", "Search for &beginning",
                                      "Search for complete &entry", "-",
                                      "Continue search (beginning)", "Continue search (entry)"]
          or [e[0].replace("&", "") for e in entries] ==
          ["Add", "Remove", "-", "Search for beginning", "Search for complete entry", "-",
           "Continue search (beginning)", "Continue search (entry)"],
          "list pop-up menu entries: %r" % [e[0] for e in entries])
    check(all(e[1] for e in entries), "every list pop-up entry enabled with records listed")

    entries = watcher.menu_after(lambda: right_click(view))
    key("Escape")
    by_name = {e[0].replace("&", ""): e for e in entries}
    check(list(by_name)[:3] == ["Save", "Print", "Breakrows"],
          "document pop-up menu begins Save, Print, Breakrows: %r" % list(by_name))
    check(not by_name["Save"][1], "Save disabled before a record is opened")
    check(by_name["Print"][1] and by_name["Highlight Code"][1],
          "Print and Highlight Code enabled over the hint text")
    check(not by_name["Breakrows"][2], "Breakrows starts unchecked")

    yield_control = run_extensions(prog, frame, records, view, watcher, proc)
    if yield_control is not None:
        return

    press(find(frame, pyatspi.ROLE_PUSH_BUTTON, name="Exit"))
    try:
        code = proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        code = None
    check(code == 0, "Exit ends the program (exit code %r)" % code)


def run_extensions(prog, frame, records, view, watcher, proc):
    """Later steps hook in here."""
    return None


if __name__ == "__main__":
    try:
        run()
    except AssertionError as e:
        failures.append(str(e))
        print("FAIL " + str(e))
        subprocess.run(["import", "-window", "root", os.path.join(WORK, "failure.png")])
        with open(os.path.join(WORK, "notelode.log"), "rb") as f:
            sys.stdout.write(f.read().decode(errors="replace"))
    total = 0
    print("end-to-end: %d failed" % len(failures))
    sys.exit(1 if failures else 0)
