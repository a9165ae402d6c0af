#!/usr/bin/env python3
"""What hostile PDF pages cost the program on one core: under Xvfb, through the end-to-end
driver, the program (every thread, so every helper it starts) pinned to one core (or the
first `cores` of this script's), two pages of a document asked for at once through the page's
own route.

    hostile_pages.py --binary PATH [--rounds N] [--case waiting|bomb|plain|all] [--cores 1]

  waiting  a document whose pages only wait, without using the CPU: a stand-in helper
           (waiting_helper.c, compiled here) takes the helper's place beside a copy of the
           program; the seconds from the asking to the failure of both pages
  bomb     the hostile set's CPU bomb (hostile_pdfs.cpu_bomb): the same seconds
  plain    a plain PDF opened in the window while the CPU bomb's pages run, asked once the
           bomb's first two runs have ended (the helpers then run its second try): the
           milliseconds from the click on its open button to its first page on screen, and
           the same with nothing else running

Each round takes a document of its own (a failed document stays failed for the run).
Prints one `figure:` line per round and a summary line per case.
"""

import argparse
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "apps", "desktop", "e2e"))

from driver import Harness, Run, WebDriverError, go_to, wait_for, write_person  # noqa: E402
from heavy_pages import pin_program  # noqa: E402
from hostile_pdfs import cpu_bomb, simple_document  # noqa: E402
from measure import store_pdf  # noqa: E402
from pdf_queue_e2e import OPEN_AND_WATCH, close_opened  # noqa: E402

OVER_LIMIT = "PDF 页面超出限制："
PLAIN = "plain.pdf"

# Pages 1 and 2 asked for at once: each answer's status and seconds from the asking.
ASK_TWO = """
const [source] = arguments;
const done = arguments[arguments.length - 1];
const started = performance.now();
Promise.all([1, 2].map((n) => fetch(`${source}/pages/${n}?width=800`).then(
  (r) => r.arrayBuffer().then(() => [r.status, (performance.now() - started) / 1000]),
  () => [0, (performance.now() - started) / 1000]))).then(done);
"""

# The same, left running: the answers land in window.__asked.
ASK_TWO_LATER = """
const [source] = arguments;
window.__asked = null;
Promise.all([1, 2].map((n) => fetch(`${source}/pages/${n}?width=800`).then((r) => r.status, () => 0)))
  .then((statuses) => { window.__asked = statuses; });
return true;
"""

def over_limit_lines(h, key):
    with open(h.log_path, encoding="utf-8", errors="replace") as f:
        return [line for line in f if OVER_LIMIT in line and key in line]


def own(pdf, round_number):
    """The same document with bytes of its own: a comment after its end."""
    return pdf + f"% round {round_number}\n".encode()


def started_program(h, name, cores):
    if not h.wait_ready(120):
        raise RuntimeError("the page did not load")
    h.driver.s("POST", "/timeouts", {"script": 300_000})
    root = h.create_workspace(name)
    if not root:
        raise RuntimeError("no workspace")
    person = write_person(root, "Hostile Pages")
    program = h.program_pid()
    pin_program(program, cores)
    return person


def failure_seconds(h, person, name, pdf):
    """Both pages of `pdf` asked for at once: the seconds to the later of their answers, and
    whether both failed."""
    source = "quillory://app/" + store_pdf(h, person, name, pdf)
    answers = h.driver.async_script(ASK_TWO, source, timeout=300)
    return max(seconds for _, seconds in answers), all(status == 404 for status, _ in answers)


def milliseconds(value):
    return "never (60 s)" if value is None else f"{value:.0f} ms"


def summary(name, values, unit):
    values = [v for v in values if v is not None]
    if values:
        print(f"{name}: median {statistics.median(values):.{1 if unit == 's' else 0}f} {unit}, "
              f"range {min(values):.{1 if unit == 's' else 0}f}–{max(values):.{1 if unit == 's' else 0}f} {unit}, "
              f"{len(values)} rounds")
    sys.stdout.flush()


