"""Archives: a file uploaded through the window's bridge comes back byte for byte through the
attachment route of the program's own scheme; the route refuses every other name; an upload
over the size limit writes nothing. Through the screen: a two-page PDF made here shows both
its pages as images the program draws, and a .docx, which the window cannot show, is saved to
the download folder under its own name, byte for byte. Hostile PDFs (scripts, actions, an
embedded file, a font matrix that holds script, markup named .pdf) run nothing: no dialog, no
request to a local server, nothing handed to the desktop's opener, no bridge call from a frame,
and the window stays where it was; nor can a frame allowed to navigate the top move it."""

import base64
import http.server
import io
import json
import os
import threading
import time
import uuid
import zipfile

from driver import ELEMENT, WebDriverError, go_to, numeric_id, unwrap, wait_for
from hostile_pdfs import FIXTURES

NAME = "archives"
RUN_SECONDS = 250


# Fetches a path of the program's own origin from the page: status, a few headers and the
# body as a list of byte values (or the failure text).
FETCH = """
const done = arguments[arguments.length - 1];
fetch(arguments[0]).then(async (response) => {
  const body = new Uint8Array(await response.arrayBuffer());
  done({ status: response.status, type: response.headers.get("content-type"),
         nosniff: response.headers.get("x-content-type-options"),
         disposition: response.headers.get("content-disposition"),
         bytes: Array.from(body) });
}, (error) => done({ error: String(error) }));
"""

# Uploads the bytes made in the page itself, so the harness does not carry 25 MiB of JSON.
UPLOAD_MADE_IN_PAGE = """
const done = arguments[arguments.length - 1];
const size = arguments[1];
const bytes = new Array(size);
for (let i = 0; i < size; i++) bytes[i] = i % 251;
window.__QUILLORY__.invoke("create_upload_archive", { payload: {
  person_id: arguments[0], file_name: "big.bin", mime_type: "application/octet-stream", bytes } }).then(
  (value) => done({ ok: true, value }), (error) => done({ ok: false, error }));
"""


