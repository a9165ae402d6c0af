"""PDF pages cannot be starved by one document: a 60-page PDF each of whose pages costs its
helper far more than the CPU limit is opened and scrolled to its end; its pages fail while it
is open (two pages run into the limit beside each other, one of them is drawn once more, and
that try fails the document); it is closed, and a plain PDF opened next still shows its first page;
the helpers spent no more than those runs' limits (read from the program's own lines) in all;
and the same document's pages then answer "档案预览失败。" at once, with no helper started for
them. Before that, a CPU-bomb PDF closed while its pages are drawn leaves no helper running
(the time from the close to the last helper's end is printed as a figure).

The helpers' CPU is the program's reaped children's (cutime + cstime in /proc/<pid>/stat):
every helper is a child the program waits for (or a child of one), and nothing else the
program starts ends in this script. The time to the plain PDF's first page is printed as a figure, not judged."""

import hashlib
import os
import re
import time

from driver import descendant_processes, go_to, numeric_id, process_comm, process_stat, unwrap, wait_for
from hostile_pdfs import cpu_bomb, simple_document

NAME = "pdf_queue"
RUN_SECONDS = 65


BOMB = "cpu-bomb.pdf"
SHORT_BOMB = "short-bomb.pdf"
PLAIN = "plain.pdf"
BOMB_PAGES = 60
OVER_LIMIT = "PDF 页面超出限制："
HELPER_COMM = "quillory-pdf-pa"  # the helper's name as the kernel keeps it (15 characters)
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
# The limits the program names in each limit line.
LIMITS = re.compile(r"\(limits: (\d+) s of CPU, (\d+) s in all\)")

CARD_BUTTON = """
const card = Array.from(document.querySelectorAll('[data-testid="archive-card"]')).find((c) => c.textContent.includes(arguments[0]));
const button = card && Array.from(card.querySelectorAll('button')).find((b) => b.textContent.trim() === '打开');
if (!button) return false;
if (arguments[1]) button.click();
return true;
"""

PAGES = """
const box = document.querySelector('[data-testid="archive-opened"]');
if (!box) return null;
const pages = Array.from(box.querySelectorAll('[data-testid="archive-pdf-page"]'));
return { pages: pages.length, whole_failed: !!box.querySelector('[data-testid="archive-pdf-pages"] > [data-testid="archive-pdf-failed"]'),
         states: pages.map((p) => p.dataset.state) };
"""

# Scrolls the open preview from its top to its end, evenly over the given milliseconds, frame
# by frame; true once its end is in view.
SCROLL_THROUGH = """
const [durationMs] = arguments;
const done = arguments[arguments.length - 1];
const scroller = document.querySelector('[data-testid="archive-opened"] [data-testid="archive-pdf-pages"]');
if (!scroller) { done(false); return; }
const started = performance.now();
const frame = () => {
  const share = Math.min(1, (performance.now() - started) / durationMs);
  scroller.scrollTop = share * (scroller.scrollHeight - scroller.clientHeight);
  if (share < 1) { requestAnimationFrame(frame); return; }
  done(scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 2);
};
requestAnimationFrame(frame);
"""

# Clicks the plain PDF's open button and follows the frames until its first page's image is on
# screen: the milliseconds from the click, or null at the cap.
OPEN_AND_WATCH = """
const [fileName, capMs] = arguments;
const done = arguments[arguments.length - 1];
const card = Array.from(document.querySelectorAll('[data-testid="archive-card"]')).find((c) => c.textContent.includes(fileName));
const button = card && Array.from(card.querySelectorAll('button')).find((b) => b.textContent.trim() === '打开');
if (!button) { done(null); return; }
const started = performance.now();
button.click();
const frame = () => {
  const page = document.querySelector('[data-testid="archive-opened"] [data-testid="archive-pdf-page"][data-page="1"]');
  const image = page && page.querySelector('img');
  if (image && page.dataset.state === 'shown' && image.naturalWidth > 0) { done(performance.now() - started); return; }
  if (performance.now() - started >= capMs) { done(null); return; }
  requestAnimationFrame(frame);
};
frame();
"""

