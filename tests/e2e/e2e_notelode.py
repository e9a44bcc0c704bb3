"""End-to-end test: the real Notelode window, driven through its
accessibility tree and the X server's keyboard and mouse."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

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
    """Lets accessibility events arrive for a while. Waiting for something
    goes through wait_for; a bare pause only where a check shows that
    something does not happen."""
    ctx = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while ctx.iteration(False):
            pass
        time.sleep(0.02)


# How long a wait for a condition may take before the run fails. Every wait
# ends as soon as its condition holds, so the bound costs nothing when the
# program works; it is generous because a shared, loaded machine can hold a
# starting X server or program back for many seconds.
PATIENCE = 60.0


def wait_for(what, probe):
    end = time.monotonic() + PATIENCE
    while time.monotonic() < end:
        try:
            found = probe()
        except Exception:  # the tree changes under us while windows come and go
            found = None
        if found:
            return found
        pump(0.05)
    raise AssertionError("timed out waiting for " + what)


def eventually(what, probe):
    """Like wait_for, but answers whether it happened instead of ending the run."""
    try:
        return bool(wait_for(what, probe))
    except AssertionError:
        return False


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


def click_entry_of(records, name):
    """Clicks a list entry as a hand on a mouse would: from somewhere else,
    onto where the entry is shown now."""
    x, y = left_click(*entry_place(records, name))
    return "%s clicked at %d,%d" % (name, x, y)


def entry_place(records, name):
    """Where a list entry is shown now. After the list was rebuilt, an
    entry's node can still answer the place of an entry that is gone, so
    the place is taken only once it lies inside the list."""
    def place():
        box = records.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        for c in children(records):
            if c.name != name:
                continue
            e = c.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if (e.width > 0 and e.height > 0 and e.x >= box.x and e.y >= box.y
                    and e.y + e.height <= box.y + box.height):
                return e.x + e.width // 2, e.y + min(e.height // 2, 12)
        return None

    return wait_for(name + " shown in the list", place)


last_left_click = None


def left_click(x, y):
    """One click of the left button, from somewhere else onto x,y. The X
    server's clicks come as fast as the script sends them: two on one spot
    within the double-click time (0.4 s) make a double click, which no
    person means by two single clicks. So a click never lands within a few
    pixels of the last one; it goes a little to the side. Answers where it
    went."""
    global last_left_click
    if last_left_click and abs(last_left_click[0] - x) < 8 and abs(last_left_click[1] - y) < 8:
        x += 12 if x <= last_left_click[0] else -12
    xdotool("mousemove", 1279, 1023, "mousemove", x, y, "click", 1)
    last_left_click = (x, y)
    return x, y


def press(node):
    """Clicks a control with the mouse, as a person would. (An action call
    through the bus would wait for a handler that opens a modal box.) The
    caller waits for what the click does."""
    ext = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    left_click(ext.x + ext.width // 2, ext.y + ext.height // 2)


# The X server hands keys and clicks to the program in the order they were
# sent, so a key needs no pause before the next one; the caller waits for
# the state the keys lead to.
def key(*names):
    for n in names:
        xdotool("key", "--clearmodifiers", n)


def type_text(text):
    xdotool("type", "--delay", "30", text)


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except Exception:
        return None


def focused(node):
    try:
        return node.getState().contains(pyatspi.STATE_FOCUSED)
    except Exception:
        return False


def focus(node, what):
    """A list says it has the focus through its current entry."""
    node.queryComponent().grabFocus()
    wait_for(what + " to take the focus",
             lambda: focused(node) or any(focused(c) for c in children(node)))


def type_into(node, text, what, expected):
    """Types into a control and waits until it holds what the typing gives."""
    type_text(text)
    return wait_for(what, lambda: expected(text_of(node) or ""))


def focused_text(box, what):
    """The text field that has the keyboard focus in a modal box."""
    return wait_for(what, lambda: next((n for n in walk(box) if n.getRole() == pyatspi.ROLE_TEXT
                                        and focused(n)), None))


MENU_ENTRY_ROLES = (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_MENU)


class FocusWatcher:
    """Pop-up menus are not in the tree; they say when they show and hide,
    and their entries arrive as focus events once a key moves into the
    menu."""

    def __init__(self):
        self.focused = []
        self.menu = None  # the pop-up menu on the screen, if any
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:focused")
        pyatspi.Registry.registerEventListener(self.on_showing, "object:state-changed:showing")

    def on_event(self, event):
        if event.detail1 == 1:
            self.focused.append(event.source)

    def on_showing(self, event):
        try:
            if event.source.getRole() == pyatspi.ROLE_POPUP_MENU:
                self.menu = event.source if event.detail1 == 1 else None
        except Exception:  # a menu already gone
            pass

    def focused_entry(self):
        return next((f for f in reversed(self.focused) if f.getRole() in MENU_ENTRY_ROLES), None)

    def close_menu(self):
        key("Escape")
        wait_for("the pop-up menu to close", lambda: self.menu is None)

    def menu_after(self, open_menu):
        self.focused.clear()
        self.menu = None
        open_menu()
        wait_for("the pop-up menu", lambda: self.menu)
        key("Down")
        item = wait_for("a focused menu entry", self.focused_entry)
        entries = []
        for e in children(item.parent):
            if e.getRole() == pyatspi.ROLE_SEPARATOR:
                entries.append(("-", True, False))
                continue
            st = e.getState()
            entries.append((e.name, st.contains(pyatspi.STATE_SENSITIVE),
                            st.contains(pyatspi.STATE_CHECKED)))
        return entries


right_clicks = 0


def right_click(node):
    """Two presses on one spot within the double-click time make a double
    click, which opens no menu: each right click lands beside the last."""
    global right_clicks
    right_clicks += 1
    x, y = center(node)
    xdotool("mousemove", x + 16 * (right_clicks % 2), y, "click", 3)


def modal(role, name=None, prefix=None):
    """A modal window of the program (message box, input box, file dialog)."""
    return wait_for("a %s %s" % (role, name or prefix or ""),
                    lambda: next((n for n in walk(app_node(), limit=3)
                                  if n.getRole() == role and showing(n)
                                  and (name is None or n.name == name)
                                  and (prefix is None or (n.name or "").startswith(prefix))),
                                 None))


def alert_text(alert):
    return " ".join(n.name for n in walk(alert) if n.getRole() == pyatspi.ROLE_LABEL and n.name)


def answer(box, button):
    target = next((n for n in walk(box) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                   and n.name.replace("&", "") == button), None)
    if not check(target is not None, "the box offers " + button):
        return
    press(target)
    wait_for("the box to close", lambda: gone(box))


def gone(node):
    try:
        return not showing(node)
    except Exception:
        return True


def selected_name(records):
    for c in children(records):
        if c.getState().contains(pyatspi.STATE_SELECTED):
            return c.name
    return None


def list_names(records):
    return [c.name for c in children(records)]


def menu_entry(watcher, open_menu, caption, sub_entry=None):
    """Opens a pop-up menu and activates one entry by moving onto it; with
    sub_entry, that entry of the submenu `caption`."""
    entries = watcher.menu_after(open_menu)
    # The keyboard skips separators and disabled entries.
    names = [e[0].replace("&", "") for e in entries if e[0] != "-" and e[1]]
    for _ in range(names.index(caption)):
        key("Down")
    wait_for("the menu entry " + caption,
             lambda: (watcher.focused_entry().name or "").replace("&", "") == caption)
    if sub_entry is not None:
        top = watcher.focused_entry().parent
        key("Right")
        first = wait_for("the submenu", lambda: (lambda f: f if f and f.parent != top else None)(
            watcher.focused_entry()))
        subs = [c.name.replace("&", "") for c in children(first.parent)
                if c.getRole() != pyatspi.ROLE_SEPARATOR]
        for _ in range(subs.index(sub_entry)):
            key("Down")
        wait_for("the submenu entry " + sub_entry,
                 lambda: (watcher.focused_entry().name or "").replace("&", "") == sub_entry)
    key("Return")
    wait_for("the pop-up menu to close", lambda: watcher.menu is None)


def step_records(prog, frame, records, watcher):
    """Add through the real file dialog, search with F3, Remove with Yes."""
    outside = os.path.join(WORK, "outside")
    os.makedirs(outside)
    source = os.path.join(outside, "Apricot jam.txt")
    with open(source, "wb") as f:
        f.write(b"Apricots, sugar, lemon.\r\n")
    menu_entry(watcher, lambda: right_click(records), "Add")
    dialog = modal(pyatspi.ROLE_DIALOG, name="Add file")
    check(dialog is not None, "Add opens the file dialog")
    name_field = focused_text(dialog, "the file name field")
    type_into(name_field, source, "the typed path", lambda t: t == source)
    key("Return")
    wait_for("the dialog to close", lambda: gone(dialog))
    wait_for("the new record", lambda: "Apricot jam" in list_names(records))
    with open(os.path.join(prog, "Data", "Apricot jam.txt"), "rb") as f:
        check(f.read() == b"Apricots, sugar, lemon.\r\n", "Add copied the file byte for byte")
    check(list_names(records)[0] == "Apricot jam", "the new record at its sorted place")

    menu_entry(watcher, lambda: right_click(records), "Search for beginning")
    box = modal(pyatspi.ROLE_DIALOG, name="Notelode")
    type_into(focused_text(box, "the search field"), "r", "the typed beginning",
              lambda t: t == "r")
    key("Return")
    check(eventually("the first hit", lambda: selected_name(records) == "Recipes"),
          "Search for beginning selects Recipes")
    key("F3")
    # Checks that no message comes: nothing to wait for, so a short pause.
    pump(0.5)
    alert = next((n for n in walk(app_node(), limit=3)
                  if n.getRole() == pyatspi.ROLE_ALERT and showing(n)), None)
    if alert is None:
        check(selected_name(records) == "Recipes", "F3 with a single match selects it again")
    else:
        check(False, "F3 with a single match shows no message: %r" % alert_text(alert))
        answer(alert, "OK")

    # Remove the selected record, answered Yes.
    focus(records, "the record list")
    menu_entry(watcher, lambda: right_click(records), "Remove")
    alert = modal(pyatspi.ROLE_ALERT)
    check(alert_text(alert) == 'Really delete recordset "Recipes"?',
          "Remove asks about the selected record: %r" % alert_text(alert))
    answer(alert, "Yes")
    wait_for("the entry to go", lambda: "Recipes" not in list_names(records))
    check(not os.path.exists(os.path.join(prog, "Data", "Recipes.txt")), "Remove took the file away")
    # It is in the desktop's trash, with where it came from.
    trash = os.path.join(os.environ["XDG_DATA_HOME"], "Trash")
    kept = os.path.join(trash, "files", "Recipes.txt")
    check(os.path.isfile(kept), "Remove moved the file to the trash")
    info = os.path.join(trash, "info", "Recipes.txt.trashinfo")
    with open(info, "rb") as f:
        lines = f.read().split(b"\n")
    where = os.path.realpath(os.path.join(prog, "Data")) + "/Recipes.txt"
    path = urllib.parse.quote(where.encode(), safe="/").encode()
    check(lines[:2] == [b"[Trash Info]", b"Path=" + path],
          "the trash knows where the file came from: %r" % lines)


def make_program_folder():
    prog = os.path.join(WORK, "prog")
    os.makedirs(prog)
    shutil.copy2(EXE, os.path.join(prog, "Notelode"))
    # The build's translations, where the program looks beside itself.
    translations = os.path.join(os.path.dirname(EXE), "translations")
    if os.path.isdir(translations):
        shutil.copytree(translations, os.path.join(prog, "translations"))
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

    # The installed reminder state makes the first start a first use; its
    # box comes before the splash, and the start waits for it.
    box = wait_for("the update reminder", lambda: app_node() and find(
        app_node(), role=pyatspi.ROLE_ALERT, name="Updater"))
    check(find(box, prefix='You are using "Notelode" for the first time!') is not None,
          "first start shows the first-use reminder")
    check(find(app_node(), name="Version 1.0.5") is None, "the reminder comes before the splash")
    # The splash's five seconds begin after this click, so the main window
    # cannot come sooner. (How much later says more about the machine's load
    # than about the program: the splash's interval is checked in the widget
    # tests.)
    clicked = time.monotonic()
    press(find(box, pyatspi.ROLE_PUSH_BUTTON, name="OK"))

    # Splash: title and version, then the hand-over to the main window.
    check(eventually("the splash window",
                     lambda: app_node() and find(app_node(), name="Version 1.0.5")),
          "splash shows Version 1.0.5")
    check(find(app_node(), name="Notelode", role=pyatspi.ROLE_LABEL) is not None,
          "splash shows the title Notelode")
    frame = wait_for("the main window",
                     lambda: (lambda w: w if w and showing(w) else None)(main_window()))
    waited = time.monotonic() - clicked
    # A coarse Qt timer may fire up to 5 % early.
    check(waited >= 4.75, "main window follows the splash after five seconds (%.1f s)" % waited)
    check(eventually("the splash to close",
                     lambda: find(app_node(), name="Version 1.0.5") is None),
          "splash closed at the hand-over")

    # The first activation opens the tips window; opening it switches tips
    # at startup on.
    tips = wait_for("the tips window", lambda: find(app_node(), role=pyatspi.ROLE_DIALOG,
                                                    name="Tips"))
    startup_box = find(tips, pyatspi.ROLE_CHECK_BOX, name="Show Tips at Startup")
    check(startup_box is not None and startup_box.getState().contains(pyatspi.STATE_CHECKED),
          "tips window at the first start, its box checked")
    # Switch tips off for the next start.
    press(startup_box)
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Notelode", "Notelode.ini")

    def stored_off():
        with open(settings, encoding="utf-8") as f:
            return "Show%20Tips%20at%20Startup=0" in f.read()

    check(wait_for("the setting to be stored", stored_off),
          "clearing the box stores 0 at once")
    press(find(tips, pyatspi.ROLE_PUSH_BUTTON, name="OK"))
    wait_for("the tips window to close",
             lambda: find(app_node(), role=pyatspi.ROLE_DIALOG, name="Tips") is None)
    with open(os.path.join(prog, "Data", "Prog", "update.dat"), "rb") as f:
        check(f.read() == b"0\r\n10\r\n", "the reminder's state file rewritten after the first use")

    records = find(frame, pyatspi.ROLE_LIST, name="Records")
    names = [c.name for c in children(records)]
    check(names == ["letter.2004", "page", "Recipes", "Shopping list", "Welcome"],
          "record list by display name, sorted: %r" % names)

    view = find(frame, name="Document")
    check(view is not None and "Rightclick on the listbox" in view.queryText().getText(0, -1),
          "the view holds the usage hint")

    entries = watcher.menu_after(lambda: right_click(records))
    watcher.close_menu()
    # The original entries keep their places; the additions follow a
    # separator of their own at the end.
    check([e[0] for e in entries] == ["&Add", "&Remove", "-", "Search for &beginning",
                                      "Search for complete &entry", "-",
                                      "Continue search (beginning)", "Continue search (entry)",
                                      "-", "&New...", "Rena&me...", "Search in te&xt...",
                                      "&Compare...", "-", "&Quick find..."]
          or [e[0].replace("&", "") for e in entries] ==
          ["Add", "Remove", "-", "Search for beginning", "Search for complete entry", "-",
           "Continue search (beginning)", "Continue search (entry)",
           "-", "New...", "Rename...", "Search in text...", "Compare...", "-", "Quick find..."],
          "list pop-up menu entries: %r" % [e[0] for e in entries])
    # Compare needs a conflict copy, and the shipped records hold none.
    check(all(e[1] for e in entries if e[0].replace("&", "") != "Compare..."),
          "every other list pop-up entry enabled with records listed")
    check(not [e for e in entries if e[0].replace("&", "") == "Compare..."][0][1],
          "Compare... disabled without a conflict copy")

    entries = watcher.menu_after(lambda: right_click(view))
    watcher.close_menu()
    by_name = {e[0].replace("&", ""): e for e in entries}
    check(list(by_name)[:3] == ["Save", "Print", "Breakrows"],
          "document pop-up menu begins Save, Print, Breakrows: %r" % list(by_name))
    check(not by_name["Save"][1], "Save disabled before a record is opened")
    check(by_name["Print"][1] and by_name["Highlight Code"][1],
          "Print and Highlight Code enabled over the hint text")
    check(not by_name["Breakrows"][2], "Breakrows starts unchecked")

    step_records(prog, frame, records, watcher)
    saved = step_edit_and_save(prog, frame, records, view, watcher)
    step_conflict(prog, frame, records, view, watcher)
    step_compare(prog, records, watcher)
    step_new_rename_find(prog, records, view, watcher)

    key("ctrl+End")
    type_into(view, " unsaved", "the typed end", lambda t: t.endswith(" unsaved"))
    exit_asking(proc, frame, "No")
    with open(os.path.join(prog, "Data", "Welcome.txt"), "rb") as f:
        check(f.read() == saved, "No left the record as it was saved")
    second_start(prog, watcher)


def exit_asking(proc, frame, reply, escape_first=False):
    """Exit with a changed record: one question, answered with `reply`;
    Escape first, which is no answer, when asked to."""
    press(find(frame, pyatspi.ROLE_PUSH_BUTTON, name="Exit"))
    alert = modal(pyatspi.ROLE_ALERT)
    check(alert_text(alert) == "Do you want to save changes?",
          "Exit with a changed record asks: %r" % alert_text(alert))
    if escape_first:
        key("Escape")
        # Checks that the box does not go: nothing to wait for, so a pause.
        pump(0.5)
        check(showing(alert) and proc.poll() is None, "Escape leaves the question open")
    answer(alert, reply)
    check_exited(proc, "Exit ends the program after one question, answered " + reply)


def close_tips():
    tips = wait_for("the tips window", lambda: find(app_node(), role=pyatspi.ROLE_DIALOG,
                                                    name="Tips"))
    press(find(tips, pyatspi.ROLE_PUSH_BUTTON, name="OK"))
    wait_for("the tips window to close",
             lambda: find(app_node(), role=pyatspi.ROLE_DIALOG, name="Tips") is None)


def check_exited(proc, what):
    try:
        code = proc.wait(PATIENCE)
    except subprocess.TimeoutExpired:
        proc.kill()
        code = None
    check(code == 0, "%s (exit code %r)" % (what, code))


def second_start(prog, watcher):
    """Tips switched off stay off, and the reminder counts this start."""
    proc = start(prog)
    frame = wait_for("the main window again",
                     lambda: (lambda w: w if w and showing(w) else None)(main_window()))
    check(find(app_node(), role=pyatspi.ROLE_ALERT) is None, "no reminder at the second start")
    # Checks that the tips window does not come: nothing to wait for, so a
    # pause as long as the first start took to show it.
    pump(2.0)
    check(find(app_node(), role=pyatspi.ROLE_DIALOG, name="Tips") is None,
          "tips switched off: no tips window at the next start")
    with open(os.path.join(prog, "Data", "Prog", "update.dat"), "rb") as f:
        check(f.read() == b"1\r\n10\r\n", "the second start counted in update.dat")
    view = find(frame, name="Document")
    entries = watcher.menu_after(lambda: right_click(view))
    watcher.close_menu()
    tips_entries = {e[0].replace("&", ""): e for e in entries}
    check("Tips" in tips_entries, "the document menu still offers Tips")
    press(find(frame, pyatspi.ROLE_PUSH_BUTTON, name="Exit"))
    check_exited(proc, "second run ends with Exit")


def read_file(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def input_box(what, typed):
    """The program's input box: waits for its field, types, and says OK."""
    box = modal(pyatspi.ROLE_DIALOG, name="Notelode")
    field = focused_text(box, what)
    key("ctrl+a")
    type_into(field, typed, "the typed " + what, lambda t: t == typed)
    key("Return")
    wait_for("the input box to close", lambda: gone(box))


