#!/usr/bin/env python3
"""What hostile PDF pages cost the program on one core: under Xvfb, through the end-to-end
driver, the program (every thread, so every helper it starts) pinned to one core (or the
first `cores` of this script's), two pages of a document asked for at once through the page's
own route.

    hostile_pages.py --binary PATH [--rounds N] [--case waiting|bomb|plain|retries|animated|all] [--cores 1]

  waiting  a document whose pages only wait, without using the CPU: a stand-in helper
           (waiting_helper.c, compiled here) takes the helper's place beside a copy of the
           program; the seconds from the asking to the failure of both pages
  bomb     the hostile set's CPU bomb (hostile_pdfs.cpu_bomb): the same seconds
  plain    a plain PDF opened in the window while the CPU bomb's pages run, asked once the
           bomb's first two runs have ended (the helpers then run its second try): the
           milliseconds from the click on its open button to its first page on screen, and
           the same with nothing else running
  retries  two CPU bombs' first pages asked at once, so that both run into their limits
           beside each other and (when they were busy on the CPU) are drawn once more, and a
           plain PDF's first page asked through the route while their first tries run: the
           seconds from its asking to its image, which the bombs' second tries must not hold
           back (it waits for a slot, at most the helper's wall limit, then is drawn), how
           many runs of each bomb ran into a limit, and the CPU time of their first tries
  animated an animated PNG (acTL, fcTL, fdAT) of 3.4 MB answered in place of a page by a
           stand-in helper (answering_helper.c, compiled here) beside a copy of the program,
           shown the way the page shows a page's image: whether it was refused, and the web
           process's memory (VmRSS before, its most while sampled for 15 s, after) and the
           longest the window took to answer a script meanwhile; a round whose web process
           passes 4 GB ends there

Each round takes a document of its own (a failed document stays failed for the run).
Prints one `figure:` line per round and a summary line per case.
"""

import argparse
import contextlib
import hashlib
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "apps", "desktop", "e2e"))

from driver import (Harness, Run, WebDriverError, descendant_processes, go_to, process_comm,  # noqa: E402
                    process_stat, wait_for, write_person)
from heavy_pages import pin_program  # noqa: E402
from hostile_pdfs import cpu_bomb, simple_document  # noqa: E402
from measure import store_pdf  # noqa: E402
from pdf_queue_e2e import OPEN_AND_WATCH, close_opened, page_helpers  # noqa: E402

OVER_LIMIT = "PDF 页面超出限制："
PLAIN = "plain.pdf"

# The given pages asked for at once: each answer's status and seconds from the asking.
ASK = """
const [source, pages] = arguments;
const done = arguments[arguments.length - 1];
const started = performance.now();
Promise.all(pages.map((n) => fetch(`${source}/pages/${n}?width=800`).then(
  (r) => r.arrayBuffer().then(() => [r.status, (performance.now() - started) / 1000]),
  () => [0, (performance.now() - started) / 1000]))).then(done);
"""

# The given addresses asked for at once, left running: the answers land in window.__asked.
ASK_LATER = """
const [addresses] = arguments;
window.__asked = null;
Promise.all(addresses.map((address) => fetch(address).then((r) => r.status, () => 0)))
  .then((statuses) => { window.__asked = statuses; });
return true;
"""

# A page's image shown as the page shows one (read whole, then an image of it on screen): how
# it ended ("refused" when the route answered a failure, "shown" or "undecoded"), the route's
# status and the image's bytes.
SHOW_PAGE = """
const [address] = arguments;
const done = arguments[arguments.length - 1];
fetch(address).then((r) => {
  if (!r.ok) { done(['refused', r.status, 0]); return; }
  r.blob().then((blob) => {
    const image = new Image();
    image.dataset.benchImage = '1';
    image.style.cssText = 'position:fixed;left:0;top:0;width:800px;z-index:99999';
    image.onload = () => done(['shown', r.status, blob.size]);
    image.onerror = () => done(['undecoded', r.status, blob.size]);
    image.src = URL.createObjectURL(blob);
    document.body.appendChild(image);
  });
}, () => done(['failed', 0, 0]));
"""

REMOVE_IMAGES = """
document.querySelectorAll('[data-bench-image]').forEach((image) => { URL.revokeObjectURL(image.src); image.remove(); });
return true;
"""

