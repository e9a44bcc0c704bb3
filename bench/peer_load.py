#!/usr/bin/env python3
"""How long another editor takes to take a whole file in, as its user waits.

    peer_load.py FILE [SMALL] -- COMMAND...

Starts COMMAND FILE (and COMMAND SMALL, a file of a line, for the start-up
alone) on the current display, with a home and settings of its own (set up by a first run), and
watches the process's processor time: the file is in once the process has
used under a tenth of the processor for a second (or ended); the time is
that of its last busy moment. Prints the time to that idle
for FILE less that for SMALL, the processor time used until then less that
for SMALL (cpu_ms), and the peak resident memory of the
process. Each is the median of three runs, interleaved.
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """The process's processor time, and whether it has ended."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK, fields[0] == "Z"


def run(command, path, home):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config",
               XDG_DATA_HOME=home + "/.local/share", XDG_CACHE_HOME=home + "/.cache",
               XDG_RUNTIME_DIR=home)
    start = time.monotonic()
    proc = subprocess.Popen(command + [path], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    samples = [(start, 0.0)]
    last_busy = start
    try:
        while time.monotonic() - start < 120:
            time.sleep(0.02)
            now = time.monotonic()
            cpu, ended = cpu_seconds(proc.pid)
            if ended:
                break
            if (cpu - samples[-1][1]) / (now - samples[-1][0]) >= 0.1:
                last_busy = now
            samples.append((now, cpu))
            if now - start > 2.0 and now - last_busy > 1.0:
                break
        idle_at = last_busy - start
        cpu_used = samples[-1][1]
    finally:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        # The memory of this process alone, whichever way it ended.
        _, _, usage = os.wait4(proc.pid, 0)
        proc.returncode = 0
    peak = usage.ru_maxrss
    return idle_at, peak, cpu_used


def main():
    args = sys.argv[1:]
    split = args.index("--")
    files, command = args[:split], args[split + 1:]
    small = files[1] if len(files) > 1 else None
    if small is None:
        small = tempfile.mktemp(suffix=".txt")
        with open(small, "w") as f:
            f.write("a line\n")
    # One home for all runs, set up by a first run: a program's first start
    # in a new home does work of its own.
    home = tempfile.mkdtemp(prefix="peer-home-")
    run(command, small, home)
    big_runs, small_runs, peaks, big_cpu, small_cpu = [], [], [], [], []
    for _ in range(3):
        t, peak, cpu = run(command, files[0], home)
        big_runs.append(t)
        peaks.append(peak)
        big_cpu.append(cpu)
        t, _, cpu = run(command, small, home)
        small_runs.append(t)
        small_cpu.append(cpu)
    shutil.rmtree(home, ignore_errors=True)
    ms = (statistics.median(big_runs) - statistics.median(small_runs)) * 1000
    cpu_ms = (statistics.median(big_cpu) - statistics.median(small_cpu)) * 1000
    print(f"peer-load {os.path.basename(command[0])} file={os.path.basename(files[0])} "
          f"whole_ms={ms:.0f} cpu_ms={cpu_ms:.0f} peak_mib={statistics.median(peaks) / 1024:.0f}")


if __name__ == "__main__":
    main()