def save_with_ctrl_s(path, expected):
    key("ctrl+s")
    alert = modal(pyatspi.ROLE_ALERT)
    check(alert_text(alert) == "Do you want to save changes?",
          "Ctrl+S asks as Save does: %r" % alert_text(alert))
    answer(alert, "Yes")
    check(eventually("the record written", lambda: read_file(path) == expected),
          "Ctrl+S wrote %r: %r" % (os.path.basename(path), read_file(path)))


def click_entry(records, name):
    """Selects an entry with the mouse, which gives the list the focus."""
    clicked = click_entry_of(records, name)
    wait_for(clicked + ", selected", lambda: selected_name(records) == name)


def click_into(view):
    """A click into the view, as a person would after a box closed."""
    press(view)
    wait_for("the view to take the focus", lambda: focused(view))


def step_new_rename_find(prog, records, view, watcher):
    """A record made through the menu, typed into, saved with Ctrl+S,
    renamed with F2 and found again by its text with Ctrl+F."""
    data = os.path.join(prog, "Data")
    made = os.path.join(data, "Travel plans.txt")
    menu_entry(watcher, lambda: right_click(records), "New...")
    input_box("record name", "Travel plans")
    check(eventually("the new record", lambda: read_file(made) == b""),
          "New creates an empty Travel plans.txt")
    check(eventually("the new entry selected",
                     lambda: selected_name(records) == "Travel plans"),
          "the new record is selected in the list")
    check(eventually("the new record opened", lambda: text_of(view) == ""),
          "the new record is open in the view")

    # The new record has the keyboard: what is typed next is its text.
    type_into(view, "Pack the passport.", "the typed record",
              lambda t: t == "Pack the passport.")
    # Ctrl+S belongs to the active window. The test's X server has no window
    # manager to give the window back the keyboard when a box closes, as a
    # desktop's does; a click into the view does.
    click_into(view)
    save_with_ctrl_s(made, b"Pack the passport.\r\n")

    # F2 in the list proposes the current name.
    click_entry(records, "Travel plans")
    key("F2")
    box = modal(pyatspi.ROLE_DIALOG, name="Notelode")
    field = focused_text(box, "the new name field")
    check(eventually("the proposed name", lambda: text_of(field) == "Travel plans"),
          "Rename proposes the current name: %r" % text_of(field))
    input_box("new name", "Journey")
    renamed = os.path.join(data, "Journey.txt")
    check(eventually("the renamed file", lambda: read_file(renamed) == b"Pack the passport.\r\n"
                     and not os.path.exists(made)),
          "F2 renamed Travel plans.txt to Journey.txt with its bytes")
    check(eventually("the renamed entry", lambda: selected_name(records) == "Journey"),
          "the renamed record is selected: %r" % selected_name(records))

    # The open record follows its file: a save writes the new name.
    click_into(view)
    key("ctrl+End")
    type_into(view, " And the tickets.", "the typed end", lambda t: t.endswith("tickets."))
    save_with_ctrl_s(renamed, b"Pack the passport. And the tickets.\r\n")
    check(not os.path.exists(made), "the old name did not come back")

    # Found again by its text while another record is open: the search
    # selects the entry, and opening it selects the hit in the view.
    click_entry(records, "Welcome")
    key("Return")
    wait_for("Welcome open", lambda: (text_of(view) or "").startswith("Hello. Welcome"))
    key("ctrl+f")
    input_box("search text", "PASSPORT")
    check(eventually("the hit", lambda: selected_name(records) == "Journey"),
          "Ctrl+F finds the record by its text: %r" % selected_name(records))
    check((text_of(view) or "").startswith("Hello. Welcome"), "the search opened nothing")
    key("Return")
    wait_for("Journey open", lambda: (text_of(view) or "").startswith("Pack the"))

    def selection():
        start, end = view.queryText().getSelection(0)
        return text_of(view)[start:end]

    check(eventually("the hit selected", lambda: selection() == "passport"),
          "the opened record shows the hit selected: %r" % selection())

    # Back to Welcome, which the exit step changes and leaves unsaved: a key
    # in the list, which still has the focus from the Return, moves the
    # selection away, and a click on Welcome brings it there.
    key("Home")
    wait_for("the first entry selected with Home",
             lambda: selected_name(records) == list_names(records)[0])
    click_entry(records, "Welcome")
    key("Return")
    wait_for("Welcome open again",
             lambda: (text_of(view) or "").startswith("Hello. Welcome"))
    click_into(view)


