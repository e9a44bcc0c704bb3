"""End-to-end test: a day of use in the real window, beyond the first run's
records and saves. Finds records by their whole name and by their text,
stepping on with F4 and F3, and as it is typed with Quick find; opens a record of megabytes, types at its end
and saves it; colours the sample page's HTML, wraps its lines
and back, prints (there is no printer here), opens About and the tips on
demand, and exits with a changed record answered Yes."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_notelode import (check, wait_for, eventually, pump, find, app_node, main_window,
                          showing, press, key, xdotool, alert_text, answer, modal, gone,
                          entry_place,
                          selected_name, text_of, input_box, menu_entry, right_click,
                          click_entry, select_and_open, type_into, FocusWatcher, exit_asking,
                          close_tips, make_program_folder, start, read_file, main, pyatspi,
                          click_into, save_with_ctrl_s, type_text, focused, children)

# A record large enough to be read in the background (1 MB and more) and to
# be shown by the layout that lays out only the lines in view.
LARGE_LINES = 150000


def first_start(prog):
    proc = start(prog)
    box = wait_for("the update reminder", lambda: app_node() and find(
        app_node(), role=pyatspi.ROLE_ALERT, name="Updater"))
    press(find(box, pyatspi.ROLE_PUSH_BUTTON, name="OK"))
    frame = wait_for("the main window",
                     lambda: (lambda w: w if w and showing(w) else None)(main_window()))
    close_tips()
    return proc, frame


def step_double_clicks(records, view):
    """A double click opens the entry. Two clicks on one entry within the
    double-click time are a double click too, also when a key moved the
    selection between them: it opens the entry clicked, never the one the
    key moved to."""
    x, y = entry_place(records, "Recipes")
    xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 60, 1)
    check(eventually("Recipes open", lambda: (text_of(view) or "").startswith("Pancakes")),
          "a double click opens Recipes: %r" % (text_of(view) or "")[:20])
    x, y = entry_place(records, "Welcome")
    # One command, so that the second click comes within the double-click
    # time however loaded the machine is.
    xdotool("mousemove", x, y, "click", 1, "key", "Up", "click", 1)
    check(eventually("Welcome selected", lambda: selected_name(records) == "Welcome"),
          "the second click selects Welcome: %r" % selected_name(records))
    check(eventually("Welcome open", lambda: (text_of(view) or "").startswith("Welcome")),
          "and opens it, not Shopping list: %r" % (text_of(view) or "")[:20])


def search_message(what):
    """The search's own message box: answers its text and closes it."""
    box = modal(pyatspi.ROLE_ALERT, name="Search")
    text = alert_text(box)
    answer(box, "OK")
    return text


def step_name_search(records, watcher):
    """A whole name, in any case; F4 steps on; a beginning is no whole name.
    The first search is chosen from the keyboard, with the menu key."""
    menu_entry(watcher, lambda: key("Menu"), "Search for complete entry")
    input_box("search field", "welcome")
    check(eventually("the entry", lambda: selected_name(records) == "Welcome"),
          "Search for complete entry finds Welcome in any case: %r" % selected_name(records))
    key("F4")
    # Checks that no message comes: nothing to wait for, so a short pause.
    pump(0.5)
    check(find(app_node(), role=pyatspi.ROLE_ALERT) is None
          and selected_name(records) == "Welcome",
          "F4 with a single whole-name match selects it again, without a message")
    menu_entry(watcher, lambda: right_click(records), "Search for complete entry")
    input_box("search field", "Wel")
    text = search_message("the miss")
    check(text == "This entry does not exist.", "a beginning is not a whole name: %r" % text)
    check(selected_name(records) == "Welcome", "the miss leaves the selection")


def step_text_search(records, view):
    """Ctrl+F and then F3 go from hit to hit in list order, after the
    selected entry, and say once when the pass is complete."""
    hint = text_of(view)
    # The test's X server has no window manager to give the window back the
    # keyboard when a box closes, as a desktop's does; without an active
    # window a shortcut such as Ctrl+F reaches nothing. A click does it.
    click_entry(records, "Welcome")
    key("ctrl+f")
    input_box("search text", "record")
    # After Welcome, the last entry: round to the top.
    hits = ["letter.2004", "Shopping list", "Welcome"]
    check(eventually("the first hit", lambda: selected_name(records) == hits[0]),
          "Ctrl+F goes on after the selected entry, from the top: %r" % selected_name(records))
    for hit in hits[1:]:
        key("F3")
        check(eventually("the next hit", lambda: selected_name(records) == hit),
              "F3 steps on to %s: %r" % (hit, selected_name(records)))
    key("F3")
    text = search_message("the end of the pass")
    check(text == "Search complete", "F3 past the last hit: %r" % text)
    check(selected_name(records) == "Welcome", "the end of the pass leaves the selection")
    key("F3")
    check(eventually("the first hit again", lambda: selected_name(records) == hits[0]),
          "the next F3 starts again at the top: %r" % selected_name(records))
    check(text_of(view) == hint, "the searches opened nothing")


