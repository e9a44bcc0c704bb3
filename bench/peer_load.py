#!/usr/bin/env python3
"""How long another editor takes to take a whole file in, as its user waits.

    peer_load.py [--key KEYS] [--versus BENCH] FILE [SMALL] -- COMMAND...

Starts COMMAND FILE (and COMMAND SMALL, a file of a line, for the start-up
alone) on the current display, with a home and settings of its own (set up by a first run), and
watches the process's processor time: the file is in once the process has
used under a tenth of the processor for a second (or ended); the time is
that of its last busy moment. Prints the time to that idle
for FILE less that for SMALL, the processor time used until then less that
for SMALL (cpu_ms), and the peak resident memory of the
process. Each is the median of three runs, interleaved.

--key KEYS: once the file is in, the window is given the keyboard and sent
KEYS (as xdotool names them, e.g. ctrl+End) through the XTEST extension,
and key_ms and key_cpu_ms are the time and processor time from the keys to
the next idle, less the same for SMALL. An editor that colours only the
lines it shows must colour every line before the last to show that one, so
ctrl+End times its colouring of the whole file.

--versus BENCH: each round also runs `BENCH highlight FILE` (notelode-bench)
on the same display, and prints Notelode's colouring of the same file beside
the editor's: its wall time (full_ms, the run with its layout, plus jump_ms,
the paint of the record's end that follows) and processor time
(end_cpu_ms), their medians and their ratios to key_ms and key_cpu_ms.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

# A process is busy while it uses at least this share of a processor.
BUSY_SHARE = 0.1
SAMPLE_S = 0.01


def cpu_seconds(pid):
    """The processor time of all the process's threads, and whether it has
    ended; from the scheduler's nanosecond counts."""
    total = 0
    try:
        with open(f"/proc/{pid}/stat") as f:
            if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                return 0.0, True
        for task in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    total += int(f.read().split()[0])
            except (FileNotFoundError, ProcessLookupError):
                pass  # a thread that has just ended
    except (FileNotFoundError, ProcessLookupError):
        return 0.0, True
    return total / 1e9, False


def wait_idle(pid, start, limit_s=120):
    """Watches the process from `start` until it has been idle for a second
    (and at least two have passed): the moment of its last busy sample and
    its processor time then, and whether it ended."""
    prev_t, (prev_cpu, ended) = time.monotonic(), cpu_seconds(pid)
    last_busy, busy_cpu = start, prev_cpu
    while not ended and prev_t - start < limit_s:
        time.sleep(SAMPLE_S)
        now = time.monotonic()
        cpu, ended = cpu_seconds(pid)
        if ended:
            break
        if (cpu - prev_cpu) / (now - prev_t) >= BUSY_SHARE:
            last_busy, busy_cpu = now, cpu
        prev_t, prev_cpu = now, cpu
        if now - start > 2.0 and now - last_busy > 1.0:
            break
    return last_busy, busy_cpu, ended


def window_of(pid, timeout_s=60):
    """The process's first window shown, or None."""
    try:
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)],
                             capture_output=True, text=True, timeout=timeout_s).stdout.split()
    except subprocess.TimeoutExpired:
        return None
    return out[0] if out else None


def send_keys(window, keys):
    # Without a window manager the keyboard goes where the focus is set.
    subprocess.run(["xdotool", "windowactivate", "--sync", window], capture_output=True)
    subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", keys], check=True)