def select_and_open(prog, frame, records, file_name, entry):
    """Clicks a record's entry and Open; answers its path and its bytes."""
    path = os.path.join(prog, "Data", file_name)
    with open(path, "rb") as f:
        before = f.read()
    clicked = click_entry_of(records, entry)
    wait_for(clicked + ", the record selected", lambda: selected_name(records) == entry)
    press(find(frame, pyatspi.ROLE_PUSH_BUTTON, name="Open"))
    return path, before


def step_edit_and_save(prog, frame, records, view, watcher):
    """Open a record, type, save from the view's pop-up menu with Yes."""
    path, before = select_and_open(prog, frame, records, "Welcome.txt", "Welcome")
    check(eventually("the record in the view",
                     lambda: view.queryText().getText(0, -1).startswith("Welcome to Notelode!")),
          "Open shows the record")
    focus(view, "the view")
    key("ctrl+Home")
    type_into(view, "Hello. ", "the typed text", lambda t: t.startswith("Hello. Welcome"))
    entries = watcher.menu_after(lambda: right_click(view))
    watcher.close_menu()
    by_name = {e[0].replace("&", ""): e for e in entries if e[0] != "-"}
    check(by_name["Save"][1], "Save enabled after typing into an open record")
    menu_entry(watcher, lambda: right_click(view), "Save")
    alert = modal(pyatspi.ROLE_ALERT)
    check(alert_text(alert) == "Do you want to save changes?",
          "Save asks first: %r" % alert_text(alert))
    answer(alert, "Yes")

    def saved():
        with open(path, "rb") as f:
            data = f.read()
        return data if data != before else None

    after = wait_for("the record to be written", saved)
    check(after == b"Hello. " + before, "the saved record holds the typed text, CR LF kept: %r"
          % after[:40])
    entries = watcher.menu_after(lambda: right_click(view))
    watcher.close_menu()
    by_name = {e[0].replace("&", ""): e for e in entries if e[0] != "-"}
    check(not by_name["Save"][1], "Save disabled again after saving")
    return after


