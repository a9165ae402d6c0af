"""Downloads: every archive's file can leave the program. A PDF, shown as the pages the program
draws, offers "下载到下载文件夹" in the archives page's opened view, in the person panel and in
the panel's full-size view, and the download writes the uploaded file to the download folder
byte for byte. An SVG, which the attachment route hands over as a download, offers the
download in the full-size view, with no frame in it, and that download is byte for byte too."""

import os
import time

from archives_e2e import CARD_BUTTON, open_archives_page, two_page_pdf
from driver import go_to, numeric_id, wait_for

NAME = "downloads"

DOWNLOAD = "下载到下载文件夹"

SVG = ('<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80" viewBox="0 0 120 80">'
       '<rect width="120" height="80" fill="#047857"/><text x="10" y="45" fill="#fff">档案</text></svg>\n').encode("utf-8")

# Where a check looks: the open file view (the last dialog neither closing nor holding the person
# panel: the person's detail is a dialog too, and it shows the same file and download while the
# view opened over it is not there yet), or the person panel; what that holds (frames of any
# kind, whether its PDF pages view is there, whether it offers the download, its text); and a
# click on one of its buttons by its text.
SCOPE = """
function scopeOf(where) {
  const panel = document.querySelector('[data-testid="person-archive-panel"]');
  if (where !== 'dialog') return panel;
  const views = Array.from(document.querySelectorAll('[role="dialog"]:not([data-phase="exiting"])'))
    .filter((dialog) => !dialog.querySelector('[data-testid="person-archive-panel"]'));
  return views[views.length - 1];
}
function stateOf(where) {
  const scope = scopeOf(where);
  if (!scope) return null;
  return { frames: scope.querySelectorAll('iframe, object, embed').length,
           pdf: !!scope.querySelector('[data-testid="archive-pdf-pages"]'),
           download: Array.from(scope.querySelectorAll('button')).some((b) => b.textContent.trim() === '%s'),
           text: scope.innerText.slice(0, 600) };
}
""" % DOWNLOAD

# The state of a scope once its PDF pages view is there.
WITH_PDF = SCOPE + "const state = stateOf(arguments[0]); return state && state.pdf ? state : null;"
# The state of a scope once it names the given text.
NAMING = SCOPE + "const state = stateOf(arguments[0]); return state && state.text.includes(arguments[1]) ? state : null;"

CLICK_IN_SCOPE = SCOPE + """
const button = Array.from((scopeOf(arguments[0]) || document.createElement('div')).querySelectorAll('button'))
  .find((b) => b.textContent.trim() === arguments[1] && !b.disabled);
if (!button) return false;
button.click();
return true;
"""

# Chooses an archive in the person panel's list by its title.
CHOOSE_IN_PANEL = """
const panel = document.querySelector('[data-testid="person-archive-panel"]');
const entry = panel && Array.from(panel.querySelectorAll('button')).find((b) => b.textContent.includes(arguments[0]));
if (!entry) return false;
entry.click();
return true;
"""


def upload(h, person_id, name, mime, content):
    """Stores a file archive through the bridge; its stored path, or None."""
    data = (h.value("create_upload_archive", {"payload": {
        "person_id": person_id, "file_name": name, "mime_type": mime, "bytes": list(content)}}) or {}).get("data")
    stored = data.get("stored_path") if isinstance(data, dict) else None
    h.check(f"{name} is stored as an archive", isinstance(stored, str), repr(data)[:500])
    return stored


def downloaded(h, name, size):
    """The bytes written to the download folder under `name`, once they are all there (20 s at
    most), else what is there."""
    # No user-dirs file in the test HOME, so the download folder is ~/Downloads.
    target = os.path.join(h.env["HOME"], "Downloads", name)
    deadline = time.time() + 20
    while time.time() < deadline and not (os.path.exists(target) and os.path.getsize(target) == size):
        time.sleep(0.3)
    if not os.path.exists(target):
        return b""
    with open(target, "rb") as f:
        return f.read()


def folder_listing(h):
    folder = os.path.join(h.env["HOME"], "Downloads")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else None


def seen(h, where):
    """What a check that found nothing saw last, for its failure: the scope's state and the
    open dialogs' phases and titles."""
    return repr(h.driver.script(SCOPE + """
const dialogs = Array.from(document.querySelectorAll('[role="dialog"]'))
  .map((d) => `${d.getAttribute('data-phase')} ${(d.querySelector('h2') || {}).textContent}`);
return { state: stateOf(arguments[0]), dialogs };
""", where))[:900]


