"""End-to-end test: a records folder kept in step by a real Syncthing between
two machines, each with its own Notelode. Two Syncthing instances on
127.0.0.1 (syncthing_pair) share a folder; a Notelode runs on each copy with
--data, each with a home of its own, in the one private X server.

  1. A record made on one side is in the other's list within a second of its
     file arriving there.
  2. A Save on one side shows in the other's unchanged open view within a
     second of its arrival.
  3. Both sides change a record while the devices are paused. After they
     resume, Syncthing keeps the older side as a conflict copy; Compare on
     one side merges the two, and both folders converge on the merged text,
     with the copy gone from both.

Each figure is printed. Both folders have `.notelode-*` in their .stignore,
as README recommends: a burst of the program's safe saves is checked to
offer none of its hidden temporaries to the other machine, and to leave both
copies of the record the same."""

import os
import subprocess
import time

import e2e_notelode as ui
import pyatspi
from e2e_notelode import check, wait_for, walk, key
from notelode_sides import WORK, Side, latency, read
from syncthing_pair import SyncthingPair

# What "at once" must mean on either side: a second from a file's arrival.
LIMIT_S = 1.0


def run(pair):
    a_folder, b_folder = pair.folder("a"), pair.folder("b")
    with open(os.path.join(a_folder, "Shared.txt"), "wb") as f:
        f.write(b"the first line\r\nthe second line\r\n")
    pair.wait_connected()
    wait_for("Shared.txt on both sides", lambda: read(os.path.join(b_folder, "Shared.txt")))
    pair.wait_in_sync()

    # Pop-up menus say when they show; the watcher is listening before
    # either program starts.
    watcher = ui.FocusWatcher()
    a = Side("a", a_folder)
    b = Side("b", b_folder)
    try:
        for side, x in ((a, 0), (b, 640)):
            wait_for("%s's main window" % side.name,
                     lambda side=side: side.frame() and ui.showing(side.frame()))
            side.place(x, 0)
            wait_for("%s's list" % side.name, lambda side=side: "Shared" in side.listed())

        # 1. A record made on a: its file arrives at b, and b's list shows it.
        a.use()
        a.focus()
        ui.focus(a.records(), "a's list")
        key("ctrl+n")
        ui.input_box("record name", "Travel plans")
        wait_for("the new record on a", lambda: read(os.path.join(a_folder, "Travel plans.txt"))
                 is not None)
        made = latency("a record made on a",
                       lambda: os.path.exists(os.path.join(b_folder, "Travel plans.txt")),
                       lambda: "Travel plans" in b.listed())
        if made is not None:
            print("list latency on b: %.3f s after the file arrived" % made, flush=True)
            check(made < LIMIT_S, "b's list shows a's new record within %.1f s of its file "
                  "arriving (%.3f s)" % (LIMIT_S, made))

        # 2. Shared.txt open and unchanged on b; a saves it, b's view follows.
        b.open_record("Shared")
        a.open_record("Shared")
        a.use()
        a.focus()
        ui.click_into(a.view())
        key("ctrl+End")
        ui.type_text(" and more")
        expected = b"the first line\r\nthe second line and more\r\n"
        a.focus()
        ui.save_with_ctrl_s(os.path.join(a_folder, "Shared.txt"), expected)
        saved = latency("a Save on a",
                        lambda: read(os.path.join(b_folder, "Shared.txt")) == expected,
                        lambda: b.shown_text() == "the first line\nthe second line and more")
        if saved is not None:
            print("view latency on b: %.3f s after the file arrived" % saved, flush=True)
            check(saved < LIMIT_S, "b's open view shows a's Save within %.1f s of its "
                  "arrival (%.3f s)" % (LIMIT_S, saved))
        b.use()
        check(not any(n.getRole() == pyatspi.ROLE_ALERT for n in walk(b.app(), limit=3)),
              "b shows no question after reading the record again")

        # Safe saves back to back for a few seconds (the program's own write,
        # megabytes each, a hidden temporary always on its way), then a stop
        # in the middle of one, as a crash would.
        busy = os.path.join(a_folder, "Busy.txt")
        saver = subprocess.Popen([os.environ["SAVE_LOOP_HELPER"], busy],
                                 stdout=subprocess.DEVNULL)
        try:
            time.sleep(3)
        finally:
            saver.kill()
            saver.wait()
        wait_for("Busy.txt on b", lambda: read(os.path.join(b_folder, "Busy.txt")) is not None)
        pair.rescan("a")
        pair.wait_in_sync("the saves to settle")
        check(read(os.path.join(b_folder, "Busy.txt")) == read(busy),
              "after the burst of saves both copies of the record are the same")
        hidden = sorted(n for n in pair.sent_names("a") | pair.sent_names("b")
                        if os.path.basename(n).startswith(".notelode-"))
        check(hidden == [], "no hidden temporary of Notelode's went to the other machine: %r"
              % hidden)
        check(not any(n.startswith(".notelode-") for n in os.listdir(b_folder)),
              "b's folder holds none of a's temporaries")

        # 3. Both sides change Shared.txt while the devices are apart. When
        # they meet again Syncthing keeps the older side as a conflict copy;
        # Compare on a merges the two, and both folders converge on the
        # merged text, with the copy gone from both.
        pair.wait_in_sync("Shared.txt to settle before the devices part")
        for name in ("a", "b"):
            pair.pause(name)
        wait_for("the devices apart", lambda: not pair.connected("a") and not pair.connected("b"))
        older = b"the first line on a\r\nthe second line and more\r\n"
        newer = b"the first line\r\nthe second line and more\r\nthe third line from b\r\n"
        now = time.time()
        for folder, text, when in ((a_folder, older, now - 120), (b_folder, newer, now)):
            shared = os.path.join(folder, "Shared.txt")
            with open(shared + ".part", "wb") as f:
                f.write(text)
            os.utime(shared + ".part", (when, when))
            os.replace(shared + ".part", shared)
        for name in ("a", "b"):
            pair.rescan(name)
        for name in ("a", "b"):
            pair.resume(name)
        pair.wait_connected()

        def conflict_copy(folder):
            return next((n for n in sorted(os.listdir(folder))
                         if n.startswith("Shared.sync-conflict-")), None)

        copy = wait_for("the conflict copy on a", lambda: conflict_copy(a_folder))
        wait_for("a's Shared.txt to hold b's newer text",
                 lambda: read(os.path.join(a_folder, "Shared.txt")) == newer)
        pair.wait_in_sync("the conflict to settle")
        entry = copy[:-len(".txt")]
        wait_for("the copy in a's list", lambda: entry in a.listed())
        a.use()
        a.focus()
        ui.click_entry(a.records(), entry)
        ui.menu_entry(watcher, lambda: key("shift+F10"), "Compare...")
        window = ui.modal(pyatspi.ROLE_DIALOG, prefix="Compare - ")
        merged_view = ui.find(window, pyatspi.ROLE_TEXT, name="Merged text")
        as_lines = lambda b: b.decode().replace("\r\n", "\n")
        check(ui.eventually("the two compared",
                            lambda: ui.text_of(merged_view) == as_lines(newer)),
              "the merged text starts as the record's, b's newer text")
        # The first difference is a's first line: a's side of it. The second
        # is b's third line, which the record's side keeps.
        ui.press(ui.button(window, "Take right"))
        merged = b"the first line on a\r\nthe second line and more\r\nthe third line from b\r\n"
        check(ui.eventually("a's first line taken",
                            lambda: ui.text_of(merged_view) == as_lines(merged)),
              "Take right puts a's first line in: %r" % ui.text_of(merged_view))
        ui.press(ui.button(window, "Save merged"))
        check(ui.eventually("the window to close", lambda: ui.gone(window)),
              "Save merged closes the window without a question")
        check(read(os.path.join(a_folder, "Shared.txt")) == merged, "Save merged wrote a's record")

        def converged():
            return all(read(os.path.join(f, "Shared.txt")) == merged and
                       conflict_copy(f) is None for f in (a_folder, b_folder))

        check(ui.eventually("both folders on the merged text", converged),
              "both folders converge on the merged text, the copy gone from both: "
              "a %r %r, b %r %r" % (read(os.path.join(a_folder, "Shared.txt")),
                                     conflict_copy(a_folder),
                                     read(os.path.join(b_folder, "Shared.txt")),
                                     conflict_copy(b_folder)))
        check(ui.eventually("b's view to follow", lambda: b.shown_text() == as_lines(merged)
                            .rstrip("\n")),
              "b's open view shows the merged text: %r" % b.shown_text())
    finally:
        a.stop()
        b.stop()


def steps():
    open(os.path.join(WORK, "notelode.log"), "ab").close()
    with SyncthingPair(WORK, ignore=[".notelode-*"]) as pair:
        try:
            run(pair)
        except AssertionError:
            for name in ("a", "b"):
                print("--- syncthing %s:\n%s" % (name, pair.log_tail(name)))
            raise


if __name__ == "__main__":
    ui.main(steps, "sync end-to-end")