FAILED = "PDF 页面绘制失败："
WEB_PROCESS_COMM = "WebKitWebProces"  # as the kernel keeps it (15 characters)
GIB = 1 << 30
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def lines_of(h, prefix, key):
    with open(h.log_path, encoding="utf-8", errors="replace") as f:
        return [line.rstrip("\n") for line in f if prefix in line and key in line]


def over_limit_lines(h, key):
    return lines_of(h, OVER_LIMIT, key)


def own(pdf, round_number):
    """The same document with bytes of its own: a comment after its end."""
    return pdf + f"% round {round_number}\n".encode()


@contextlib.contextmanager
def beside_stand_in(binary, source):
    """A copy of the program with the stand-in helper compiled from `source` in the helper's
    place: the copy's path."""
    folder = tempfile.mkdtemp(prefix="quillory-stand-in-")
    try:
        program = os.path.join(folder, os.path.basename(binary))
        shutil.copy2(binary, program)
        subprocess.run(["cc", "-O2", "-o", os.path.join(folder, "quillory-pdf-pages"), os.path.join(HERE, source)],
                       check=True)
        yield program
    finally:
        shutil.rmtree(folder, ignore_errors=True)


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
    answers = h.driver.async_script(ASK, source, [1, 2], timeout=300)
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
    seconds = []
    with beside_stand_in(binary, "waiting_helper.c") as program, Harness(program, out, Run(), keep=False) as h:
        person = started_program(h, "waiting pages", cores)
        for round_number in range(1, rounds + 1):
            took, failed = failure_seconds(h, person, f"waiting-{round_number}.pdf",
                                           f"waiting {round_number}\n".encode())
            print(f"figure: waiting document, round {round_number}: both pages failed={failed} "
                  f"{took:.1f} s after they were asked for")
            seconds.append(took)
    summary("waiting document's failure", seconds, "s")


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
            h.driver.script(ASK_LATER, [f"{source}/pages/{n}?width=800" for n in (1, 2)])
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


@contextlib.contextmanager
def sampled_cpu(pids):
    """The CPU seconds each of `pids` had used when last seen, sampled while the block runs."""
    seen = {pid: 0.0 for pid in pids}
    done = threading.Event()

    def sample():
        while not done.is_set():
            for pid in seen:
                try:
                    fields = process_stat(pid)
                    seen[pid] = (int(fields[11]) + int(fields[12])) / CLOCK_TICKS
                except (OSError, ValueError, IndexError):
                    pass
            done.wait(0.1)

    sampler = threading.Thread(target=sample, daemon=True)
    sampler.start()
    try:
        yield seen
    finally:
        done.set()
        sampler.join()


def retries_case(binary, rounds, cores, out):
    beside, alone = [], []
    with Harness(binary, out, Run(), keep=False) as h:
        person = started_program(h, "a plain page beside two bombs", cores)
        program = h.program_pid()
        plain = "quillory://app/" + store_pdf(h, person, PLAIN, simple_document())
        for round_number in range(1, rounds + 1):
            [(_, took_alone)] = h.driver.async_script(ASK, plain, [1], timeout=90)
            alone.append(took_alone * 1000)
            bombs = [own(cpu_bomb(1), f"{round_number}{side}") for side in "ab"]
            sources = ["quillory://app/" + store_pdf(h, person, f"bomb-{round_number}{side}.pdf", pdf)
                       for side, pdf in zip("ab", bombs)]
            asked = time.time()
            h.driver.script(ASK_LATER, [f"{source}/pages/1?width=800" for source in sources])
            # Asked once both bombs' first tries run.
            deadline = time.time() + 60
            while time.time() < deadline and len(page_helpers(program)) < 2:
                time.sleep(0.02)
            after = time.time() - asked
            first_tries = set(page_helpers(program))
            with sampled_cpu(first_tries) as cpu:
                [(status, took)] = h.driver.async_script(ASK, plain, [1], timeout=120)
            wait_for(h.driver, "return window.__asked;", 120)
            runs = [len(over_limit_lines(h, hashlib.sha256(pdf).hexdigest())) for pdf in bombs]
            # Whether the bombs were busy enough to be drawn again shows in their first tries'
            # CPU time.
            print(f"figure: plain page beside two bombs, round {round_number}: status {status}, drawn {took:.1f} s "
                  f"after it was asked ({after:.1f} s after the bombs' pages; {took_alone * 1000:.0f} ms alone); "
                  f"runs over a limit: {runs[0]} and {runs[1]}; the bombs' first tries on the CPU "
                  f"{' and '.join(f'{seconds:.1f} s' for seconds in sorted(cpu.values()))}")
            beside.append(took)
    summary("plain page beside two bombs' second tries", beside, "s")
    summary("plain page alone", alone, "ms")