def close_view(h):
    """Closes the open file view, and nothing under it; True once no file view is open."""
    h.driver.script(SCOPE + """
const view = scopeOf('dialog');
const close = view && view.querySelector('button[aria-label="关闭"]');
if (close) close.click();
return true;
""")
    return bool(wait_for(h.driver, SCOPE + "return !scopeOf('dialog');", 10))


def pdf_from_archives_page(h, pdf_name, pdf):
    open_archives_page(h)
    opened = wait_for(h.driver, CARD_BUTTON, 15, pdf_name, "打开")
    state = wait_for(h.driver, WITH_PDF, 15, "dialog")
    h.check("the archives page's opened PDF shows its pages and offers the download",
            bool(opened) and isinstance(state, dict) and state["pdf"] and state["download"] and state["frames"] == 0,
            repr(state))
    clicked = h.driver.script(CLICK_IN_SCOPE, "dialog", DOWNLOAD)
    written = downloaded(h, pdf_name, len(pdf))
    h.check("the PDF's download writes the stored file to the download folder, byte for byte",
            bool(clicked) and written == pdf, repr((bool(clicked), folder_listing(h), len(written))))
    close_view(h)


def person_panel(h, person_id, pdf_name, svg_name, svg):
    go_to(h.driver, f"/persons?person={person_id}")
    shown = wait_for(h.driver, "return !!document.querySelector('[data-testid=\"person-archive-panel\"]');", 20)
    h.check("the person's detail shows the archive panel", bool(shown), h.driver.script("return document.body.innerText.slice(0, 800);"))
    if not shown:
        return

    # The PDF in the panel and in its full-size view.
    chosen = wait_for(h.driver, CHOOSE_IN_PANEL, 10, pdf_name)
    panel = wait_for(h.driver, WITH_PDF, 15, "panel")
    h.check("the person panel's PDF offers the download beside its pages",
            bool(chosen) and isinstance(panel, dict) and panel["download"] and panel["frames"] == 0, repr(panel))
    enlarged = wait_for(h.driver, CLICK_IN_SCOPE, 10, "panel", "大屏")
    large = wait_for(h.driver, WITH_PDF, 15, "dialog")
    h.check("the PDF's full-size view offers the download beside its pages",
            bool(enlarged) and isinstance(large, dict) and large["download"] and large["frames"] == 0, repr(large) if large else seen(h, "dialog"))
    h.check("the PDF's full-size view closes to the person's detail, its panel still there",
            close_view(h) and bool(h.driver.script(SCOPE + "return !!scopeOf('panel');")), seen(h, "panel"))

    # The SVG: offered as a download in place of an empty frame, in both forms.
    chosen = wait_for(h.driver, CHOOSE_IN_PANEL, 10, svg_name)
    panel = wait_for(h.driver, NAMING, 15, "panel", "该格式无法在应用内显示")
    h.check("the person panel's SVG offers the download and shows no frame",
            bool(chosen) and isinstance(panel, dict) and panel["download"] and panel["frames"] == 0, repr(panel) if panel else seen(h, "panel"))
    enlarged = wait_for(h.driver, CLICK_IN_SCOPE, 10, "panel", "大屏")
    large = wait_for(h.driver, NAMING, 15, "dialog", "该格式无法在应用内显示")
    h.check("the SVG's full-size view offers the download and never an empty frame",
            bool(enlarged) and isinstance(large, dict) and large["download"] and large["frames"] == 0, repr(large) if large else seen(h, "dialog"))
    h.screenshot("svg-full-size.png")
    clicked = h.driver.script(CLICK_IN_SCOPE, "dialog", DOWNLOAD)
    written = downloaded(h, svg_name, len(svg))
    h.check("the SVG's download writes the stored file to the download folder, byte for byte",
            bool(clicked) and written == svg, repr((bool(clicked), folder_listing(h), len(written))))


def run(h):
    started = h.workspace_with_person("档案人 (Archive Person)")
    if started is None:
        return
    _, person = started
    person_id = numeric_id(person)

    pdf_name, svg_name = "两页 简历.pdf", "标志 图.svg"
    pdf = two_page_pdf()
    if not upload(h, person_id, pdf_name, "application/pdf", pdf) or not upload(h, person_id, svg_name, "image/svg+xml", SVG):
        return
    h.start_page("zh-CN")
    pdf_from_archives_page(h, pdf_name, pdf)
    person_panel(h, person_id, pdf_name, svg_name, SVG)
