#!/usr/bin/env python3
"""Heavy but legal PDF pages on one core: whether every page of a document each of whose
pages costs most of the helper's CPU limit is drawn when the program's two helpers share one
core. Under Xvfb, through the end-to-end driver.

    heavy_pages.py --binary PATH [--pages N] [--share 0.75] [--cpu-limit 10] [--runs 1] [--repeats R]
                   [--beside B]

The page's cost is calibrated in the program itself, on its core, before each run: a page is
drawn alone through the page's route, and its helper's CPU time read from the program's
reaped children, then as many drawings of a tree of fills as make `share` of the CPU limit
(or `repeats` drawings throughout). So the cost is the one the program pays (the sandbox's
filter sees each of the helper's many reads), as this machine's speed is then. The program
(every thread of it, so every helper it starts) is pinned to one core, and every page of the
document is asked for at once through the page's own route, so that the program's two helpers
draw two pages at a time on that core. Each run asks for the pages of a document of its own
(the same pages, other bytes: a failed document stays failed). The program runs at most two
helpers at once; `beside` more helpers draw the same page over and over outside the program, on
its core, while the pages are asked for, so that 2 + B helpers share the core.
Prints one line per page (drawn or failed, seconds from the asking), the program's limit
lines, `runs_all_pages_shown=K/N` and `all_pages_shown=yes|no` (yes: in every run).
"""

import argparse
import hashlib
import os
import re
import resource
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "apps", "desktop", "e2e"))

from driver import Harness, Run, WebDriverError, go_to, write_person  # noqa: E402
from hostile_pdfs import cpu_bomb  # noqa: E402
from measure import store_pdf  # noqa: E402
from pdf_queue_e2e import reaped_cpu_seconds  # noqa: E402

FILE_NAME = "heavy.pdf"
DEPTH = 7  # 4**7 fills per drawing of the first form: a quarter of a second here
OVER_LIMIT = "PDF 页面超出限制："


def heavy_pdf(pages, repeats, depth=DEPTH):
    """Each page draws a tree of shared forms `repeats` times: repeats * 4**depth fills."""
    return cpu_bomb(pages=pages, depth=depth, repeats=repeats)