def step_conflict(prog, frame, records, view, watcher):
    """Another program changes the open record before Save: the question says
    so, and keeping the text as a new record leaves the other change alone."""
    path, before = select_and_open(prog, frame, records, "Shopping list", "Shopping list")
    first_line = before.split(b"\r\n")[0].decode("utf-8")
    wait_for("the record in the view", lambda: (text_of(view) or "").startswith(first_line))
    focus(view, "the view")
    key("ctrl+Home")
    type_into(view, "Mine. ", "the typed text", lambda t: t.startswith("Mine. " + first_line))

    # A sync client replaces the file through a rename.
    theirs = b"Changed by another program\r\n"
    partial = os.path.join(os.path.dirname(path), ".sync-partial")
    with open(partial, "wb") as f:
        f.write(theirs)
    os.replace(partial, path)

    menu_entry(watcher, lambda: right_click(view), "Save")
    alert = modal(pyatspi.ROLE_ALERT)
    text = alert_text(alert)
    check(text.startswith('The record "Shopping list" was changed outside Notelode'),
          "Save after an outside change names the record and says so: %r" % text)
    check(all(b in [n.name.replace("&", "") for n in walk(alert)
                    if n.getRole() == pyatspi.ROLE_PUSH_BUTTON] for b in ("Yes", "No", "Cancel")),
          "the conflict question offers Yes, No and Cancel")
    answer(alert, "No")

    data = os.path.join(prog, "Data")

    def conflict_copy():
        names = [n for n in os.listdir(data) if n.startswith("Shopping list (conflict ")]
        return names[0] if names else None

    copy = wait_for("the conflict copy to be written", conflict_copy)
    check(re.fullmatch(r"Shopping list \(conflict \d{4}-\d\d-\d\d \d{4}\)", copy) is not None,
          "the copy is named for the conflict: %r" % copy)
    with open(os.path.join(data, copy), "rb") as f:
        check(f.read() == b"Mine. " + before, "the copy holds the view's text")
    with open(path, "rb") as f:
        check(f.read() == theirs, "the other program's change is kept")
    check(eventually("the copy in the list",
                     lambda: any(c.name == copy for c in children(records))),
          "the refresh lists the copy as a record")