# The statuses of the given pages of a document, fetched at once from the page itself.
STATUSES = """
const [source, pages] = arguments;
const done = arguments[arguments.length - 1];
Promise.all(pages.map((n) => fetch(`${source}/pages/${n}?width=800`).then((r) => r.status, () => 0))).then(done);
"""


def reaped_cpu_seconds(pid):
    """The CPU time of the program's children it has waited for: its helpers'."""
    fields = process_stat(pid)
    return (int(fields[13]) + int(fields[14])) / CLOCK_TICKS


def helpers_running(pid):
    """The helpers below the program, directly or through whatever starts them."""
    return [child for child in descendant_processes(pid) if process_comm(child) == HELPER_COMM]


def page_helpers(pid):
    """The helpers drawing a page (not listing the pages) below the program."""
    found = []
    for helper in helpers_running(pid):
        try:
            with open(f"/proc/{helper}/cmdline", "rb") as f:
                argv = f.read().split(b"\0")
        except OSError:
            continue
        if len(argv) > 1 and argv[1] == b"page":
            found.append(helper)
    return found


def wait_no_helper(pid, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline and helpers_running(pid):
        time.sleep(0.2)
    return not helpers_running(pid)


def over_limit_lines(h, key):
    with open(h.log_path, encoding="utf-8", errors="replace") as f:
        return [line.rstrip("\n") for line in f if OVER_LIMIT in line and key in line]


def upload(h, person_id, name, content):
    answer = h.invoke("create_upload_archive", {"payload": {
        "person_id": person_id, "file_name": name, "mime_type": "application/pdf", "bytes": list(content)}})
    return (unwrap(answer) or {}).get("stored_path")


CLICK_CLOSE = "const b = Array.from(document.querySelectorAll('[aria-label=\"关闭\"]')).pop(); b && b.click(); return true;"


def close_opened(h):
    h.driver.script(CLICK_CLOSE)
    return wait_for(h.driver, "return !document.querySelector('[data-testid=\"archive-opened\"]');", 10)


def run(h):
    started = h.workspace_with_person("预览人 (Preview Person)")
    if started is None:
        return
    _, person = started
    bomb = cpu_bomb(BOMB_PAGES)
    short_bomb = cpu_bomb(3)
    key = hashlib.sha256(bomb).hexdigest()
    stored = {name: upload(h, numeric_id(person), name, content)
              for name, content in ((BOMB, bomb), (SHORT_BOMB, short_bomb), (PLAIN, simple_document()))}
    if not h.check("two CPU-bomb PDFs and a plain PDF are stored", all(stored.values()), repr(stored)):
        return
    program = h.program_pid()
    if not h.check("the program's process is found", program is not None):
        return
    cpu_before = reaped_cpu_seconds(program)

    h.start_page("zh-CN")
    go_to(h.driver, "/archives")
    wait_for(h.driver, CARD_BUTTON, 15, BOMB, False)

    # Closed while its pages are drawn: its helpers are stopped, not left to their limits.
    h.driver.script(CARD_BUTTON, SHORT_BOMB, True)
    deadline = time.time() + 30
    while time.time() < deadline and not page_helpers(program):
        time.sleep(0.01)
    started_helpers = bool(page_helpers(program))
    h.driver.script(CLICK_CLOSE)
    closing = time.time()
    while time.time() < closing + 30 and helpers_running(program):
        time.sleep(0.002)
    print(f"     figure: the last helper ended {(time.time() - closing) * 1000:.0f} ms after the close was clicked")
    close_opened(h)
    h.check("a CPU-bomb PDF closed while its pages were drawn leaves no helper behind, and fails no page",
            started_helpers and wait_no_helper(program, 30)
            and not over_limit_lines(h, hashlib.sha256(short_bomb).hexdigest()),
            repr((started_helpers, helpers_running(program))))

    h.driver.script(CARD_BUTTON, BOMB, True)
    listed = wait_for(h.driver, "const s = (() => { PAGES })(); return s && s.pages === arguments[0] ? s : null;"
                      .replace("PAGES", PAGES), 30, BOMB_PAGES)
    h.check(f"the CPU-bomb PDF lists its {BOMB_PAGES} pages", bool(listed), repr(listed))
    # Through its pages to the end in 11 seconds, as a person skimming it would.
    started = time.time()
    at_end = h.driver.async_script(SCROLL_THROUGH, 11_000, timeout=60)
    h.check("the CPU-bomb PDF is scrolled to its end", at_end is True, repr(at_end))
    print(f"     scrolled through the CPU-bomb PDF in {time.time() - started:.1f} s")
    # Its first two helpers run into their limits beside each other, one of them once more,
    # which fails the document: the pages in view show the failure. The preview stays open
    # till then (at most three limits of the wall clock, 45 s).
    failed = wait_for(h.driver, "const s = (() => { PAGES })(); return s && s.states.includes('failed') ? s : null;"
                      .replace("PAGES", PAGES), 90)
    print(f"     the document failed {time.time() - started:.1f} s after the scroll began")
    h.check("the CPU-bomb PDF's pages fail while it is open", bool(failed), repr(failed))
    h.check("the CPU-bomb PDF's preview closes", bool(close_opened(h)))

    shown_ms = h.driver.async_script(OPEN_AND_WATCH, PLAIN, 60_000, timeout=90)
    h.check("a plain PDF opened next shows its first page", shown_ms is not None, repr(shown_ms))
    if shown_ms is not None:
        print(f"     figure: plain PDF's first page shown {shown_ms:.0f} ms after its open button was clicked")
    close_opened(h)

    # The helpers of the CPU-bomb PDF end at their limits; the document has failed.
    no_helper = wait_no_helper(program, 60)
    lines = over_limit_lines(h, key)
    h.check("one to three runs of the CPU-bomb PDF's pages ran into the limit (one per helper slot and one "
            "second try), each said once with the limits", no_helper and 1 <= len(lines) <= 3
            and all(LIMITS.search(line) for line in lines), repr(lines))
    cpu_after_bomb = reaped_cpu_seconds(program)

    # Asked again, by the preview and for every other page at once: failures, and no helper.
    h.driver.script(CARD_BUTTON, BOMB, True)
    state = wait_for(h.driver, "const s = (() => { PAGES })(); return s && s.whole_failed ? s : null;"
                     .replace("PAGES", PAGES), 15)
    h.check("the CPU-bomb PDF, opened again, shows 档案预览失败。", bool(state), repr(state))
    close_opened(h)
    statuses = h.driver.async_script(STATUSES, "quillory://app/" + stored[BOMB], list(range(1, BOMB_PAGES + 1)),
                                     timeout=60)
    h.check("every page of the CPU-bomb PDF answers a failure",
            isinstance(statuses, list) and statuses == [404] * BOMB_PAGES, repr(statuses))
    wait_no_helper(program, 60)
    cpu_end = reaped_cpu_seconds(program)
    h.check("those answers started no helper: no new limit line, no CPU spent on the document",
            over_limit_lines(h, key) == lines and cpu_end - cpu_after_bomb < 2,
            repr((over_limit_lines(h, key)[len(lines):], cpu_end - cpu_after_bomb)))
    total = cpu_end - cpu_before
    # Each run over the limit ends by the kernel's hard CPU limit, a second past the soft one;
    # the page lists, the stopped helpers and the plain PDF's page stay within a few seconds.
    cpu_limit = max((int(LIMITS.search(line).group(1)) for line in lines if LIMITS.search(line)), default=0)
    budget = len(lines) * (cpu_limit + 1) + 3
    print(f"     figure: the helpers' total CPU {total:.1f} s ({len(lines)} runs over a {cpu_limit} s limit)")
    h.check("the helpers' CPU stays within the limits of the runs that ran into them", 0 < total < budget,
            f"{total:.1f} s, budget {budget} s")
