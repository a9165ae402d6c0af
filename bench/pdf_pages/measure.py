#!/usr/bin/env python3
"""How soon the pages of a small PDF show in the real program: under Xvfb, through the
end-to-end driver, rendering in software. bench_pdf_pages runs it on two cores.

    measure.py --binary PATH [--rounds N]

A workspace with one person and one archive, a three-page PDF of about 2 KB set in Helvetica,
is made through the program's bridge. Prints one `name=value` per line, each a median over the
rounds and its largest value (`_max_ms`):
  list_route_ms         the page list's route, from fetch to the whole answer, in the page
  page_route_ms         one page image's route (800 pixels wide), from fetch to the whole answer
  first_page_shown_ms   from a click on the archive's open button to its first page on screen
  first_page_after_box_ms  from the first frame with the first page's place on screen (the
                        page list has come) to its image on screen
  page_in_view_shown_ms from a page brought into view (pages 2 and 3) to its image on screen
Times are taken in the page, with performance.now, frame by frame.
"""

import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "apps", "desktop", "e2e"))

from driver import Harness, Run, WebDriverError, go_to, numeric_id, unwrap, wait_for, write_person  # noqa: E402
from hostile_pdfs import HELVETICA, build_pdf, stream  # noqa: E402


FILE_NAME = "bench-small.pdf"


def small_pdf(pages=3):
    """A few pages of a few lines of Helvetica text each."""
    objects = ["<< /Type /Catalog /Pages 2 0 R >>", ""]
    kids = []
    for page in range(1, pages + 1):
        number = len(objects) + 1
        kids.append(f"{number} 0 R")
        lines = " ".join(f"0 -30 Td (Page {page}, line {line}: Quillory keeps people close.) Tj"
                         for line in range(1, 9))
        objects.append(f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents {number + 1} 0 R "
                       f"/Resources << /Font << /F1 {2 + 2 * pages + 1} 0 R >> >> >>")
        objects.append(stream(f"BT /F1 18 Tf 72 740 Td {lines} ET"))
    objects[1] = f"<< /Type /Pages /Kids [{' '.join(kids)}] /Count {pages} >>"
    objects.append(HELVETICA)
    return build_pdf(objects)


CLICK_OPEN = """
const card = Array.from(document.querySelectorAll('[data-testid="archive-card"]')).find((c) => c.textContent.includes(arguments[0]));
const button = card && Array.from(card.querySelectorAll('button')).find((b) => b.textContent.trim() === '打开');
if (!button) return false;
button.click();
return true;
"""

SHOWN = """
const shown = (number) => {
  const page = document.querySelector(`[data-testid="archive-opened"] [data-testid="archive-pdf-page"][data-page="${number}"]`);
  const image = page && page.querySelector('img');
  return !!image && page.dataset.state === 'shown' && image.complete && image.naturalWidth > 0;
};
"""

# Clicks the archive's open button, or brings page `number` into view, then follows the frames
# until the page's image is on screen: the milliseconds from the action to that frame, and
# from the first frame that had the page's place on screen.
ACT_AND_WATCH = SHOWN + """
const [action, number, fileName, capMs] = arguments;
const done = arguments[arguments.length - 1];
const started = performance.now();
if (action === 'open') {
  const card = Array.from(document.querySelectorAll('[data-testid="archive-card"]')).find((c) => c.textContent.includes(fileName));
  const button = card && Array.from(card.querySelectorAll('button')).find((b) => b.textContent.trim() === '打开');
  if (!button) { done(null); return; }
  button.click();
} else {
  const page = document.querySelector(`[data-testid="archive-opened"] [data-testid="archive-pdf-page"][data-page="${number}"]`);
  if (!page) { done(null); return; }
  page.scrollIntoView({ block: 'start' });
}
let boxAt = null;
const frame = () => {
  const now = performance.now();
  if (boxAt === null && document.querySelector(`[data-testid="archive-opened"] [data-page="${number}"]`)) boxAt = now;
  if (shown(number)) { done({ shown: now - started, afterBox: now - boxAt }); return; }
  if (now - started >= capMs) { done(null); return; }
  requestAnimationFrame(frame);
};
frame();
"""

