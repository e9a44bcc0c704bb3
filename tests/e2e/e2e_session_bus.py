"""End-to-end test: a start with no session bus. The program runs in the
private X server with a clean environment of its own and no
DBUS_SESSION_BUS_ADDRESS, where libdbus would start a bus for Qt's
accessibility bridge (dbus-launch --autolaunch, which leaves a dbus-daemon
running for the rest of the X session). Quit by SIGTERM, the program must
leave no process of its own behind. A dbus-send in the same place shows
afterwards that a bus really is started there, so the check cannot pass for
want of one."""

import os
import shutil
import signal
import subprocess
import sys
import time
import uuid

from e2e_notelode import WORK, EXE, DATA, PATIENCE, check, wait_for, main

# How long a process may go on after the program's exit before it counts
# as left behind (a bus's helpers end on their own within moments when
# they have no reason to stay).
SETTLE = 5


def marked(mark):
    """The processes whose environment carries the mark: the one started
    with it and all it started, however far they have moved away from it
    (a daemon forks twice and ends up a child of init)."""
    found = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/environ", "rb") as f:
                environment = f.read().split(b"\0")
            with open(f"/proc/{name}/comm", "rb") as f:
                command = f.read().decode(errors="replace").strip()
        except OSError:
            continue  # gone meanwhile, or not ours to read
        if mark in environment:
            found[int(name)] = command
    return found


def left_behind(mark):
    """What carries the mark once it has had SETTLE seconds to end."""
    deadline = time.monotonic() + SETTLE
    while (found := marked(mark)) and time.monotonic() < deadline:
        time.sleep(0.05)
    return found


def end(processes):
    for pid in processes:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def clean_environment(work, mark):
    """A home of its own, an empty runtime folder (no bus socket in it),
    the display, and nothing of the session running this test."""
    home = os.path.join(work, "home")
    runtime = os.path.join(work, "run")
    os.makedirs(home)
    os.makedirs(runtime, mode=0o700)
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
        "XDG_RUNTIME_DIR": runtime,
        "DISPLAY": os.environ["DISPLAY"],
        "LANGUAGE": "en",
        "QT_QPA_PLATFORM": "xcb",
        # Nor a printer.
        "CUPS_SERVER": os.path.join(work, "no-print-service"),
    }
    key, value = mark.split(b"=", 1)
    env[key.decode()] = value.decode()
    return env


def window_shown(pid, env):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def run():
    for tool in ("xdotool", "dbus-launch", "dbus-send"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is not installed (tools/notelode.sh test installs it)")
    program_mark = b"NOTELODE_SESSION_BUS_TEST=" + uuid.uuid4().hex.encode()
    env = clean_environment(os.path.join(WORK, "program"), program_mark)
    data = os.path.join(WORK, "Data")
    shutil.copytree(DATA, data, ignore=shutil.ignore_patterns("CMakeLists.txt"))
    with open(os.path.join(WORK, "notelode.log"), "ab") as log:
        program = subprocess.Popen([EXE, "--data", data], env=env, stdout=log, stderr=log,
                                   start_new_session=True)
    # The accessibility bridge reaches for the bus while Qt starts, before
    # the first window is shown.
    wait_for("the program's window",
             lambda: program.poll() is not None or window_shown(program.pid, env))
    check(program.poll() is None, "the program shows its window")
    program.send_signal(signal.SIGTERM)
    try:
        status = program.wait(PATIENCE)
    except subprocess.TimeoutExpired:
        program.kill()
        status = program.wait()
    check(status == 0, f"SIGTERM ends the program at once (status {status})")
    left = left_behind(program_mark)
    end(left)
    check(not left, "nothing the program started is left running: "
          + (", ".join(f"{c} ({p})" for p, c in sorted(left.items())) or "nothing"))

    # The same place for a plain D-Bus client: libdbus starts a bus, and the
    # check above sees it.
    control_mark = b"NOTELODE_SESSION_BUS_CONTROL=" + uuid.uuid4().hex.encode()
    control_env = clean_environment(os.path.join(WORK, "control"), control_mark)
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                    "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId"], env=control_env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=PATIENCE)
    started = left_behind(control_mark)
    end(started)
    check("dbus-daemon" in started.values(),
          "a D-Bus client in the same place leaves a bus running (so the check can fail): "
          + (", ".join(sorted(started.values())) or "nothing"))


if __name__ == "__main__":
    main(run, "start with no session bus")