def two_page_pdf():
    """A PDF of two pages, each with one line of text, with a correct cross-reference table."""
    pages = [b"Quillory page one", b"Quillory page two"]
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>"]
    for index, text in enumerate(pages):
        page_number = 3 + index * 2
        stream = b"BT /F1 36 Tf 72 700 Td (" + text + b") Tj ET"
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents "
                       + str(page_number + 1).encode() + b" 0 R /Resources << /Font << /F1 7 0 R >> >> >>")
        objects.append(b"<< /Length " + str(len(stream)).encode() + b" >>\nstream\n" + stream + b"\nendstream")
    objects.append(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    out = io.BytesIO()
    out.write(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(out.tell())
        out.write(str(number).encode() + b" 0 obj\n" + body + b"\nendobj\n")
    xref = out.tell()
    out.write(b"xref\n0 " + str(len(objects) + 1).encode() + b"\n0000000000 65535 f \n")
    for offset in offsets:
        out.write(b"%010d 00000 n \n" % offset)
    out.write(b"trailer\n<< /Size " + str(len(objects) + 1).encode() + b" /Root 1 0 R >>\nstartxref\n"
              + str(xref).encode() + b"\n%%EOF\n")
    return out.getvalue()


def small_docx():
    """A minimal word-processing document: a zip of its parts."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("[Content_Types].xml",
                         '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                         '<Default Extension="xml" ContentType="application/xml"/></Types>')
        archive.writestr("word/document.xml",
                         '<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">'
                         '<w:body><w:p><w:r><w:t>合同草稿</w:t></w:r></w:p></w:body></w:document>')
    return out.getvalue()


DOCX_TYPE = "application/vnd.openxmlformats-officedocument.wordprocessingml.document"

# Hands the open dialog's file input a file made of the given bytes, as the chooser would.
CHOOSE_BYTES = """
const [name, type, encoded] = arguments;
const dialogs = Array.from(document.querySelectorAll('[role="dialog"]'));
const scope = dialogs[dialogs.length - 1];
const input = scope && scope.querySelector('input[type="file"]');
if (!input) return false;
const raw = atob(encoded);
const bytes = new Uint8Array(raw.length);
for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
const transfer = new DataTransfer();
transfer.items.add(new File([bytes], name, { type }));
input.files = transfer.files;
input.dispatchEvent(new Event('change', { bubbles: true }));
const select = scope.querySelector('select');
const setter = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set;
setter.call(select, arguments[3]);
select.dispatchEvent(new Event('change', { bubbles: true }));
return input.files.length === 1 && select.value === arguments[3];
"""

CLICK_IN_LAST_DIALOG = """
const dialogs = Array.from(document.querySelectorAll('[role="dialog"]'));
const scope = dialogs[dialogs.length - 1];
const button = scope && Array.from(scope.querySelectorAll('button')).find((b) => b.textContent.trim() === arguments[0] && !b.disabled);
if (!button) return false;
button.click();
return true;
"""

CLICK_ON_PAGE = """
const button = Array.from(document.querySelectorAll('button')).find((b) => b.textContent.trim() === arguments[0] && !b.disabled);
if (!button) return false;
button.click();
return true;
"""

CARD_BUTTON = """
const card = Array.from(document.querySelectorAll('[data-testid="archive-card"]')).find((c) => c.textContent.includes(arguments[0]));
const button = card && Array.from(card.querySelectorAll('button')).find((b) => b.textContent.trim() === arguments[1]);
if (!button) return false;
button.click();
return true;
"""


def upload_through_screen(h, person_id, name, mime, content):
    if not wait_for(h.driver, CLICK_ON_PAGE, 10, "上传档案"):
        return False
    chosen = wait_for(h.driver, CHOOSE_BYTES, 10, name, mime, base64.b64encode(content).decode("ascii"), str(person_id))
    clicked = wait_for(h.driver, CLICK_IN_LAST_DIALOG, 10, "上传")
    card = wait_for(h.driver, """
return Array.from(document.querySelectorAll('[data-testid="archive-card"]')).some((c) => c.textContent.includes(arguments[0]));
""", 20, name)
    return bool(chosen) and bool(clicked) and bool(card)


# The state of the open preview's PDF pages: how many, how many drawn, how many failed, and
# whether the document failed as a whole.
PDF_PAGES = """
const box = document.querySelector('[data-testid="archive-opened"]');
if (!box) return null;
const pages = Array.from(box.querySelectorAll('[data-testid="archive-pdf-page"]'));
const shown = pages.filter((p) => p.dataset.state === 'shown' && p.querySelector('img').naturalWidth > 0);
return { view: !!box.querySelector('[data-testid="archive-pdf-pages"]'), pages: pages.length, shown: shown.length,
         failed: pages.filter((p) => p.dataset.state === 'failed').length,
         whole_failed: !!box.querySelector('[data-testid="archive-pdf-failed"]'),
         frames: box.querySelectorAll('iframe, object, embed').length,
         widths: shown.map((p) => p.querySelector('img').naturalWidth) };
"""


def pdf_pages_shown(h):
    """The open preview's PDF pages once each has been scrolled to and drawn (or failed)."""
    state = None
    deadline = time.time() + 30
    while time.time() < deadline:
        state = h.driver.script(PDF_PAGES)
        if state and (not state["view"] or state["whole_failed"]
                      or (state["pages"] > 0 and state["shown"] + state["failed"] == state["pages"])):
            return state
        # Each page is drawn once it comes near the view: bring the next waiting one there.
        h.driver.script("""
const page = Array.from(document.querySelectorAll('[data-testid="archive-opened"] [data-testid="archive-pdf-page"]'))
  .find((p) => p.dataset.state === 'waiting');
if (page) page.scrollIntoView();
return true;
""")
        time.sleep(0.3)
    return state


def close_opened(h):
    h.driver.script("const b = Array.from(document.querySelectorAll('[aria-label=\"关闭\"]')).pop(); b && b.click(); return true;")
    wait_for(h.driver, "return !document.querySelector('[data-testid=\"archive-opened\"]');", 10)


def archive_files_checks(h, person_id):
    # The screens in Chinese, past the first-run steps.
    h.start_page("zh-CN")
    open_archives_page(h)
    pdf = two_page_pdf()
    uploaded = upload_through_screen(h, person_id, "两页简历.pdf", "application/pdf", pdf)
    h.check("a two-page PDF uploads through the archives screen", uploaded,
            h.driver.script("return document.body.innerText.slice(0, 1500);"))
    if uploaded:
        wait_for(h.driver, CARD_BUTTON, 10, "两页简历.pdf", "打开")
        state = pdf_pages_shown(h)
        h.check("the uploaded PDF shows both its pages as drawn images, in no frame",
                isinstance(state, dict) and state["pages"] == 2 and state["shown"] == 2
                and state["frames"] == 0 and all(w >= 160 for w in state["widths"]), repr(state))
        h.driver.script("""
const first = document.querySelector('[data-testid="archive-opened"] [data-testid="archive-pdf-page"]');
if (first) first.scrollIntoView();
return true;
""")
        time.sleep(0.3)
        h.screenshot("archive-pdf-preview.png")
        close_opened(h)

    docx = small_docx()
    name = "合同 草稿.docx"
    uploaded = upload_through_screen(h, person_id, name, DOCX_TYPE, docx)
    h.check("a .docx uploads through the archives screen", uploaded,
            h.driver.script("return document.body.innerText.slice(0, 1500);"))
    if not uploaded:
        return
    clicked = wait_for(h.driver, CARD_BUTTON, 10, name, "下载")
    # No user-dirs file in the test HOME, so the download folder is ~/Downloads.
    target = os.path.join(h.env["HOME"], "Downloads", name)
    deadline = time.time() + 20
    while time.time() < deadline and not (os.path.exists(target) and os.path.getsize(target) == len(docx)):
        time.sleep(0.3)
    written = b""
    if os.path.exists(target):
        with open(target, "rb") as f:
            written = f.read()
    h.check("opening the .docx writes it to the download folder under its name, byte for byte",
            bool(clicked) and written == docx,
            repr((bool(clicked), os.listdir(os.path.dirname(target)) if os.path.isdir(os.path.dirname(target)) else None, len(written))))
    notice = wait_for(h.driver, """
const notice = document.querySelector('[data-testid="download-saved"]');
return notice ? notice.innerText : null;
""", 15)
    h.check("the screen says where the file was saved and offers to show it",
            bool(notice) and target in notice and "在文件管理器中显示" in notice, repr(notice))


# A name of 200 characters without a blank, where a line may break nowhere.
LONG_NAME = "季度复盘纪要" + "-0123456789abcdef" * 10 + "-0123456789a" + "-final-v2.md"
assert len(LONG_NAME) == 200

# Whether anything is wider than the page: the document, the page's scrolled area, the archive
# cards and detail, and the open dialog (what the chosen file's name shows of it, where its end
# is); given a name, nothing until the dialog shows it as chosen.
WIDTHS = """
const wider = (e) => (e ? { scroll: e.scrollWidth, client: e.clientWidth } : null);
const dialog = Array.from(document.querySelectorAll('[role="dialog"]')).pop();
const name = dialog && dialog.querySelector('[role="group"] [title]');
let end = null;
if (name && name.lastElementChild) {
  const shown = name.lastElementChild.getBoundingClientRect();
  const room = name.getBoundingClientRect();
  end = { text: name.lastElementChild.textContent, inside: shown.right <= room.right + 0.5 && shown.width > 0 };
}
const widths = { document: wider(document.scrollingElement), main: wider(document.querySelector('main')),
  dialog: dialog ? wider(dialog.querySelector('[role="group"]')) : null,
  title: name ? name.getAttribute('title') : null, end,
  cards: Array.from(document.querySelectorAll('[data-testid="archive-card"]')).map(wider),
  detail: wider(document.querySelector('[data-testid="archive-detail"]')) };
const group = dialog && dialog.querySelector('[role="group"]');
return arguments[0] && !(group && group.textContent.includes(arguments[0])) ? null : widths;
"""


def fits(widths):
    """Nothing in the measures `WIDTHS` took is wider than its room."""
    parts = [widths.get("document"), widths.get("main"), widths.get("dialog"), widths.get("detail")]
    parts += widths.get("cards") or []
    return all(part is None or part["scroll"] <= part["client"] for part in parts)


def long_name_checks(h, person_id):
    """A file whose name is 200 characters without a blank pushes nothing sideways: chosen for
    the upload, its end and extension show, the whole name on hover; stored, the list and the
    detail keep to the page."""
    h.start_page("zh-CN")
    open_archives_page(h)
    wait_for(h.driver, CLICK_ON_PAGE, 10, "上传档案")
    chosen = wait_for(h.driver, CHOOSE_BYTES, 10, LONG_NAME, "text/markdown",
                      base64.b64encode("# 纪要\n".encode("utf-8")).decode("ascii"), str(person_id))
    widths = wait_for(h.driver, WIDTHS, 10, LONG_NAME)
    h.screenshot("upload-long-name.png")
    h.check("a chosen name of 200 characters keeps to the upload form: its end and extension in sight, "
            "the whole name on hover, nothing wider than the page",
            bool(chosen) and isinstance(widths, dict) and widths.get("title") == LONG_NAME
            and (widths.get("end") or {}).get("inside") is True
            and (widths.get("end") or {}).get("text", "").endswith("final-v2.md") and fits(widths),
            json.dumps(widths, ensure_ascii=False))
    clicked = wait_for(h.driver, CLICK_IN_LAST_DIALOG, 10, "上传")
    card = wait_for(h.driver, """
const card = Array.from(document.querySelectorAll('[data-testid="archive-card"]')).find((c) => c.textContent.includes(arguments[0]));
return !!card && !document.querySelector('[role="dialog"]');
""", 20, LONG_NAME)
    widths = h.driver.script(WIDTHS, None)
    h.screenshot("archives-long-name.png")
    h.check("stored, the archive of that name keeps the list, its detail and the page to the page's width",
            bool(clicked) and bool(card) and isinstance(widths, dict) and fits(widths),
            json.dumps(widths, ensure_ascii=False))


class Beacon:
    """A local web server that records every request it receives."""

    def __init__(self):
        received = self.received = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):  # noqa: N802 - the server's naming
                received.append(self.path)
                self.send_response(204)
                self.end_headers()

            do_POST = do_GET

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


OPENER_DESKTOP = """[Desktop Entry]
Type=Application
Name=Quillory e2e opener
Exec={script} %u
NoDisplay=true
MimeType={types}
"""
OPENER_SCRIPT = """#!/bin/sh
printf '%s\\n' "$1" >> '{record}'
"""
OPENED_TYPES = ["x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/mailto",
                "x-scheme-handler/tel", "x-scheme-handler/file", "x-scheme-handler/javascript",
                "application/pdf", "text/html", "text/plain"]


def install_recording_opener(h):
    """Makes the desktop's default handler, for every address the window could hand over, a
    program that only writes the address down; the file it writes to."""
    record = os.path.join(h.root, "opened.txt")
    script = os.path.join(h.root, "record-opened")
    with open(script, "w", encoding="utf-8") as f:
        f.write(OPENER_SCRIPT.format(record=record))
    os.chmod(script, 0o755)
    applications = os.path.join(h.env["XDG_DATA_HOME"], "applications")
    os.makedirs(applications, exist_ok=True)
    with open(os.path.join(applications, "quillory-e2e-opener.desktop"), "w", encoding="utf-8") as f:
        f.write(OPENER_DESKTOP.format(script=script, types=";".join(OPENED_TYPES) + ";"))
    with open(os.path.join(h.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w", encoding="utf-8") as f:
        f.write("[Default Applications]\n" + "".join(f"{t}=quillory-e2e-opener.desktop\n" for t in OPENED_TYPES))
    return record


def read_lines(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as f:
        return [line.rstrip("\n") for line in f]


def dismiss_dialogs(h):
    """The texts of the script dialogs open in the window, each dismissed."""
    texts = []
    for _ in range(6):
        try:
            texts.append(h.driver.s("GET", "/alert/text"))
        except WebDriverError:
            break
        try:
            h.driver.s("POST", "/alert/dismiss", {})
        except WebDriverError:
            pass
    return texts


def window_address(h):
    try:
        return h.driver.s("GET", "/url")
    except WebDriverError as error:
        return f"unreadable: {error}"


def log_lines(h, marker):
    """The program's lines on standard error that hold `marker`."""
    return [line for line in read_lines(h.log_path) if marker in line]


FRAME_REFUSALS = "页面外的调用已拒绝："
SHOW_REFUSALS = "窗口已拒绝显示："
GO_REFUSALS = "窗口已拒绝导航："


def open_archives_page(h):
    go_to(h.driver, "/archives")
    return wait_for(h.driver, "return !!document.querySelector('[data-testid=\"archives-page\"]');", 15)


def hostile_pdf_checks(h, root, person_id):
    beacon = Beacon()
    try:
        record = install_recording_opener(h)
        # The watch works: an address the page may open reaches the recording handler.
        control = h.invoke("opener:open_url", {"url": beacon.url + "/control"})
        deadline = time.time() + 15
        while time.time() < deadline and not read_lines(record):
            time.sleep(0.2)
        h.check("the recording opener takes what the opener hands over",
                isinstance(control, dict) and control.get("ok") and read_lines(record) == [beacon.url + "/control"],
                json.dumps([control, read_lines(record)]))
        os.remove(record)
        hostile_fixture_checks(h, beacon, record, person_id)
        top_navigation_checks(h, root, person_id)
    finally:
        beacon.close()


def prompt_text(error):
    """The text of the script dialog a refused WebDriver command names (the driver dismisses
    such a dialog as it refuses), or None."""
    text = str(error)
    if "unexpected alert open" not in text:
        return None
    try:
        return json.loads(text[text.index("{"):])["value"]["data"]["text"]
    except (ValueError, KeyError, TypeError):
        return ""


def guarded(h, dialogs, call):
    """`call`'s answer; a script dialog that stands in its way is written down and dismissed.
    None when it fails otherwise."""
    for _ in range(4):
        try:
            return call()
        except WebDriverError as error:
            text = prompt_text(error)
            if text is None:
                return None
            dialogs.append(text)
            dialogs += dismiss_dialogs(h)
    return None


def poll(h, dialogs, source, seconds, *args):
    """Like wait_for, but a script dialog met on the way is written down, not passed over."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = guarded(h, dialogs, lambda: h.driver.script(source, *args))
        if value:
            return value
        time.sleep(0.3)
    return None


def double_click(h, element):
    """Two clicks in the middle of the element, where a link or an attachment over the whole
    page would be."""
    origin = {ELEMENT: element}
    h.driver.s("POST", "/actions", {"actions": [{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                                                 "actions": [{"type": "pointerMove", "origin": origin, "x": 0, "y": 0},
                                                             {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0},
                                                             {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}]})
    h.driver.s("DELETE", "/actions")
    return True


def downloads(h):
    folder = os.path.join(h.env["HOME"], "Downloads")
    return set(os.listdir(folder)) if os.path.isdir(folder) else set()


def hostile_fixture_checks(h, beacon, record, person_id):
    stored = {}
    for name, _what, make in FIXTURES:
        answer = h.invoke("create_upload_archive", {"payload": {
            "person_id": person_id, "file_name": name, "mime_type": "application/pdf",
            "bytes": list(make(beacon.url))}})
        stored[name] = (unwrap(answer) or {}).get("stored_path")
    h.check("the hostile PDFs are stored", all(stored.values()), json.dumps(stored))
    h.start_page("zh-CN")
    open_archives_page(h)
    home = window_address(h)
    for name, what, _make in FIXTURES:
        frames_before = len(log_lines(h, FRAME_REFUSALS))
        saved_before = downloads(h)
        dialogs = []
        opened = poll(h, dialogs, CARD_BUTTON, 10, name, "打开")
        state = guarded(h, dialogs, lambda: pdf_pages_shown(h))
        box = guarded(h, dialogs, lambda: h.driver.s("POST", "/elements", {"using": "css selector", "value": '[data-testid="archive-opened"]'}))
        if box:
            guarded(h, dialogs, lambda: double_click(h, box[0][ELEMENT]))
        # Time for whatever the file holds to run, were anything to run it.
        time.sleep(1.5)
        dialogs += dismiss_dialogs(h)
        address = guarded(h, dialogs, lambda: window_address(h))
        opened_addresses = read_lines(record)
        frame_calls = log_lines(h, FRAME_REFUSALS)[frames_before:]
        saved = sorted(downloads(h) - saved_before)
        broken = name == "x.pdf"
        shown_as_meant = isinstance(state, dict) and state["frames"] == 0 and (
            state["whole_failed"] if broken else state["pages"] == 1 and state["shown"] == 1)
        h.check(f"{what}: runs nothing and moves nothing",
                bool(opened) and not dialogs and not beacon.received and not opened_addresses
                and not frame_calls and not saved and address == home,
                json.dumps({"opened": bool(opened), "dialogs": dialogs, "requests": beacon.received,
                            "opener": opened_addresses, "frame calls": frame_calls, "downloads": saved,
                            "address": address, "home": home}, ensure_ascii=False))
        h.check(f"{what}: " + ("shows 档案预览失败。" if broken else "its page shows as a drawn image"),
                shown_as_meant, repr(state))
        beacon.received.clear()
        if os.path.exists(record):
            os.remove(record)
        if address != home:
            h.start_page("zh-CN")
            open_archives_page(h)
        else:
            guarded(h, dialogs, lambda: close_opened(h))


# Adds a frame that may run script and navigate the top, as record content never may.
ADD_TOP_NAVIGATING_FRAME = """
const frame = document.createElement('iframe');
frame.id = 'e2e-top-navigating-frame';
frame.setAttribute('sandbox', 'allow-scripts allow-top-navigation');
frame.srcdoc = '<p>frame</p>';
document.body.appendChild(frame);
return true;
"""


def top_navigation_checks(h, root, person_id):
    """A frame allowed to navigate the top sends the window to an attachment's address and to a
    data: address: the window stays on the page, and says so on standard error."""
    answer = h.invoke("create_upload_archive", {"payload": {
        "person_id": person_id, "file_name": "target.pdf", "mime_type": "application/pdf",
        "bytes": list(FIXTURES[0][2]("http://127.0.0.1:9"))}})
    stored = (unwrap(answer) or {}).get("stored_path")
    home = window_address(h)
    for target, marker in (("quillory://app/" + str(stored), SHOW_REFUSALS),
                           ("data:text/html,<script>alert('quillory-data')</script>", GO_REFUSALS)):
        refused_before = len(log_lines(h, marker))
        h.driver.script(ADD_TOP_NAVIGATING_FRAME)
        frame = wait_for(h.driver, "return document.getElementById('e2e-top-navigating-frame');", 10)
        sent = None
        try:
            h.driver.s("POST", "/frame", {"id": frame})
            sent = h.driver.script("top.location.href = arguments[0]; return true;", target)
        except WebDriverError as error:
            sent = str(error)
        finally:
            try:
                h.driver.s("POST", "/frame", {"id": None})
            except WebDriverError:
                pass
        deadline = time.time() + 15
        while time.time() < deadline and len(log_lines(h, marker)) <= refused_before:
            time.sleep(0.1)
        dialogs = dismiss_dialogs(h)
        address = window_address(h)
        page_there = bool(wait_for(h.driver, "return !!document.querySelector('nav button[data-route]');", 10))
        refusals = log_lines(h, marker)[refused_before:]
        h.check(f"a frame allowed to navigate the top cannot send the window to {target[:40]}",
                sent is True and address == home and page_there and not dialogs and len(refusals) == 1,
                json.dumps({"sent": sent, "address": address, "home": home, "page": page_there,
                            "dialogs": dialogs, "refusals": refusals}, ensure_ascii=False))
        h.driver.script("const f = document.getElementById('e2e-top-navigating-frame'); if (f) f.remove(); return true;")
        if address != home:
            h.start_page("zh-CN")
            open_archives_page(h)
            home = window_address(h)


def attachments(root):
    folder = os.path.join(root, "attachments")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def run(h):
    started = h.workspace_with_person("档案人 (Archive Person)")
    if started is None:
        return
    root, person = started
    person_id = numeric_id(person)

    content = bytes(range(256)) + "档案 <script>alert(1)</script>\n".encode("utf-8")
    answer = h.invoke("create_upload_archive", {"payload": {
        "person_id": person_id, "file_name": "notes <b>.html", "mime_type": "text/html",
        "bytes": list(content)}})
    data = answer.get("value", {}).get("data") if isinstance(answer, dict) and answer.get("ok") else None
    stored = data.get("stored_path") if isinstance(data, dict) else None
    h.check("a file archive is uploaded through the bridge",
            isinstance(data, dict) and data.get("size_bytes") == len(content)
            and data.get("archive_type") == "file" and isinstance(stored, str)
            and stored.startswith("attachments/"),
            json.dumps(answer, ensure_ascii=False)[:2000])
    if not stored:
        return
    with open(os.path.join(root, stored), "rb") as f:
        on_disk = f.read()
    h.check("the attachment file holds the uploaded bytes", on_disk == content, repr(on_disk[:64]))

    fetched = h.driver.async_script(FETCH, "quillory://app/" + stored)
    h.check("the attachment route gives the file back byte for byte",
            isinstance(fetched, dict) and fetched.get("status") == 200
            and bytes(fetched.get("bytes") or []) == content,
            json.dumps({k: v for k, v in (fetched or {}).items() if k != "bytes"}))
    h.check("an HTML attachment comes as plain text with nosniff",
            isinstance(fetched, dict) and (fetched.get("type") or "").startswith("text/plain")
            and fetched.get("nosniff") == "nosniff",
            json.dumps({k: v for k, v in (fetched or {}).items() if k != "bytes"}))

    name = stored.split("/", 1)[1]
    refused = {}
    for path in ("attachments/" + name.upper(), "attachments/" + name.replace("-", ""),
                 "attachments/%2e%2e%2fquillory.workspace.json", "attachments/..%2f" + name,
                 "attachments/%2fetc%2fpasswd", "attachments/" + name + "/x",
                 "attachments/" + str(uuid.uuid4()), "attachments//etc/passwd"):
        answer = h.driver.async_script(FETCH, "quillory://app/" + path)
        status = answer.get("status") if isinstance(answer, dict) else None
        if status != 404:
            refused[path] = {k: v for k, v in (answer or {}).items() if k != "bytes"}
    h.check("the attachment route refuses other names, .. and unknown files", not refused,
            json.dumps(refused))

    archive_files_checks(h, person_id)
    long_name_checks(h, person_id)
    hostile_pdf_checks(h, root, person_id)

    before = attachments(root)
    limit = 26214400
    # A 25 MiB upload is about 100 MiB of JSON through the bridge: give the page's script time.
    over = h.driver.async_script(UPLOAD_MADE_IN_PAGE, person_id, limit + 1, timeout=300)
    error = over.get("error") if isinstance(over, dict) else None
    h.check("an upload one byte over 25 MiB is refused and writes nothing",
            isinstance(error, dict) and error.get("code") == "validation"
            and error.get("message") == "附件必须大于 0 字节且不超过 25 MiB。"
            and attachments(root) == before,
            json.dumps(over, ensure_ascii=False)[:500])

    exact = h.driver.async_script(UPLOAD_MADE_IN_PAGE, person_id, limit, timeout=300)
    ok = isinstance(exact, dict) and exact.get("ok") is True
    h.check("an upload of exactly 25 MiB is stored",
            ok and exact["value"]["data"]["size_bytes"] == limit,
            json.dumps(exact, ensure_ascii=False)[:500])
