"""End-to-end test: a start under LANGUAGE=de. The reminder, the tips, the
record list's pop-up menu and the Remove question speak German, the
question's buttons too (Qt's own translation), and the answer Nein keeps
the record."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_notelode import (check, wait_for, find, app_node, main_window, showing, press,
                          alert_text, answer, modal, children, click_entry, menu_entry,
                          right_click, FocusWatcher, make_program_folder, start, check_exited,
                          main, pyatspi)


def run():
    prog = make_program_folder()
    watcher = FocusWatcher()
    proc = start(prog)

    box = wait_for("the update reminder", lambda: app_node() and find(
        app_node(), role=pyatspi.ROLE_ALERT, name="Aktualisierung"))
    check(find(box, prefix='Sie verwenden "Notelode" zum ersten Mal!') is not None,
          "the first-use reminder in German")
    press(find(box, pyatspi.ROLE_PUSH_BUTTON, name="OK"))
    frame = wait_for("the main window",
                     lambda: (lambda w: w if w and showing(w) else None)(main_window()))
    check(frame.name == "Notelode --- von den Notelode-Entwicklern",
          "the window's title in German: %r" % frame.name)
    tips = wait_for("the tips window", lambda: find(app_node(), role=pyatspi.ROLE_DIALOG,
                                                    name="Tipps"))
    check(find(tips, pyatspi.ROLE_CHECK_BOX, name="Tipps beim Start anzeigen") is not None,
          "the tips window in German")
    press(find(tips, pyatspi.ROLE_PUSH_BUTTON, name="OK"))
    wait_for("the tips window to close",
             lambda: find(app_node(), role=pyatspi.ROLE_DIALOG, name="Tipps") is None)

    records = find(frame, pyatspi.ROLE_LIST, name="Notizen")
    entries = watcher.menu_after(lambda: right_click(records))
    watcher.close_menu()
    # The access keys' '&' shows in the names or not, as the bridge has it.
    check([e[0].replace("&", "") for e in entries] == [
        "Hinzufügen", "Entfernen", "-", "Nach Anfang suchen",
        "Nach vollständigem Eintrag suchen", "-", "Suche fortsetzen (Anfang)",
        "Suche fortsetzen (Eintrag)", "-", "Neu...", "Umbenennen...", "Im Text suchen...",
        "Vergleichen...", "-", "Schnellsuche..."],
        "the list's pop-up menu in German: %r" % [e[0] for e in entries])

    click_entry(records, "Welcome")
    menu_entry(watcher, lambda: right_click(records), "Entfernen")
    alert = modal(pyatspi.ROLE_ALERT)
    check(alert_text(alert) == 'Die Notiz "Welcome" wirklich löschen?',
          "the Remove question in German: %r" % alert_text(alert))
    check(alert.name == "Sicher?", "the question's title in German: %r" % alert.name)
    answer(alert, "Nein")
    check("Welcome" in [c.name for c in children(records)] and
          os.path.exists(os.path.join(prog, "Data", "Welcome.txt")),
          "Nein keeps the record")

    press(find(frame, pyatspi.ROLE_PUSH_BUTTON, name="Beenden"))
    check_exited(proc, "Beenden ends the program")


if __name__ == "__main__":
    main(run, "German start")
