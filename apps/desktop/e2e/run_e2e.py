#!/usr/bin/env python3
"""End-to-end checks of the desktop program, driven through WebKitWebDriver.

Runs every `*_e2e.py` script beside this file (the shell's first), each against a freshly
started program with its own temporary HOME and XDG folders, Xvfb display and session bus
(see driver.py).

    run_e2e.py --binary build/package/apps/desktop/native/quillory --out build/e2e [--only people,shell]
"""

import argparse
import glob
import importlib
import os
import shutil
import subprocess
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from driver import Harness, Run, WebDriverError  # noqa: E402


def scripts(only):
    here = os.path.dirname(os.path.abspath(__file__))
    names = sorted(os.path.basename(p)[:-len("_e2e.py")]
                   for p in glob.glob(os.path.join(here, "*_e2e.py"))
                   if os.path.basename(p) != "run_e2e.py")
    names.sort(key=lambda name: name != "shell")
    if only:
        wanted = set(only.split(","))
        unknown = wanted - set(names)
        if unknown:
            raise SystemExit(f"e2e: no script named {', '.join(sorted(unknown))}")
        names = [n for n in names if n in wanted]
    return names


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True, help="the quillory executable")
    parser.add_argument("--out", default="build/e2e", help="where screenshots go")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folders")
    parser.add_argument("--only", default="", help="comma-separated script names")
    options = parser.parse_args()
    binary = os.path.abspath(options.binary)
    if not os.access(binary, os.X_OK):
        print(f"e2e: {binary} is not an executable")
        print("0 passed, 1 failed")
        return 1
    for tool in ("Xvfb", "WebKitWebDriver", "dbus-run-session"):
        if shutil.which(tool) is None:
            print(f"e2e: {tool} is missing (run scripts/setup)")
            print("0 passed, 1 failed")
            return 1

    run = Run()
    for name in scripts(options.only):
        print(f"---- {name}")
        sys.stdout.flush()
        module = importlib.import_module(f"{name}_e2e")
        try:
            with Harness(binary, options.out, run, options.keep) as h:
                module.run(h)
        except (WebDriverError, RuntimeError, OSError, KeyError, TypeError, ValueError,
                AttributeError, subprocess.SubprocessError) as error:
            traceback.print_exc()
            run.check(f"{name}: harness", False, str(error))
    print(f"{run.passed} passed, {run.failed} failed")
    return 0 if run.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
