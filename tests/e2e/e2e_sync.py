"""End-to-end test: a records folder kept in step by a real Syncthing between
two machines, each with its own Notelode. Two Syncthing instances on
127.0.0.1 (syncthing_pair) share a folder; a Notelode runs on each copy with
--data, each with a home of its own, in the one private X server.

  1. A record made on one side is in the other's list within a second of its
     file arriving there.
  2. A Save on one side shows in the other's unchanged open view within a
     second of its arrival.

Each figure is printed; the program's hidden temporaries are checked never
to have been offered to the other machine."""

import os
import subprocess
import time

import e2e_notelode as ui
import pyatspi
from e2e_notelode import check, wait_for, children, find, walk, key
from syncthing_pair import SyncthingPair

WORK = os.environ["NOTELODE_E2E_WORK"]
EXE = os.environ["NOTELODE_E2E_EXE"]
# What "at once" must mean on either side: a second from a file's arrival.
LIMIT_S = 1.0


class Side:
    """One machine's Notelode, on its own copy of the folder, with a home
    of its own (settings, per-user program files)."""

    def __init__(self, name, folder):
        self.name = name
        self.folder = folder
        self.home = os.path.join(WORK, "home-" + name)
        config = os.path.join(self.home, ".config", "Notelode")
        prog = os.path.join(self.home, ".local", "share", "Notelode", "Prog")
        os.makedirs(config)
        os.makedirs(prog)
        # No tips over the window, and the reminder between two messages.
        with open(os.path.join(config, "Notelode.ini"), "w") as f:
            f.write("[Options]\nShow%20Tips%20at%20Startup=0\n")
        with open(os.path.join(prog, "update.dat"), "wb") as f:
            f.write(b"0\r\n10\r\n")
        env = dict(os.environ)
        env.update(HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(self.home, ".cache"))
        self.log = open(os.path.join(WORK, "notelode.log"), "ab")
        self.process = subprocess.Popen([EXE, "--data", folder], env=env, stdout=self.log,
                                        stderr=self.log)
        self.window_id = None

    def app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for a in children(desktop):
            try:
                if a is not None and a.name == "Notelode" and \
                        a.get_process_id() == self.process.pid:
                    return a
            except Exception:
                pass
        return None

    def frame(self):
        a = self.app()
        return a and find(a, prefix="Notelode --- ")

    def records(self):
        return find(self.frame(), pyatspi.ROLE_LIST, name="Records")

    def view(self):
        return find(self.frame(), pyatspi.ROLE_TEXT, name="Document")

    def use(self):
        """The helpers of the other end-to-end tests act on this program."""
        ui.app_node = self.app
        ui.main_window = self.frame

    def place(self, x, y):
        """Moves the window (no window manager places it) and gives it the
        keyboard."""
        self.window_id = wait_for("%s's window" % self.name, lambda: subprocess.run(
            ["xdotool", "search", "--all", "--pid", str(self.process.pid), "--name",
             "^Notelode --- "], capture_output=True, text=True).stdout.split())[0]
        ui.xdotool("windowmove", "--sync", self.window_id, x, y)
        wait_for("%s's window in its place" % self.name, lambda: self.records() and (
            self.records().queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x >= x))

    def focus(self):
        ui.xdotool("windowfocus", "--sync", self.window_id)

    def listed(self):
        return ui.list_names(self.records())

    def shown_text(self):
        return ui.text_of(self.view())

    def open_record(self, name):
        self.use()
        self.focus()
        ui.click_entry(self.records(), name)
        ui.press(find(self.frame(), pyatspi.ROLE_PUSH_BUTTON, name="Open"))
        expected = read(os.path.join(self.folder, name + ".txt")).decode()
        expected = expected.rstrip("\r\n").replace("\r\n", "\n")
        if not ui.eventually("%s opened on %s" % (name, self.name),
                             lambda: self.shown_text() == expected):
            raise AssertionError("%s opened on %s shows %r" % (name, self.name,
                                                                self.shown_text()))

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def latency(what, arrived, shown, timeout=30.0):
    """Polls both: when the file arrived in the folder, and when the window
    showed it. Answers the seconds between the two (None when the window
    never showed it)."""
    arrived_at = shown_at = None
    end = time.monotonic() + timeout
    while time.monotonic() < end and shown_at is None:
        now = time.monotonic()
        if arrived_at is None and arrived():
            arrived_at = now
        if arrived_at is not None:
            try:
                if shown():
                    shown_at = time.monotonic()
            except Exception:
                pass
        ui.pump(0.005)
    if arrived_at is None:
        check(False, what + ": the file never arrived")
        return None
    if shown_at is None:
        check(False, what + ": the window never showed it")
        return None
    return shown_at - arrived_at


def run(pair):
    a_folder, b_folder = pair.folder("a"), pair.folder("b")
    with open(os.path.join(a_folder, "Shared.txt"), "wb") as f:
        f.write(b"the first line\r\nthe second line\r\n")
    pair.wait_connected()
    wait_for("Shared.txt on both sides", lambda: read(os.path.join(b_folder, "Shared.txt")))
    pair.wait_in_sync()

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

        pair.wait_in_sync("the save to settle")
        hidden = sorted(n for n in pair.sent_names("a") | pair.sent_names("b")
                        if os.path.basename(n).startswith(".notelode-"))
        check(hidden == [], "no hidden temporary of Notelode's went to the other machine: %r"
              % hidden)
        check(not any(n.startswith(".notelode-") for n in os.listdir(b_folder)),
              "b's folder holds none of a's temporaries")
    finally:
        a.stop()
        b.stop()


def steps():
    open(os.path.join(WORK, "notelode.log"), "ab").close()
    with SyncthingPair(WORK) as pair:
        try:
            run(pair)
        except AssertionError:
            for name in ("a", "b"):
                print("--- syncthing %s:\n%s" % (name, pair.log_tail(name)))
            raise


if __name__ == "__main__":
    ui.main(steps, "sync end-to-end")
