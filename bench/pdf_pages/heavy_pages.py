#!/usr/bin/env python3
"""Heavy but legal PDF pages on one core: whether every page of a document each of whose
pages costs most of the helper's CPU limit is drawn when the program's two helpers share one
core. Under Xvfb, through the end-to-end driver.

    heavy_pages.py --binary PATH [--pages N] [--share 0.75] [--cpu-limit 10]

The page's cost is calibrated on this machine first: one page drawn by the helper alone,
outside the program, with a known number of fills, then as many fills as make `share` of the
CPU limit. The program (every thread of it, so every helper it starts) is then pinned to one
core, and every page of the document is asked for at once through the page's own route, so
that the program's two helpers draw two pages at a time on that core. Prints one line per page
(drawn or failed, seconds from the asking), the program's limit lines, and
`all_pages_shown=yes|no`.
"""

import argparse
import os
import re
import resource
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "apps", "desktop", "e2e"))

from driver import Harness, Run, WebDriverError, go_to, write_person  # noqa: E402
from hostile_pdfs import cpu_bomb  # noqa: E402
from measure import store_pdf  # noqa: E402

FILE_NAME = "heavy.pdf"
DEPTH = 8  # 4**8 fills per drawing of the first form
OVER_LIMIT = "PDF 页面超出限制："


def heavy_pdf(pages, repeats, depth=DEPTH):
    """Each page draws a tree of shared forms `repeats` times: repeats * 4**depth fills."""
    return cpu_bomb(pages=pages, depth=depth, repeats=repeats)


def cpu_seconds_of_one_page(helper, pdf):
    """The CPU the helper spends drawing page 1 of `pdf` 800 pixels wide, alone."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run([helper, "page", "1", "800"], input=pdf, stdout=subprocess.DEVNULL, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def pin_program(pid, cpu):
    """Every thread of the program onto one core; what they start inherits it."""
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            os.sched_setaffinity(int(task), {cpu})
        except OSError:
            pass


# Every page asked for at once, as a preview does for the pages in view: each answer's status
# and the seconds from the asking to it, in page order.
ASK_ALL = """
const [source, pages] = arguments;
const done = arguments[arguments.length - 1];
const started = performance.now();
Promise.all(pages.map((n) => fetch(`${source}/pages/${n}?width=800`).then(
  (r) => r.arrayBuffer().then(() => [r.status, (performance.now() - started) / 1000]),
  () => [0, (performance.now() - started) / 1000]))).then(done);
"""

def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--pages", type=int, default=4)
    parser.add_argument("--share", type=float, default=0.75, help="of the CPU limit, per page")
    parser.add_argument("--cpu-limit", type=float, default=10.0, help="the helper's CPU limit in seconds")
    parser.add_argument("--out", default="heavy-pages-shots")
    options = parser.parse_args()
    binary = os.path.abspath(options.binary)
    helper = os.path.join(os.path.dirname(binary), "quillory-pdf-pages")

    one = cpu_seconds_of_one_page(helper, heavy_pdf(1, 1))
    repeats = max(1, round(options.share * options.cpu_limit / one))
    pdf = heavy_pdf(options.pages, repeats)
    page_cpu = cpu_seconds_of_one_page(helper, pdf)
    print(f"calibration: {one:.2f} s per form tree, {repeats} per page: {page_cpu:.2f} s of CPU per page alone "
          f"({page_cpu / options.cpu_limit:.0%} of the limit)")
    sys.stdout.flush()

    os.environ["LIBGL_ALWAYS_SOFTWARE"] = "1"
    run = Run()
    with Harness(binary, options.out, run, keep=False) as h:
        if not h.wait_ready(120):
            raise RuntimeError("the page did not load")
        h.driver.s("POST", "/timeouts", {"script": 900_000})
        root = h.create_workspace("heavy pages")
        person = write_person(root, "Heavy Pages")
        stored = store_pdf(h, person, FILE_NAME, pdf)
        program = h.program_pid()
        cpu = sorted(os.sched_getaffinity(0))[0]
        pin_program(program, cpu)
        print(f"the program and its helpers pinned to core {cpu}")
        h.start_page("zh-CN")
        go_to(h.driver, "/archives")
        source = "quillory://app/" + stored
        answers = h.driver.async_script(ASK_ALL, source, list(range(1, options.pages + 1)), timeout=900)
        results = {}
        for number, (status, seconds) in zip(range(1, options.pages + 1), answers):
            results[number] = "shown" if status == 200 else f"failed ({status})"
            print(f"page {number}: {results[number]} {seconds:.1f} s after it was asked for")
        with open(h.log_path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if OVER_LIMIT in line:
                    print("program: " + line.rstrip("\n"))
        print(f"all_pages_shown={'yes' if all(s == 'shown' for s in results.values()) else 'no'}")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (WebDriverError, RuntimeError, OSError, subprocess.CalledProcessError) as error:
        print(f"heavy pages failed: {error}", file=sys.stderr)
        sys.exit(1)