def step_quick_find(records, view):
    """Ctrl+O opens Quick find; the results follow each letter typed; Down
    and Enter open the second result with its hit selected; F3 goes on to
    the next result."""
    click_entry(records, "Welcome")
    key("ctrl+o")
    window = wait_for("the quick find window", lambda: find(app_node(), name="Quick find"))
    field = wait_for("its text field", lambda: find(window, pyatspi.ROLE_TEXT, name="Find"))
    results = find(window, pyatspi.ROLE_LIST, name="Results")
    wait_for("the field to take the focus", lambda: focused(field))
    counts = []
    for letter in "record":
        typed = (text_of(field) or "") + letter
        type_text(letter)
        wait_for("the field to hold %r" % typed, lambda: text_of(field) == typed)
        # The results of every letter are shown; wait for those of this one.
        pump(0.3)
        counts.append(results.childCount)
    # In list order: letter.2004, Shopping list, Welcome.
    names = [c.name.split("  ")[0] for c in children(results)]
    check(names == ["letter.2004", "Shopping list", "Welcome"],
          "the records holding 'record', in list order: %r" % names)
    check(counts == sorted(counts, reverse=True) and counts[0] > counts[-1],
          "each letter narrows the results: %r" % counts)
    key("Down", "Return")
    check(eventually("Shopping list open", lambda: (text_of(view) or "").startswith("milk")),
          "Enter opens the second result: %r" % (text_of(view) or "")[:20])
    check(selected_name(records) == "Shopping list", "and selects its entry")

    def selected_text():
        start, end = view.queryText().getSelection(0)
        return (text_of(view) or "")[start:end]
    check(eventually("the hit selected", lambda: selected_text().lower() == "record"),
          "the hit is selected in the view: %r" % selected_text())
    key("F3")
    check(eventually("the next result", lambda: selected_name(records) == "Welcome"),
          "F3 past the last hit opens the next result: %r" % selected_name(records))
    check(eventually("its hit selected", lambda: selected_text().lower() == "record"),
          "with its hit selected: %r" % selected_text())


def make_large_record(prog):
    body = b"\r\n".join(b"log line %06d" % i for i in range(LARGE_LINES))
    path = os.path.join(prog, "Data", "Big log.txt")
    with open(path, "wb") as f:
        f.write(body)
    return path, body


def text_tail(view, length):
    text = view.queryText()
    count = text.characterCount
    return text.getText(max(count - length, 0), count)


def step_large_record(prog, frame, records, view, path, body):
    """A record of megabytes shows its first screen at once and takes the
    rest from a worker. Then every line is there: Ctrl+End reaches the last
    and shows it, typing lands there, and Ctrl+S writes the whole record."""
    select_and_open(prog, frame, records, "Big log.txt", "Big log")
    last = "log line %06d" % (LARGE_LINES - 1)
    shown = len(body) - (LARGE_LINES - 1)
    check(eventually("the whole record", lambda: view.queryText().characterCount == shown),
          "the whole record is in the view: %d characters" % view.queryText().characterCount)
    click_into(view)
    key("ctrl+End")
    type_text(" end")
    check(eventually("the typed end", lambda: text_tail(view, 30).endswith(last + " end")),
          "typing after Ctrl+End lands at the record's end: %r" % text_tail(view, 30))
    _, y, _, height = view.queryText().getCharacterExtents(
        view.queryText().characterCount - 1, pyatspi.DESKTOP_COORDS)
    _, top, _, tall = view.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check(height > 0 and top <= y and y + height <= top + tall,
          "the last line is shown: at %d+%d, the view at %d+%d" % (y, height, top, tall))
    save_with_ctrl_s(path, body + b" end\r\n")


def attributes(view, offset):
    attrs, _, _ = view.queryText().getAttributeRun(offset, False)
    return dict(a.split(":", 1) for a in attrs)


def line_top(view, offset):
    return view.queryText().getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)[1]


def document_menu(watcher, view):
    entries = watcher.menu_after(lambda: right_click(view))
    watcher.close_menu()
    return {e[0].replace("&", ""): e for e in entries if e[0] != "-"}


