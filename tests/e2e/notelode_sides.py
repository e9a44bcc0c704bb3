"""One Notelode per machine for the end-to-end tests of a synced records
folder: each started with --data on its own copy of the folder and a home of
its own, found in the accessibility tree by its process, its window moved to
a place of its own (no window manager places it), and a way to measure how
long after a file's arrival the window shows it.

    a = Side("a", pair.folder("a"))
    a.place(0, 0); a.use(); a.open_record("Shared")
    seconds = latency("what", lambda: file arrived, lambda: window shows it)
"""

import os
import subprocess
import time

import e2e_notelode as ui
import pyatspi
from e2e_notelode import check, wait_for, children, find

WORK = os.environ["NOTELODE_E2E_WORK"]
EXE = os.environ["NOTELODE_E2E_EXE"]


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