def animated_png(width=800, height=14_400, frames=64):
    """An animated PNG (acTL, fcTL, fdAT) of `frames` frames, each `width` × `height` pixels of
    one grey, within a page's bounds and its byte cap: about 3.4 MB, which a decoder holds as up
    to frames × width × height × 4 bytes."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    greys = {grey: zlib.compress((b"\0" + bytes([grey]) * (3 * width)) * height, 9) for grey in (255, 223, 191, 159)}
    out = [b"\x89PNG\r\n\x1a\n", chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)),
           chunk(b"acTL", struct.pack(">II", frames, 0))]
    sequence = 0
    for frame in range(frames):
        pixels = greys[255 - 32 * (frame % 4)]
        out.append(chunk(b"fcTL", struct.pack(">IIIIIHHBB", sequence, width, height, 0, 0, 1, 25, 0, 0)))
        sequence += 1
        if frame == 0:
            out.append(chunk(b"IDAT", pixels))
        else:
            out.append(chunk(b"fdAT", struct.pack(">I", sequence) + pixels))
            sequence += 1
    out.append(chunk(b"IEND", b""))
    return b"".join(out)


def resident_bytes(pid):
    try:
        with open(f"/proc/{pid}/status", encoding="utf-8") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return 0


def web_processes(program):
    return [pid for pid in descendant_processes(program) if process_comm(pid) == WEB_PROCESS_COMM]


def animated_case(binary, rounds, cores, out):
    with beside_stand_in(binary, "answering_helper.c") as program, Harness(program, out, Run(), keep=False) as h:
        person = started_program(h, "animated pages", cores)
        web = web_processes(h.program_pid())
        if len(web) != 1:
            raise RuntimeError(f"web processes: {web}")
        for round_number in range(1, rounds + 1):
            png = animated_png(frames=63 + round_number)  # bytes of its own
            name = f"animated-{round_number}.pdf"
            address = f"quillory://app/{store_pdf(h, person, name, png)}/pages/1?width=800"
            before = resident_bytes(web[0])
            shown, status, size = h.driver.async_script(SHOW_PAGE, address, timeout=300)
            most, slowest, over = before, 0.0, False
            ends = time.time() + 15
            while time.time() < ends:
                started = time.time()
                h.driver.script("return true;")
                slowest = max(slowest, time.time() - started)
                most = max(most, resident_bytes(web[0]))
                if most > 4 * GIB:
                    over = True
                    break
                time.sleep(0.1)
            h.driver.script(REMOVE_IMAGES)
            time.sleep(5)
            after = resident_bytes(web[0])
            refusal = lines_of(h, FAILED, hashlib.sha256(png).hexdigest())
            print(f"figure: animated PNG of {len(png) / 1e6:.1f} MB, round {round_number}: {shown} (status {status}, "
                  f"{size} bytes); web process {before / 2**20:.0f} MiB before, at most {most / 2**20:.0f} MiB"
                  f"{' (over 4 GB: the round ended there)' if over else ''}, {after / 2**20:.0f} MiB 5 s after the image "
                  f"was taken away; slowest answer to a script {slowest * 1000:.0f} ms; under 1 GB: {most < GIB}")
            for line in refusal:
                print(f"  the program said: {line}")
            sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--case", choices=["waiting", "bomb", "plain", "retries", "animated", "all"], default="all")
    parser.add_argument("--cores", type=int, default=1)
    parser.add_argument("--out", default="hostile-pages-shots")
    options = parser.parse_args()
    binary = os.path.abspath(options.binary)
    cores = set(sorted(os.sched_getaffinity(0))[:options.cores])
    print(f"the program and its helpers pinned to cores {sorted(cores)}")
    os.environ["LIBGL_ALWAYS_SOFTWARE"] = "1"
    cases = {"waiting": waiting_case, "bomb": bomb_case, "plain": plain_case, "retries": retries_case,
             "animated": animated_case}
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