def waiting_case(binary, rounds, cores, out):
    folder = tempfile.mkdtemp(prefix="quillory-waiting-")
    try:
        program = os.path.join(folder, os.path.basename(binary))
        shutil.copy2(binary, program)
        subprocess.run(["cc", "-O2", "-o", os.path.join(folder, "quillory-pdf-pages"),
                        os.path.join(HERE, "waiting_helper.c")], check=True)
        seconds = []
        with Harness(program, out, Run(), keep=False) as h:
            person = started_program(h, "waiting pages", cores)
            for round_number in range(1, rounds + 1):
                took, failed = failure_seconds(h, person, f"waiting-{round_number}.pdf",
                                               f"waiting {round_number}\n".encode())
                print(f"figure: waiting document, round {round_number}: both pages failed={failed} "
                      f"{took:.1f} s after they were asked for")
                seconds.append(took)
        summary("waiting document's failure", seconds, "s")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def bomb_case(binary, rounds, cores, out):
    seconds = []
    with Harness(binary, out, Run(), keep=False) as h:
        person = started_program(h, "bomb pages", cores)
        for round_number in range(1, rounds + 1):
            pdf = own(cpu_bomb(2), round_number)
            took, failed = failure_seconds(h, person, f"bomb-{round_number}.pdf", pdf)
            runs = len(over_limit_lines(h, hashlib.sha256(pdf).hexdigest()))
            print(f"figure: CPU bomb, round {round_number}: both pages failed={failed} {took:.1f} s after they "
                  f"were asked for, {runs} runs over a limit")
            seconds.append(took)
    summary("CPU bomb's failure", seconds, "s")


def plain_case(binary, rounds, cores, out):
    beside, alone = [], []
    with Harness(binary, out, Run(), keep=False) as h:
        person = started_program(h, "plain beside a bomb", cores)
        store_pdf(h, person, PLAIN, simple_document())
        h.start_page("zh-CN")
        go_to(h.driver, "/archives")
        if not wait_for(h.driver, "return document.querySelectorAll('[data-testid=\"archive-card\"]').length > 0;", 30):
            raise RuntimeError("no archive card")
        for round_number in range(1, rounds + 1):
            shown = h.driver.async_script(OPEN_AND_WATCH, PLAIN, 60_000, timeout=90)
            close_opened(h)
            alone.append(shown)
            pdf = own(cpu_bomb(2), round_number)
            key = hashlib.sha256(pdf).hexdigest()
            source = "quillory://app/" + store_pdf(h, person, f"bomb-{round_number}.pdf", pdf)
            h.driver.script(ASK_TWO_LATER, source)
            # The first two runs end (each says so in its line); what runs then is the second try.
            deadline = time.time() + 120
            while time.time() < deadline and len(over_limit_lines(h, key)) < 2:
                time.sleep(0.05)
            asked_after = time.time()
            shown_beside = h.driver.async_script(OPEN_AND_WATCH, PLAIN, 60_000, timeout=90)
            print(f"figure: plain PDF, round {round_number}: first page shown {milliseconds(shown_beside)} after the "
                  f"click ({time.time() - asked_after:.1f} s after the bomb's first runs ended; "
                  f"{milliseconds(shown)} with nothing else running)")
            beside.append(shown_beside)
            close_opened(h)
            wait_for(h.driver, "return window.__asked;", 120)
    summary("plain PDF's first page, beside the bomb's second try", beside, "ms")
    summary("plain PDF's first page, alone", alone, "ms")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--case", choices=["waiting", "bomb", "plain", "all"], default="all")
    parser.add_argument("--cores", type=int, default=1)
    parser.add_argument("--out", default="hostile-pages-shots")
    options = parser.parse_args()
    binary = os.path.abspath(options.binary)
    cores = set(sorted(os.sched_getaffinity(0))[:options.cores])
    print(f"the program and its helpers pinned to cores {sorted(cores)}")
    os.environ["LIBGL_ALWAYS_SOFTWARE"] = "1"
    cases = {"waiting": waiting_case, "bomb": bomb_case, "plain": plain_case}
    for name, case in cases.items():
        if options.case in (name, "all"):
            case(binary, options.rounds, cores, options.out)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (WebDriverError, RuntimeError, OSError, subprocess.CalledProcessError) as error:
        print(f"hostile pages failed: {error}", file=sys.stderr)
        sys.exit(1)
