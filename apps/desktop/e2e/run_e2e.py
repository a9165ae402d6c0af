#!/usr/bin/env python3
"""End-to-end checks of the desktop program, driven through WebKitWebDriver.

Runs every `*_e2e.py` script beside this file (the shell's first), each in a process of its
own against a freshly started program with its own temporary HOME and XDG folders, Xvfb
display, session bus and WebDriver port (see driver.py), so that several run at once: JOBS at
a time (default E2E_JOBS, else 3). A script's output is printed whole when it finishes, and
its screenshots go to OUT/<script>/. A script that sets `ALONE = True` at module level runs
with no other script beside it; one that sets `ENVIRONMENT` (a dict) starts its program with
those variables too. A script that sets `RUN_SECONDS` (about how long it runs, three at a time
on two cores: only the order counts) starts before every script that declares less or nothing,
the shell's still first: the longest first, so that no long script runs on alone at the end.

    run_e2e.py --binary build/package/apps/desktop/native/quillory --out build/e2e [--only people,shell]
"""

import argparse
import glob
import importlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from driver import Harness, Run, WebDriverError  # noqa: E402


def scripts(only):
    names = sorted(os.path.basename(p)[:-len("_e2e.py")]
                   for p in glob.glob(os.path.join(HERE, "*_e2e.py"))
                   if os.path.basename(p) != "run_e2e.py")
    names.sort(key=lambda name: (name != "shell", -declared_seconds(name)))
    if only:
        wanted = set(only.split(","))
        unknown = wanted - set(names)
        if unknown:
            raise SystemExit(f"e2e: no script named {', '.join(sorted(unknown))}")
        names = [n for n in names if n in wanted]
    return names


def run_one(name, binary, out, keep, counts_fd):
    """Runs one script in this process and writes its counts to the process that started it."""
    run = Run()
    try:
        module = importlib.import_module(f"{name}_e2e")
        with Harness(binary, os.path.join(out, name), run, keep,
                     getattr(module, "ENVIRONMENT", None)) as h:
            module.run(h)
    except (WebDriverError, RuntimeError, OSError, KeyError, TypeError, ValueError,
            AttributeError, ImportError, subprocess.SubprocessError) as error:
        traceback.print_exc()
        sys.stderr.flush()
        run.check(f"{name}: harness", False, str(error))
    with os.fdopen(counts_fd, "w", encoding="utf-8") as f:
        json.dump({"passed": run.passed, "failed": run.failed}, f)
    return 0 if run.failed == 0 else 1


def declared_seconds(name):
    """How long the script says it runs, 0 where it says nothing (or cannot be imported: its
    own process reports why)."""
    try:
        seconds = getattr(importlib.import_module(f"{name}_e2e"), "RUN_SECONDS", 0)
    except Exception:  # noqa: BLE001 - any fault here is reported by the script's own run
        return 0
    return seconds if isinstance(seconds, (int, float)) else 0


def runs_alone(name):
    """Whether the script asks to run with no other script beside it (an unimportable script
    does not: its own process reports why)."""
    try:
        return getattr(importlib.import_module(f"{name}_e2e"), "ALONE", False) is True
    except Exception:  # noqa: BLE001 - any fault here is reported by the script's own run
        return False


class Child:
    """One script running in a process of its own."""

    def __init__(self, name, alone, options, binary, capture):
        self.name = name
        self.alone = alone
        # Nothing by name in a shared temporary folder: the output file has none, and the
        # counts come back through a pipe.
        self.output = tempfile.TemporaryFile() if capture else None
        self.counts, counts_end = os.pipe()
        command = [sys.executable, os.path.abspath(__file__), "--binary", binary,
                   "--out", options.out, "--script", name, "--counts-fd", str(counts_end)]
        if options.keep:
            command.append("--keep")
        self.started = time.monotonic()
        try:
            self.proc = subprocess.Popen(command, stdout=self.output, pass_fds=(counts_end,),
                                         stderr=subprocess.STDOUT if capture else None)
        finally:
            os.close(counts_end)

    def finish(self, run):
        """Prints what the script printed, then adds its counts to the run's."""
        seconds = time.monotonic() - self.started
        if self.output is not None:
            print(f"---- {self.name}")
            sys.stdout.flush()
            self.output.seek(0)
            shutil.copyfileobj(self.output, sys.stdout.buffer)
            sys.stdout.buffer.flush()
            self.output.close()
        try:
            with os.fdopen(self.counts, encoding="utf-8") as f:
                counts = json.load(f)
            run.passed += int(counts["passed"])
            run.failed += int(counts["failed"])
        except (OSError, ValueError, KeyError, TypeError):
            run.check(f"{self.name}: harness", False,
                      f"the script's process ended with status {self.proc.returncode} "
                      "before counting its checks")
        print(f"     {self.name}: {seconds:.0f}s")
        sys.stdout.flush()


def run_all(names, options, binary, jobs):
    run = Run()
    pending = list(names)
    running = []
    capture = jobs > 1
    try:
        while pending or running:
            while pending and len(running) < jobs:
                alone = runs_alone(pending[0])
                if running and (alone or any(c.alone for c in running)):
                    break
                name = pending.pop(0)
                if not capture:
                    print(f"---- {name}")
                    sys.stdout.flush()
                running.append(Child(name, alone, options, binary, capture))
                if alone:
                    break
            time.sleep(0.2)
            for child in [c for c in running if c.proc.poll() is not None]:
                running.remove(child)
                child.finish(run)
    except KeyboardInterrupt:
        # The scripts got the interrupt as well and close their programs; wait for them.
        for child in running:
            child.proc.wait()
        raise
    return run


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True, help="the quillory executable")
    parser.add_argument("--out", default="build/e2e", help="where screenshots go")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folders")
    parser.add_argument("--only", default="", help="comma-separated script names")
    parser.add_argument("--jobs", type=int, default=None,
                        help="scripts run at once (default E2E_JOBS, else 3)")
    parser.add_argument("--script", help=argparse.SUPPRESS)
    parser.add_argument("--counts-fd", type=int, help=argparse.SUPPRESS)
    options = parser.parse_args()
    binary = os.path.abspath(options.binary)
    if options.script:
        return run_one(options.script, binary, options.out, options.keep, options.counts_fd)

    if not os.access(binary, os.X_OK):
        print(f"e2e: {binary} is not an executable")
        print("0 passed, 1 failed")
        return 1
    for tool in ("Xvfb", "WebKitWebDriver", "dbus-run-session"):
        if shutil.which(tool) is None:
            print(f"e2e: {tool} is missing (run scripts/setup)")
            print("0 passed, 1 failed")
            return 1
    jobs = options.jobs
    if jobs is None:
        try:
            jobs = int(os.environ.get("E2E_JOBS", "3"))
        except ValueError:
            raise SystemExit(f"e2e: E2E_JOBS={os.environ['E2E_JOBS']!r} is not a number") from None
    if jobs < 1:
        raise SystemExit("e2e: at least one script must run at a time")

    started = time.monotonic()
    run = run_all(scripts(options.only), options, binary, jobs)
    print(f"     {jobs} at a time, {time.monotonic() - started:.0f}s in all")
    print(f"{run.passed} passed, {run.failed} failed")
    return 0 if run.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