def run(command, path, home, keys=None):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config",
               XDG_DATA_HOME=home + "/.local/share", XDG_CACHE_HOME=home + "/.cache",
               XDG_RUNTIME_DIR=home)
    start = time.monotonic()
    proc = subprocess.Popen(command + [path], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    key_s = key_cpu = None
    try:
        idle, cpu_used, ended = wait_idle(proc.pid, start)
        idle_at = idle - start
        if keys and not ended:
            window = window_of(proc.pid)
            if window is None:
                sys.exit(f"peer-load: {command[0]} shows no window")
            sent = time.monotonic()
            cpu_sent, _ = cpu_seconds(proc.pid)
            send_keys(window, keys)
            idle, cpu_idle, _ = wait_idle(proc.pid, sent)
            key_s, key_cpu = idle - sent, cpu_idle - cpu_sent
    finally:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        # The memory of this process alone, whichever way it ended.
        _, _, usage = os.wait4(proc.pid, 0)
        proc.returncode = 0
    return idle_at, usage.ru_maxrss, cpu_used, key_s, key_cpu


def notelode_highlight(bench, path):
    """notelode-bench highlight FILE: the colouring's wall and processor ms."""
    out = subprocess.run([bench, "highlight", path], capture_output=True, text=True,
                         check=True).stdout
    line = [l for l in out.splitlines() if l.startswith("highlight ")][-1]
    fields = dict(f.split("=", 1) for f in line.split()[1:])
    # Builds from before end_cpu_ms have the run's alone.
    cpu = fields.get("end_cpu_ms", fields["full_cpu_ms"])
    return (float(fields["full_ms"]) + float(fields["jump_ms"]), float(cpu),
            float(fields["stall_ms"]))


def median_ms(values):
    return statistics.median(values) * 1000


def main():
    args = sys.argv[1:]
    split = args.index("--")
    parser = argparse.ArgumentParser(usage=__doc__.split("\n\n")[1].strip())
    parser.add_argument("--key")
    parser.add_argument("--versus")
    parser.add_argument("files", nargs="+")
    options = parser.parse_args(args[:split])
    files, command = options.files, args[split + 1:]
    small = files[1] if len(files) > 1 else None
    if small is None:
        small = tempfile.mktemp(suffix=".txt")
        with open(small, "w") as f:
            f.write("a line\n")
    # Every run starts from one home set up by a first run: a program's first
    # start in a new home does work of its own, and a later start would find
    # what the run before it kept of the file (Kate goes back to where the
    # keys left the cursor, and colours from there before any key).
    template = tempfile.mkdtemp(prefix="peer-home-")
    run(command, small, template)

    def fresh_run(path):
        home = tempfile.mkdtemp(prefix="peer-home-")
        shutil.rmtree(home)
        shutil.copytree(template, home, symlinks=True, ignore_dangling_symlinks=True)
        try:
            return run(command, path, home, options.key)
        finally:
            shutil.rmtree(home, ignore_errors=True)

    big, small_runs = [], []
    notelode = []
    for _ in range(3):
        big.append(fresh_run(files[0]))
        small_runs.append(fresh_run(small))
        if options.versus:
            notelode.append(notelode_highlight(options.versus, files[0]))
    shutil.rmtree(template, ignore_errors=True)

    def less_small(i):
        return median_ms([r[i] for r in big]) - median_ms([r[i] for r in small_runs])

    name = os.path.basename(command[0])
    line = (f"peer-load {name} file={os.path.basename(files[0])} whole_ms={less_small(0):.0f} "
            f"cpu_ms={less_small(2):.0f} peak_mib={statistics.median(r[1] for r in big) / 1024:.0f}")
    if options.key:
        key_ms, key_cpu_ms = less_small(3), less_small(4)
        line += f" key_ms={key_ms:.0f} key_cpu_ms={key_cpu_ms:.0f}"
    print(line)
    if notelode:
        ms = statistics.median(n[0] for n in notelode)
        cpu_ms = statistics.median(n[1] for n in notelode)
        stall = max(n[2] for n in notelode)
        line = f"notelode-highlight file={os.path.basename(files[0])} ms={ms:.0f} cpu_ms={cpu_ms:.0f}"
        line += f" stall_max_ms={stall:.1f}"
        if options.key and key_ms > 0 and key_cpu_ms > 0:
            line += f" ratio_ms={ms / key_ms:.2f} ratio_cpu={cpu_ms / key_cpu_ms:.2f} (to {name})"
        print(line)


if __name__ == "__main__":
    main()