def cpu_seconds_of_one_page(helper, pdf, cpu):
    """The CPU the helper spends drawing page 1 of `pdf` 800 pixels wide, alone on core `cpu`,
    outside the program (and its sandbox)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run([helper, "page", "1", "800"], input=pdf, stdout=subprocess.DEVNULL, check=True,
                   preexec_fn=lambda: os.sched_setaffinity(0, {cpu}))
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def page_cpu_in_program(h, person, program, repeats, tag):
    """The CPU the program's helper spends drawing page 1 of a page of `repeats` drawings, as
    the program draws it (in its sandbox, whose filter sees each of the helper's many reads)
    and alone: None when it fails."""
    pdf = heavy_pdf(1, repeats) + f"% calibration {tag}\n".encode()
    source = "quillory://app/" + store_pdf(h, person, f"calibration-{tag}.pdf", pdf)
    before = reaped_cpu_seconds(program)
    [(status, _)] = h.driver.async_script(ASK_ALL, source, [1], timeout=120)
    return reaped_cpu_seconds(program) - before if status == 200 else None


def calibrated(h, person, program, target, repeats, tag):
    """Drawings a page for a page that costs `target` seconds of CPU alone in the program now
    (this machine's speed drifts from one minute to the next), starting from `repeats`, and
    what such a page cost."""
    attempts = 4
    for attempt in range(attempts):
        cost = page_cpu_in_program(h, person, program, repeats, f"{tag}-{attempt}")
        if (cost is not None and abs(cost / target - 1) <= 0.04) or attempt == attempts - 1:
            return repeats, cost
        repeats = max(1, round(repeats * (0.7 if cost is None else target / cost)))


class HelpersBeside:
    """`count` helpers drawing page 1 of `pdf` one run after another on core `cpu`, outside
    the program, from the start of the block to its end."""

    def __init__(self, helper, pdf, cpu, count):
        self.command = ["taskset", "-c", str(cpu), helper, "page", "1", "800"]
        self.pdf = pdf
        self.stopping = threading.Event()
        self.lock = threading.Lock()
        self.running = set()
        self.threads = [threading.Thread(target=self.draw) for _ in range(count)]

    def draw(self):
        while not self.stopping.is_set():
            with self.lock:
                if self.stopping.is_set():
                    return
                proc = subprocess.Popen(self.command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
                self.running.add(proc)
            try:
                proc.communicate(self.pdf)
            except OSError:
                pass
            with self.lock:
                self.running.discard(proc)

    def __enter__(self):
        for thread in self.threads:
            thread.start()
        return self

    def __exit__(self, *_):
        with self.lock:
            self.stopping.set()
            for proc in self.running:
                proc.kill()
        for thread in self.threads:
            thread.join()


def pin_program(pid, cores):
    """Every thread of the program onto `cores`; what they start inherits it."""
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            os.sched_setaffinity(int(task), cores)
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
    parser.add_argument("--runs", type=int, default=1, help="each with a document of its own")
    parser.add_argument("--repeats", type=int, default=0, help="drawings of the form tree a page, in place of --share")
    parser.add_argument("--beside", type=int, default=0,
                        help="helpers drawing the same page outside the program, on its core, while the pages are asked for")
    parser.add_argument("--out", default="heavy-pages-shots")
    options = parser.parse_args()
    binary = os.path.abspath(options.binary)
    helper = os.path.join(os.path.dirname(binary), "quillory-pdf-pages")

    cpu = sorted(os.sched_getaffinity(0))[0]
    one = cpu_seconds_of_one_page(helper, heavy_pdf(1, 1), cpu)
    target = options.share * options.cpu_limit
    repeats = options.repeats or max(1, round(target / one))
    print(f"{one:.2f} s of CPU per form tree on core {cpu}, outside the program")
    sys.stdout.flush()

    os.environ["LIBGL_ALWAYS_SOFTWARE"] = "1"
    run = Run()
    with Harness(binary, options.out, run, keep=False) as h:
        if not h.wait_ready(120):
            raise RuntimeError("the page did not load")
        h.driver.s("POST", "/timeouts", {"script": 900_000})
        root = h.create_workspace("heavy pages")
        person = write_person(root, "Heavy Pages")
        program = h.program_pid()
        pin_program(program, {cpu})
        print(f"the program and its helpers pinned to core {cpu}"
              + (f", with {options.beside} more helpers drawing there while the pages are asked for" if options.beside else ""))
        h.start_page("zh-CN")
        go_to(h.driver, "/archives")
        shown_runs = 0
        for run_number in range(1, options.runs + 1):
            if options.repeats:
                page_cpu = page_cpu_in_program(h, person, program, repeats, str(run_number))
            else:
                repeats, page_cpu = calibrated(h, person, program, target, repeats, str(run_number))
            cost = "over the limit" if page_cpu is None else f"{page_cpu:.2f} s ({page_cpu / options.cpu_limit:.0%} of the limit)"
            print(f"run {run_number}: {repeats} drawings a page, each costing {cost} of CPU alone in the program")
            own_pdf = heavy_pdf(options.pages, repeats) + f"% run {run_number}\n".encode()
            key = hashlib.sha256(own_pdf).hexdigest()
            source = "quillory://app/" + store_pdf(h, person, f"{run_number}-{FILE_NAME}", own_pdf)
            with HelpersBeside(helper, heavy_pdf(1, repeats), cpu, options.beside):
                answers = h.driver.async_script(ASK_ALL, source, list(range(1, options.pages + 1)), timeout=900)
            results = {}
            for number, (status, seconds) in zip(range(1, options.pages + 1), answers):
                results[number] = "shown" if status == 200 else f"failed ({status})"
                print(f"run {run_number}, page {number}: {results[number]} {seconds:.1f} s after it was asked for")
            with open(h.log_path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    if OVER_LIMIT in line and key in line:
                        print("program: " + line.rstrip("\n"))
            shown_runs += all(s == "shown" for s in results.values())
            sys.stdout.flush()
        print(f"runs_all_pages_shown={shown_runs}/{options.runs}")
        print(f"all_pages_shown={'yes' if shown_runs == options.runs else 'no'}")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (WebDriverError, RuntimeError, OSError, subprocess.CalledProcessError) as error:
        print(f"heavy pages failed: {error}", file=sys.stderr)
        sys.exit(1)
