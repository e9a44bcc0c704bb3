"""End-to-end test: unsaved typing survives the program's end. Types into a
record and kills the program with SIGKILL at a moment drawn from a fixed
seed; the next start asks, and Yes brings back the text as it stood at
most a second before the kill. Then Discard, a record changed outside since,
and SIGTERM right after typing, which ends the program at once."""

import os
import random
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_notelode import (check, wait_for, find, app_node, main_window, showing, press, walk,
                          xdotool, alert_text, answer, modal, gone, text_of, select_and_open,
                          click_into, make_program_folder, start, main, pyatspi, PATIENCE)

SEEDS = [7, 23, 1999]
TYPED = "the quick brown fox jumps over the lazy dog while the kettle boils "
QUESTION = "Notelode ended without saving the changes to the record"


def startup(prog, recover_answer=None):
    """Starts the program and goes through what its start shows: the
    recovery question (answered `recover_answer`), the update reminder, and
    the tips, which come last. Answers the process, the main window and the
    question's text."""
    proc = start(prog)
    asked = None

    def next_box():
        for n in walk(app_node(), limit=3):
            if n.getRole() == pyatspi.ROLE_ALERT and showing(n):
                return ("alert", n)
            if n.getRole() == pyatspi.ROLE_DIALOG and n.name == "Tips" and showing(n):
                return ("tips", n)
        return None

    while True:
        kind, node = wait_for("a box at the start", next_box)
        if kind == "tips":
            press(find(node, pyatspi.ROLE_PUSH_BUTTON, name="OK"))
            wait_for("the tips to close", lambda: gone(node))
            frame = wait_for("the main window",
                             lambda: (lambda w: w if w and showing(w) else None)(main_window()))
            return proc, frame, asked
        text = alert_text(node)
        if text.startswith(QUESTION):
            asked = text
            answer(node, recover_answer or "No")
        else:
            answer(node, "OK")


def open_welcome(prog, frame):
    records = wait_for("the record list", lambda: find(frame, role=pyatspi.ROLE_LIST))
    view = find(frame, name="Document")
    path, before = select_and_open(prog, frame, records, "Welcome.txt", "Welcome")
    wait_for("Welcome open", lambda: (text_of(view) or "").startswith("Welcome"))
    original = text_of(view)
    click_into(view)
    xdotool("key", "ctrl+Home")
    return records, view, path, original


def type_and_watch(view, seconds):
    """Types in the background and answers (time, text) seen until
    `seconds` have passed, and the typing process."""
    typing = subprocess.Popen(["xdotool", "type", "--delay", "40", TYPED])
    seen = []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        seen.append((time.monotonic(), text_of(view) or ""))
        time.sleep(0.03)
    return seen, typing


def subsequence(part, whole):
    """Whether `part` is `whole` with some characters left out."""
    it = iter(whole)
    return all(c in it for c in part)


def stop_typing(typing):
    typing.kill()
    typing.wait()


def run_kill(prog, seed):
    rng = random.Random(seed)
    proc, frame, asked = startup(prog)
    records, view, path, original = open_welcome(prog, frame)
    seen, typing = type_and_watch(view, rng.uniform(0.8, 2.4))
    killed_at = time.monotonic()
    proc.send_signal(signal.SIGKILL)
    proc.wait()
    stop_typing(typing)
    # What the view held a second before the kill is the least to come
    # back; after it the view went on growing a key at a time. (The X server
    # may drop or misplace a key of the typing now and then, so the typing
    # itself is not what counts: the view is.)
    before = [t for at, t in seen if at <= killed_at - 1.0] or [original]
    least = before[-1]
    later = [t for at, t in seen if at > killed_at - 1.0]

    proc, frame, asked = startup(prog, "Yes")
    check(asked is not None and '"Welcome.txt"' in asked,
          "seed %d: the next start asks about Welcome: %r" % (seed, asked))
    view = find(frame, name="Document")
    back = text_of(view) or ""
    last = seen[-1][1] if seen else original
    # Between that and the last state seen, or a few keys past it (the view
    # was looked at every few tens of milliseconds).
    grown = back in later or subsequence(back, last) or (
        subsequence(last, back) and len(back) - len(last) <= 8)
    check(subsequence(least, back) and len(back) >= len(least) and grown,
          "seed %d: Yes brings back the text of a second before the kill at least: %r "
          "(then %r, last seen %r)" % (seed, back[:80], least[:80], last[:80]))
    return proc, frame


