"""End-to-end test: keys while a large record loads. A click into the view,
typing there, Ctrl+End and typing again, all pressed while the view still
shows only the first part of a record of many megabytes, act on the whole
record once it is in: the first typing lands where the click put the caret
(the typing acts on the part shown at once), the last at the record's end,
the view shows it there, and Save writes the record's bytes with both. Ctrl+A
then offers the whole record to other programs as the window system's
selection."""

import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_notelode import (check, wait_for, find, pump, xdotool, click_entry, modal,
                          alert_text, answer, key, press, read_file, check_exited,
                          make_program_folder, main, pyatspi)
from e2e_journal import startup

FIRST = "ab"
TYPED = "xyz"


def big_record():
    """Some 44 MB of numbered CR LF lines, with letters beyond ASCII: a
    record whose load after its first part takes a quarter of a second on a
    fast machine, and in which text typed anywhere but at its end shows."""
    lines = [("%07d Einkaufsliste: \u00c4pfel, Birnen, K\u00e4se \u2013 und Milch.\r\n" % i)
             .encode("utf-8") for i in range(720000)]
    return b"".join(lines)


def primary_selection():
    """What another program gets of the PRIMARY selection (the text a middle
    click pastes) as UTF-8 text, or None where none is offered."""
    out = subprocess.run(["xclip", "-o", "-selection", "primary", "-target", "UTF8_STRING"],
                         capture_output=True, timeout=120)
    return out.stdout if out.returncode == 0 else None


def caret_in_sight(view):
    """Whether the character before the caret lies inside the view."""
    text = view.queryText()
    at = max(text.caretOffset - 1, 0)
    c = text.getCharacterExtents(at, pyatspi.DESKTOP_COORDS)
    v = view.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (c[2] > 0 and v.x <= c[0] and c[0] + c[2] <= v.x + v.width
            and v.y <= c[1] and c[1] + c[3] <= v.y + v.height)


def steps():
    prog = make_program_folder()
    path = os.path.join(prog, "Data", "Big.txt")
    original = big_record()
    with open(path, "wb") as f:
        f.write(original)
    whole = len(original.decode("utf-8").replace("\r\n", "\n").rstrip("\n"))

    proc, frame, _ = startup(prog)
    records = wait_for("the record list", lambda: find(frame, role=pyatspi.ROLE_LIST))
    view = find(frame, name="Document")
    # The first line's start: the click puts the caret at the record's start.
    ext = view.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = ext.x + 2, ext.y + 4
    click_entry(records, "Big")
    key("Return")
    shown = wait_for("the first part of the record",
                     lambda: (lambda t: t.characterCount
                              if (t.getText(0, 7) == "0000000") else None)(view.queryText()))
    # The keys reach a program that is busy, as a loaded machine's often
    # is: the click, Ctrl+End and the typing all wait for it together, and
    # it takes them in one turn of its event loop. It stops right after
    # showing the first part, far sooner than the rest can load.
    proc.send_signal(signal.SIGSTOP)
    check(shown < whole, "the view shows the first part while the rest loads (%d of %d characters)"
          % (shown, whole))
    try:
        xdotool("mousemove", x, y, "click", 1)
        xdotool("type", "--delay", "0", FIRST)
        key("ctrl+End")
        xdotool("type", "--delay", "0", TYPED)
    finally:
        proc.send_signal(signal.SIGCONT)

    check(wait_for("the typing at the end",
                   lambda: (lambda t, n: t.characterCount == n + len(TYPED)
                            and t.getText(n - 6, n + len(TYPED)) == "Milch." + TYPED
                            and t.getText(0, len(FIRST) + 7) == FIRST + "0000000")(
                       view.queryText(), whole + len(FIRST))),
          "the typing during the load lands at the record's start and at its end")
    check(caret_in_sight(view), "the view shows the record's end, where the caret is")
    # Nothing to wait for: the view must not go back to the top a moment
    # after the load, so a short pause and another look.
    pump(0.5)
    check(caret_in_sight(view), "the view stays at the record's end")

    # Ctrl+A selects the whole record for the window system too: another
    # program that asks gets its text (the line ends LF), made when it asks.
    key("ctrl+a")
    check(wait_for("the whole record selected",
                   lambda: (lambda t: t.getNSelections() == 1 and t.getSelection(0)[0] == 0
                            and t.getSelection(0)[1] == t.characterCount)(view.queryText())),
          "Ctrl+A selects the whole record")
    whole_text = (FIRST.encode() + original[:-2] + TYPED.encode()).replace(b"\r\n", b"\n")
    got = primary_selection()
    check(got == whole_text, "another program gets the whole record as the selection's text "
          "(%s of %d bytes)" % (None if got is None else len(got), len(whole_text)))
    # The caret moved, the record unchanged: the selection still offers it.
    key("ctrl+End")
    check(primary_selection() == whole_text, "the selection's text stays once the caret moved")
    # Once the record changes, that selection is gone: it is offered no more.
    key("x", "BackSpace")
    check(primary_selection() is None, "an edit ends the offer of the record's text")

    key("ctrl+s")
    alert = modal(pyatspi.ROLE_ALERT)
    check(alert_text(alert) == "Do you want to save changes?",
          "Ctrl+S asks as Save does: %r" % alert_text(alert))
    answer(alert, "Yes")
    # The last line's CR LF stays the record's end: the typing goes on
    # that line, as Ctrl+End puts the caret at its end.
    expected = FIRST.encode() + original[:-2] + TYPED.encode() + b"\r\n"
    saved = wait_for("the record written",
                     lambda: os.path.getsize(path) != len(original) and read_file(path))
    check(saved == expected, "Save wrote the record's bytes with the typing at both places "
          "(%d bytes, %d expected; ends %r)" % (len(saved), len(expected), saved[-30:]))
    press(find(frame, pyatspi.ROLE_PUSH_BUTTON, name="Exit"))
    check_exited(proc, "Exit after the save ends the program without a question")


if __name__ == "__main__":
    main(steps, "keys during a load end-to-end")