def button(window, caption):
    return next((n for n in walk(window) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                 and n.name.replace("&", "") == caption), None)


def step_compare(prog, records, watcher):
    """The copy that Save's No kept, compared with its record from the list
    menu: both sides taken, Save merged writes them to the record, and the
    copy goes to the desktop's trash."""
    data = os.path.join(prog, "Data")
    path = os.path.join(data, "Shopping list")
    copy = next(n for n in os.listdir(data) if n.startswith("Shopping list (conflict "))
    theirs, mine = read_file(path), read_file(os.path.join(data, copy))
    click_entry(records, copy)
    menu_entry(watcher, lambda: key("shift+F10"), "Compare...")
    window = modal(pyatspi.ROLE_DIALOG, prefix="Compare - ")
    check(window.name == "Compare - Shopping list", "the window names the record: %r" % window.name)
    merged = find(window, pyatspi.ROLE_TEXT, name="Merged text")
    as_lines = lambda b: b.decode("utf-8").replace("\r\n", "\n")
    check(eventually("the two compared",
                     lambda: text_of(find(window, pyatspi.ROLE_TEXT, name="Conflict copy")) ==
                     as_lines(mine).rstrip("\n")),
          "the copy is shown on the right")
    check(text_of(merged) == as_lines(theirs), "the merged text starts as the record's")
    press(button(window, "Take both"))
    check(eventually("both sides taken", lambda: text_of(merged) == as_lines(theirs + mine)),
          "Take both puts the record's lines, then the copy's: %r" % text_of(merged))
    press(button(window, "Save merged"))
    check(eventually("the window to close", lambda: gone(window)), "Save merged closes the window")
    check(read_file(path) == theirs + mine, "Save merged wrote both sides to the record: %r" %
          read_file(path))
    check(not os.path.exists(os.path.join(data, copy)), "the merged copy left the folder")
    kept = os.path.join(os.environ["XDG_DATA_HOME"], "Trash", "files", copy)
    check(read_file(kept) == mine, "the merged copy is in the desktop's trash")
    check(eventually("the copy out of the list",
                     lambda: all(c.name != copy for c in children(records))),
          "the list no longer shows the copy")


def main(steps, label="end-to-end"):
    """Runs the steps, reports every failed check and ends the process."""
    try:
        steps()
    except AssertionError as e:
        failures.append(str(e))
        print("FAIL " + str(e))
        # The work folder goes when the run ends; the screen at the failure
        # and the program's output are kept for whoever reads the report.
        kept = tempfile.mkdtemp(prefix="notelode-e2e-failure-")
        subprocess.run(["import", "-window", "root", os.path.join(kept, "failure.png")])
        shutil.copy(os.path.join(WORK, "notelode.log"), kept)
        print("     the screen and the program's output: " + kept)
        with open(os.path.join(WORK, "notelode.log"), "rb") as f:
            sys.stdout.write(f.read().decode(errors="replace"))
    print("%s: %d failed" % (label, len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(run)