def exit_discarding(proc, frame):
    press(find(frame, pyatspi.ROLE_PUSH_BUTTON, name="Exit"))
    alert = modal(pyatspi.ROLE_ALERT)
    answer(alert, "No")
    check(proc.wait(PATIENCE) == 0, "Exit answered No ends the program")


def steps():
    prog = make_program_folder()
    state = os.path.join(os.environ["XDG_STATE_HOME"], "Notelode")
    for seed in SEEDS:
        proc, frame = run_kill(prog, seed)
        exit_discarding(proc, frame)
        check(not [n for n in os.listdir(state) if n.endswith(".journal")],
              "seed %d: the exit the user chose removes the journal" % seed)

    # Discard: No keeps the journal aside and leaves the record as it was.
    proc, frame, _ = startup(prog)
    records, view, path, original = open_welcome(prog, frame)
    seen, typing = type_and_watch(view, 1.5)
    proc.send_signal(signal.SIGKILL)
    proc.wait()
    stop_typing(typing)
    proc, frame, asked = startup(prog, "No")
    check(asked is not None, "the start after a kill asks")
    view = find(frame, name="Document")
    check(not (text_of(view) or "").startswith("Welcome"), "Discard opens nothing")
    check(len(os.listdir(os.path.join(state, "discarded"))) >= 1,
          "Discard keeps the journal in the discarded folder")

    # A record changed outside since: Yes gives a new record beside it.
    records, view, path, original = open_welcome(prog, frame)
    seen, typing = type_and_watch(view, 1.5)
    proc.send_signal(signal.SIGKILL)
    proc.wait()
    stop_typing(typing)
    with open(path, "rb") as f:
        before_change = f.read()
    with open(path, "wb") as f:
        f.write(b"Changed by another program.\r\n")
    proc, frame, asked = startup(prog, "Yes")
    check(asked is not None and "(recovered " in asked,
          "a changed record's question names the new record: %r" % asked)
    records = find(frame, role=pyatspi.ROLE_LIST)
    copies = [n for n in os.listdir(os.path.join(prog, "Data")) if "(recovered " in n]
    check(len(copies) == 1, "the recovered text is a new record: %r" % copies)
    with open(path, "rb") as f:
        check(f.read() == b"Changed by another program.\r\n", "the changed record stays as it is")
    with open(path, "wb") as f:
        f.write(before_change)

    # SIGTERM 100 ms after the last key: the program ends at once, asking
    # nothing, and the next start offers everything typed.
    records, view, path, original = open_welcome(prog, frame)
    xdotool("type", "--delay", "20", "ended by the session")
    wait_for("the typing in the view", lambda: (text_of(view) or "").startswith("ended by"))
    time.sleep(0.1)
    at = time.monotonic()
    proc.send_signal(signal.SIGTERM)
    code = proc.wait(PATIENCE)
    check(code == 0 and time.monotonic() - at < 5,
          "SIGTERM ends the program at once (code %r, %.1f s)" % (code, time.monotonic() - at))
    proc, frame, asked = startup(prog, "Yes")
    view = find(frame, name="Document")
    check((text_of(view) or "").startswith("ended by the session"),
          "after SIGTERM the next start brings back all of the typing: %r"
          % (text_of(view) or "")[:30])
    exit_discarding(proc, frame)


if __name__ == "__main__":
    main(steps, "journal end-to-end")