FETCH_TIME = """
const [url] = arguments;
const done = arguments[arguments.length - 1];
const started = performance.now();
fetch(url, { cache: 'no-store' }).then(async (response) => {
  await response.arrayBuffer();
  done(response.ok ? performance.now() - started : null);
}, () => done(null));
"""

CLOSE = """
const button = Array.from(document.querySelectorAll('[aria-label="关闭"]')).pop();
if (button) button.click();
return true;
"""


def note(text):
    print(f"# {text}", file=sys.stderr)
    sys.stderr.flush()


def put(name, values):
    """The median and the largest of a figure's values; NA when any round lost it."""
    if not values or any(v is None for v in values):
        print(f"{name}=NA\n{name.removesuffix('_ms')}_max_ms=NA")
    else:
        print(f"{name}={statistics.median(values):.0f}\n{name.removesuffix('_ms')}_max_ms={max(values):.0f}")
    sys.stdout.flush()


def prepare(h):
    root = h.create_workspace("pdf bench")
    if not root:
        raise RuntimeError("no workspace")
    person = write_person(root, "Bench Person")
    pdf = small_pdf()
    note(f"the PDF: {len(pdf)} bytes")
    return "quillory://app/" + store_pdf(h, person, FILE_NAME, pdf)


def store_pdf(h, person, file_name, pdf):
    """Stores `pdf` as an archive of `person` (asking again while the new workspace is still
    being read): its stored path."""
    deadline = time.time() + 60
    while time.time() < deadline:
        answer = h.invoke("create_upload_archive", {"payload": {
            "person_id": numeric_id(person), "file_name": file_name, "mime_type": "application/pdf",
            "bytes": list(pdf)}})
        stored = (unwrap(answer) or {}).get("stored_path")
        if stored is not None:
            return stored
        time.sleep(0.5)
    raise RuntimeError("the PDF was not stored")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--out", default="pdf-pages-shots")
    options = parser.parse_args()
    # Software rendering: no GPU, as on a machine without one.
    os.environ["LIBGL_ALWAYS_SOFTWARE"] = "1"
    os.environ["WEBKIT_DISABLE_DMABUF_RENDERER"] = "1"
    run = Run()
    with Harness(os.path.abspath(options.binary), options.out, run) as h:
        if not h.wait_ready(120):
            raise RuntimeError("the page did not load")
        h.driver.s("POST", "/timeouts", {"script": 300_000})
        source = prepare(h)
        if not h.start_page("zh-CN"):
            raise RuntimeError("the page did not start again")
        go_to(h.driver, "/archives")
        if not wait_for(h.driver, CLICK_OPEN.replace("button.click();", ""), 30, FILE_NAME):
            raise RuntimeError("the archive's card did not show")
        lists, pages, firsts, after_box, in_view = [], [], [], [], []
        for _ in range(options.rounds):
            lists.append(h.driver.async_script(FETCH_TIME, source + "/pages"))
            pages.append(h.driver.async_script(FETCH_TIME, source + "/pages/1?width=800"))
        for _ in range(options.rounds):
            opened = h.driver.async_script(ACT_AND_WATCH, "open", 1, FILE_NAME, 30_000, timeout=60) or {}
            firsts.append(opened.get("shown"))
            after_box.append(opened.get("afterBox"))
            for number in (2, 3):
                scrolled = h.driver.async_script(ACT_AND_WATCH, "scroll", number, FILE_NAME, 30_000, timeout=60) or {}
                in_view.append(scrolled.get("shown"))
            h.driver.script(CLOSE)
            wait_for(h.driver, "return !document.querySelector('[data-testid=\"archive-opened\"]');", 10)
            time.sleep(0.5)
        put("list_route_ms", lists)
        put("page_route_ms", pages)
        put("first_page_shown_ms", firsts)
        put("first_page_after_box_ms", after_box)
        put("page_in_view_shown_ms", in_view)
        note("page in view, each: " + " ".join("NA" if v is None else f"{v:.0f}" for v in in_view))
        note("first page, each: " + " ".join("NA" if v is None else f"{v:.0f}" for v in firsts))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (WebDriverError, RuntimeError, OSError) as error:
        print(f"PDF page benchmark failed: {error}", file=sys.stderr)
        sys.exit(1)
