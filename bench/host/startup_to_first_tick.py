#!/usr/bin/env python3
"""Start-up of corridor-saver to its first timer tick.

Starts the saver (full screen, or preview inside a window of its own) again
and again with step tracing on, notes when the trace reports the first timer
tick, then ends it with SIGTERM. Prints each run and the median, in wall
time and in the CPU time the saver had used by then (all its threads; this
figure holds steadier than wall time on a machine shared with other work).

Run under a display, e.g.:
    tests/support/with-xvfb.sh bench/host/startup_to_first_tick.py build/dev/saver/corridor-saver
"""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time


TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def cpu_ms(pid):
    """User plus system CPU time of a running process, in milliseconds."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / TICKS_PER_SECOND


def one_run(saver, args, env):
    start = time.monotonic()
    proc = subprocess.Popen([saver, *args], stderr=subprocess.PIPE, text=True, env=env)
    steps = {}
    for line in proc.stderr:
        if line.startswith("corridor-saver: "):
            steps[line[len("corridor-saver: "):].strip()] = (time.monotonic() - start) * 1000
            if "first timer tick" in steps:
                steps["cpu"] = cpu_ms(proc.pid)
                break
    proc.send_signal(signal.SIGTERM)
    proc.stderr.close()
    proc.wait(timeout=30)
    return steps


def main():
    saver = sys.argv[1] if len(sys.argv) > 1 else "build/dev/saver/corridor-saver"
    runs = int(os.environ.get("RUNS", "7"))
    folder = tempfile.mkdtemp(prefix="bench-host-")
    env = dict(os.environ, CORRIDOR_SAVER_TRACE="1", SDL_AUDIODRIVER="dummy",
               SCREENSAVER_REGISTRY=os.path.join(folder, "registry.sqlite"),
               SCREENSAVER_NO_DIALOGS="1")
    for label, args in (("full screen", ["/s"]), ("window 800x600", ["--window", "800x600", "/s"])):
        firsts, cpus = [], []
        for i in range(runs):
            steps = one_run(saver, args, env)
            first = steps.get("first timer tick")
            if first is None:
                print(f"{label} run {i}: no timer tick ({sorted(steps)})")
                continue
            firsts.append(first)
            cpus.append(steps["cpu"])
            renderer = steps.get("start sound", 0) - steps.get("start renderer", 0)
            print(f"{label} run {i}: first tick {first:7.1f} ms, cpu {steps['cpu']:6.1f} ms"
                  f"  (renderer start {renderer:6.1f} ms, settings loaded at "
                  f"{steps.get('enumerate devices', 0):6.1f} ms)")
        if firsts:
            print(f"{label}: median {statistics.median(firsts):.1f} ms, "
                  f"min {min(firsts):.1f} ms, max {max(firsts):.1f} ms over {len(firsts)} runs; "
                  f"cpu median {statistics.median(cpus):.1f} ms")


if __name__ == "__main__":
    main()