def step_page(prog, frame, records, view, watcher):
    """Colouring, wrapping and printing the sample page."""
    select_and_open(prog, frame, records, "page.html", "page")
    wait_for("the page in the view", lambda: (text_of(view) or "").startswith("<!DOCTYPE"))
    text = text_of(view)
    name = text.index("h1 class")
    attribute = name + len("h1 ")
    value = text.index("title\">")

    menu_entry(watcher, lambda: right_click(view), "Highlight Code", "HTML")
    check(eventually("the colours", lambda: attributes(view, name).get("fg-color") == "0,0,255"),
          "HTML colours a tag's name blue: %r" % attributes(view, name))
    check(attributes(view, name).get("weight") == "bold", "and bold")
    check(attributes(view, attribute).get("fg-color") == "255,0,255",
          "an attribute's name magenta: %r" % attributes(view, attribute))
    check(attributes(view, value).get("fg-color") == "255,0,0",
          "an attribute's value red: %r" % attributes(view, value))
    check(text_of(view) == text, "colouring leaves the text as it was")
    check(not document_menu(watcher, view)["Save"][1], "colouring is no edit: Save stays disabled")
    # The same from the keyboard: the keys that open the menu edit nothing.
    for opening in ("Menu", "shift+F10"):
        press(view)
        wait_for("the view to take the focus",
                 lambda: view.getState().contains(pyatspi.STATE_FOCUSED))
        menu_entry(watcher, lambda: key(opening), "Highlight Code", "HTML")
        check(not document_menu(watcher, view)["Save"][1],
              "colouring from the keyboard (%s) is no edit either" % opening)

    # The page's longest line is wider than the view.
    long_start = text.index("<p>A <a")
    long_end = text.index("</p>", long_start) + 3
    check(line_top(view, long_end) == line_top(view, long_start),
          "lines are not wrapped at first")
    menu_entry(watcher, lambda: right_click(view), "Breakrows")
    check(eventually("the long line wrapped",
                     lambda: line_top(view, long_end) > line_top(view, long_start)),
          "Breakrows wraps the long line")
    check(document_menu(watcher, view)["Breakrows"][2], "Breakrows is checked")
    check(attributes(view, name).get("fg-color") == "0,0,255", "wrapping keeps the colours")
    menu_entry(watcher, lambda: right_click(view), "Breakrows")
    check(eventually("the long line one again",
                     lambda: line_top(view, long_end) == line_top(view, long_start)),
          "Breakrows again unwraps it")
    check(not document_menu(watcher, view)["Breakrows"][2], "Breakrows is unchecked again")

    # The test's session reaches no print service, so there is no printer.
    menu_entry(watcher, lambda: right_click(view), "Print")
    box = modal(pyatspi.ROLE_ALERT, name="error")
    text_shown = alert_text(box)
    check(text_shown.startswith("An error occurred while printing:")
          and "Number: 482" in text_shown and "No default printer is installed." in text_shown,
          "Print without a printer says so: %r" % text_shown)
    answer(box, "OK")


def step_about_and_tips(frame, view, watcher):
    menu_entry(watcher, lambda: right_click(view), "About")
    about = modal(pyatspi.ROLE_DIALOG, prefix="About Notelode")
    check(find(about, name="Version 1.0.5") is not None, "About shows Version 1.0.5")
    press(find(about, pyatspi.ROLE_PUSH_BUTTON, name="OK"))
    wait_for("About to close", lambda: gone(about))

    # Tips at startup off from the menu, stored at once; Show opens the
    # window all the same, and opening it switches them on again.
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Notelode", "Notelode.ini")

    def stored(value):
        return lambda: "Show%20Tips%20at%20Startup=" + value in (read_file(settings) or b"").decode()

    menu_entry(watcher, lambda: right_click(view), "Tips", "Show at Startup")
    check(eventually("the setting stored", stored("0")), "Show at Startup from the menu stores 0")
    menu_entry(watcher, lambda: right_click(view), "Tips", "Show")
    tips = wait_for("the tips window",
                    lambda: find(app_node(), role=pyatspi.ROLE_DIALOG, name="Tips"))
    box = find(tips, pyatspi.ROLE_CHECK_BOX, name="Show Tips at Startup")
    check(box.getState().contains(pyatspi.STATE_CHECKED), "Show opens the tips with the box checked")
    check(eventually("the setting stored", stored("1")), "and the setting is 1 again")
    close_tips()
    check(showing(frame), "the main window is back after Tips")


def step_exit_with_yes(proc, prog, frame, view):
    path = os.path.join(prog, "Data", "page.html")
    before = read_file(path)
    press(view)
    wait_for("the view to take the focus",
             lambda: view.getState().contains(pyatspi.STATE_FOCUSED))
    key("ctrl+Home")
    type_into(view, "Kept. ", "the typed text", lambda t: t.startswith("Kept. <!DOCTYPE"))
    exit_asking(proc, frame, "Yes", escape_first=True)
    check(read_file(path) == b"Kept. " + before, "Yes saved the record: %r" % read_file(path)[:20])


def run():
    prog = make_program_folder()
    large, large_body = make_large_record(prog)
    watcher = FocusWatcher()
    proc, frame = first_start(prog)
    records = find(frame, pyatspi.ROLE_LIST, name="Records")
    view = find(frame, name="Document")
    step_double_clicks(records, view)
    step_name_search(records, watcher)
    step_text_search(records, view)
    step_quick_find(records, view)
    step_large_record(prog, frame, records, view, large, large_body)
    step_page(prog, frame, records, view, watcher)
    step_about_and_tips(frame, view, watcher)
    step_exit_with_yes(proc, prog, frame, view)


if __name__ == "__main__":
    main(run, "end-to-end (a day of use)")
