"""The window's close and the program's own dialogs, as a person meets them: the window closed
through the window manager's close (WM_DELETE_WINDOW sent to it over the X server) while an
editor holds typed text asks first, in the program's own dialog; "继续编辑" keeps the program
and the text, "关闭" ends it; with nothing unsaved the close ends it at once. The page's confirm
and alert are the program's own dialogs too, titled with its name, in the page's language; and
every text of the program's own (the tray's menu, the message after two ends of the web
process) follows a language switch.

The program writes each of its dialogs, once shown, to a log (title, texts, buttons and where
they are on the screen); the checks read it there and answer with real clicks of the X server's
test pointer. Screenshots of each dialog (the whole screen) go to the output folder.
"""

import ctypes
import ctypes.util
import json
import os
import signal
import struct
import time
import zlib

from driver import WebDriverError, attach_driver, click_button, descendant_processes, go_to, stop, type_text, unwrap, wait_for

NAME = "window_close"

QUESTION_ZH = "修改尚未保存，确定关闭编辑窗口？"
QUESTION_EN = "Your changes are not saved. Close the editor anyway?"
TYPED = "周末一起爬山"
FIELD = '[role="dialog"] textarea'
RELATION_FIELD = '[data-testid="relationship-dialog"] textarea'
PERSON = "关系里的林小雨"
# Generous: whether a dialog comes, or the program ends, is the verdict, not how fast.
SECONDS = 30
# The two ends of the web process fall within the spacing however long the page takes to come
# back in between.
ENVIRONMENT = {"QUILLORY_E2E_WEB_RESTART_SPACING_S": "600"}
PAGE_BACK = "return document.readyState === 'complete' && !!window.__QUILLORY__;"

# Runs the page's own Escape once the script's answer is back: the question it asks holds the
# page until it is answered, and a WebDriver call waiting on the page would wait with it.
LATER_ESCAPE = """
setTimeout(() => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })), 0);
return true;
"""
LATER_ALERT = """
window.__e2eAlerted = false;
setTimeout(() => { window.alert(arguments[0]); window.__e2eAlerted = true; }, 0);
return true;
"""
FIELD_VALUE = "const f = document.querySelector(arguments[0]); return f ? f.value : null;"


# ---- the X server, through Xlib and its test extension (both come with the X utilities the
# harness already uses) -------------------------------------------------------------------------
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


CLIENT_MESSAGE = 33
IS_VIEWABLE = 2
Z_PIXMAP = 2


class Screen:
    """One connection to the harness's X server."""

    def __init__(self, name):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.test = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        x = self.x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(WindowAttributes)]
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                         ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(XEvent)]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(Image)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.test.XTestQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 4
        self.test.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.test.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = x.XOpenDisplay(name.encode())
        if not self.display:
            raise OSError(f"cannot open the X display {name}")
        self.root = x.XDefaultRootWindow(self.display)

    def close(self):
        self.x.XCloseDisplay(self.display)

    def has_test_extension(self):
        a, b, c, d = (ctypes.c_int() for _ in range(4))
        return bool(self.test.XTestQueryExtension(self.display, ctypes.byref(a), ctypes.byref(b),
                                                  ctypes.byref(c), ctypes.byref(d)))

    def atom(self, name):
        return self.x.XInternAtom(self.display, name.encode(), 0)

    def pid_of(self, window):
        kind, form, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        status = self.x.XGetWindowProperty(self.display, window, self.atom("_NET_WM_PID"), 0, 1, 0, 0,
                                           ctypes.byref(kind), ctypes.byref(form), ctypes.byref(count),
                                           ctypes.byref(after), ctypes.byref(data))
        if status != 0 or not data:
            return None
        pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[0] if count.value and form.value == 32 else None
        self.x.XFree(ctypes.cast(data, ctypes.c_void_p))
        return pid

    def main_window(self, pid):
        """The program's largest mapped top-level window: the window "main"."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return None
        windows = [children[i] for i in range(count.value)]
        if children:
            self.x.XFree(ctypes.cast(children, ctypes.c_void_p))
        best, area = None, 0
        for window in windows:
            attributes = WindowAttributes()
            if not self.x.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
                continue
            if attributes.map_state != IS_VIEWABLE or self.pid_of(window) != pid:
                continue
            if attributes.width * attributes.height > area:
                best, area = window, attributes.width * attributes.height
        return best

    def send_close(self, window):
        """What a window manager sends when the person closes the window."""
        event = XEvent()
        event.client.type = CLIENT_MESSAGE
        event.client.window = window
        event.client.message_type = self.atom("WM_PROTOCOLS")
        event.client.format = 32
        event.client.data[0] = self.atom("WM_DELETE_WINDOW")
        event.client.data[1] = 0  # CurrentTime
        self.x.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.x.XSync(self.display, 0)

    def click(self, button):
        """A click of the test pointer in the middle of a logged button."""
        x = button["x"] + button["width"] // 2
        y = button["y"] + button["height"] // 2
        self.test.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x.XSync(self.display, 0)
        self.test.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.test.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x.XSync(self.display, 0)

    def frame(self):
        """The whole screen's pixels: (width, height, bytes per line, the bytes)."""
        attributes = WindowAttributes()
        self.x.XGetWindowAttributes(self.display, self.root, ctypes.byref(attributes))
        width, height = attributes.width, attributes.height
        image = self.x.XGetImage(self.display, self.root, 0, 0, width, height, 0xFFFFFFFFFFFFFFFF, Z_PIXMAP)
        stride = image.contents.bytes_per_line
        raw = ctypes.string_at(image.contents.data, stride * height)
        self.x.XFree(ctypes.cast(image.contents.data, ctypes.c_void_p))
        self.x.XFree(ctypes.cast(image, ctypes.c_void_p))
        return width, height, stride, raw

    def screenshot(self, out_dir, name):
        """The whole screen as a PNG, once it holds still: the page's window draws what the page
        last showed a moment after the dialog is up. Only the picture waits for that; no check
        does."""
        width, height, stride, raw = self.frame()
        for _ in range(12):
            time.sleep(0.6)
            width, height, stride, again = self.frame()
            if again == raw:
                break
            raw = again
        rows = bytearray()
        for y in range(height):
            line = raw[y * stride:y * stride + width * 4]
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            rows += b"\x00" + rgb

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
        os.makedirs(out_dir, exist_ok=True)
        path = os.path.join(out_dir, name)
        with open(path, "wb") as f:
            f.write(png)
        print(f"     screenshot: {path}")
        return path


# ---- the program -----------------------------------------------------------------------------
class Log:
    """The program's log of its own dialogs and menu labels."""

    def __init__(self, path):
        self.path = path
        self.seen = 0

    def lines(self):
        if not os.path.exists(self.path):
            return []
        with open(self.path, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]

    def next(self, key, seconds=SECONDS):
        """The first line holding `key` after those already taken; None when none comes."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            lines = self.lines()
            for index in range(self.seen, len(lines)):
                if key in lines[index]:
                    self.seen = index + 1
                    return lines[index]
            time.sleep(0.1)
        return None

    def skip_all(self):
        self.seen = len(self.lines())


def start_program(h, log):
    """A new program on the harness's folders, which writes its dialogs to `log`."""
    wrapper = os.path.join(h.root, "quillory-with-dialog-log")
    with open(wrapper, "w", encoding="utf-8") as f:
        f.write(f'#!/bin/sh\nQUILLORY_E2E_DIALOG_LOG="{log.path}" exec "{h.wrapper}" "$@"\n')
    os.chmod(wrapper, 0o755)
    if h.driver.session is not None:
        try:
            h.driver.request("DELETE", f"/session/{h.driver.session}", timeout=15)
        except (WebDriverError, OSError):
            pass
        h.driver.session = None
    if os.path.exists(h.status_file):
        os.remove(h.status_file)
    h.driver.start(wrapper, ["--automation"])
    return h.program_pid()


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    with open(f"/proc/{pid}/stat", encoding="utf-8") as f:
        return f.read().split(") ")[-1][:1] != "Z"


def ended_with(h, pid, seconds=SECONDS):
    """The exit status the program ended with, once it has ended; None while it lives."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if not alive(pid) and os.path.exists(h.status_file):
            with open(h.status_file, encoding="utf-8") as f:
                text = f.read().strip()
            if text:
                return text
        time.sleep(0.1)
    return None


def web_processes(program):
    found = []
    for pid in descendant_processes(program):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                first = f.read().split(b"\0")[0].decode("utf-8", "replace")
        except OSError:
            continue
        if os.path.basename(first) == "WebKitWebProcess":
            found.append(pid)
    return found


def end_web_process(program, other_than=()):
    """kill -9 of the program's web process (one other than `other_than`): the killed pids."""
    deadline = time.time() + SECONDS
    while time.time() < deadline:
        pids = [pid for pid in web_processes(program) if pid not in other_than]
        if pids:
            for pid in pids:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            return pids
        time.sleep(0.2)
    return []


def button(line, label):
    for entry in (line or {}).get("buttons", []):
        if entry.get("label") == label:
            return entry
    return None


def labels(line):
    return [entry.get("label") for entry in (line or {}).get("buttons", [])]


def shown(line):
    return json.dumps(line, ensure_ascii=False)


# ---- the checks ------------------------------------------------------------------------------
def open_tag_form(h):
    go_to(h.driver, "/tags")
    if not wait_for(h.driver, "return !!document.querySelector('[data-testid=\"tags-page\"] header button');", SECONDS):
        return False
    h.driver.script("document.querySelector('[data-testid=\"tags-page\"] header button').click(); return true;")
    return type_text(h.driver, FIELD, TYPED)


def open_relationship_dialog(h, person_id):
    """A person's panel, its "关系" action: the relationship dialog, with a note typed."""
    go_to(h.driver, f"/persons?person={person_id}")
    opened = wait_for(h.driver, """
const button = Array.from(document.querySelectorAll('[role="dialog"] button')).find((b) => b.textContent.trim() === '关系');
if (!button) return false;
button.click();
return true;
""", SECONDS)
    return bool(opened) and type_text(h.driver, RELATION_FIELD, TYPED)


def switch_language_live(h, code):
    """Settings' own language button, pressed on the page as it is."""
    h.driver.script("window.dispatchEvent(new Event('quillory:open-settings')); return true;")
    label = "English" if code == "en" else "简体中文"
    pressed = click_button(h.driver, label, SECONDS)
    switched = wait_for(h.driver, "return document.documentElement.lang === arguments[0];", SECONDS, code)
    h.driver.script(LATER_ESCAPE)
    wait_for(h.driver, "return !document.querySelector('[role=\"dialog\"]');", SECONDS)
    return bool(pressed) and bool(switched)


def page_question(h, d, log, language, shot, field=FIELD, what="the editor"):
    """The page's own question (its confirm) on Escape in an editor: the program's dialog;
    "取消" keeps the text."""
    product, question, cancel, ok = (("羽笺", QUESTION_ZH, "取消", "确定") if language == "zh-CN"
                                     else ("Quillory", QUESTION_EN, "Cancel", "OK"))
    h.driver.script(LATER_ESCAPE)
    line = log.next("title")
    h.check(f"[{language}] Escape in {what} asks the page's confirm as the program's own dialog, "
            "titled with its name, its buttons in the page's language",
            line is not None and line["title"] == product and line["texts"] == [question]
            and labels(line) == [cancel, ok], shown(line))
    if line is None or button(line, cancel) is None:
        return False
    if shot:
        d.screenshot(h.out_dir, shot)
    d.click(button(line, cancel))
    kept = wait_for(h.driver, FIELD_VALUE, SECONDS, field)
    return h.check(f'[{language}] "{cancel}" gives the page its answer: {what} stays with the text',
                   kept == TYPED, repr(kept))


def close_question(h, d, log, pid, language, answer, shot):
    """The window closed by the window manager with text typed: the question first."""
    product, question, keep, close = (("羽笺", QUESTION_ZH, "继续编辑", "关闭") if language == "zh-CN"
                                      else ("Quillory", QUESTION_EN, "Keep editing", "Close"))
    window = d.main_window(pid)
    if not h.check(f"[{language}] the program's window is on the X server", window is not None, str(pid)):
        return None
    d.send_close(window)
    line = log.next("title")
    h.check(f"[{language}] the window's close with typed text asks the program's own question first",
            line is not None and line["title"] == product and line["texts"] == [question]
            and labels(line) == [keep, close], shown(line))
    if line is None or button(line, keep) is None:
        return None
    if shot:
        d.screenshot(h.out_dir, shot)
    d.click(button(line, keep if answer == "keep" else close))
    return line


def chinese_pass(h, d, log):
    pid = start_program(h, log)
    if not h.check("[zh-CN] the program starts with its dialog log", pid is not None and h.wait_ready(), ""):
        return False
    if not h.create_workspace("window close e2e"):
        return False
    h.start_page("zh-CN")
    menu = log.next("menu")
    while menu is not None and menu["menu"] != ["显示羽笺", "退出"]:
        menu = log.next("menu", 5)
    h.check("[zh-CN] the tray's menu reads in Chinese", menu is not None, json.dumps(log.lines(), ensure_ascii=False))
    log.skip_all()

    made = unwrap(h.invoke("create_person", {"payload": {"name": PERSON}}))
    person_id = made.get("id") if isinstance(made, dict) else None
    if not h.check("[zh-CN] a person's relationship dialog takes a typed note",
                   person_id is not None and open_relationship_dialog(h, person_id), json.dumps(made, ensure_ascii=False)):
        return False
    if not page_question(h, d, log, "zh-CN", None, RELATION_FIELD, "the relationship dialog"):
        return False
    # Let go of it: "确定" closes the dialog.
    h.driver.script(LATER_ESCAPE)
    line = log.next("title")
    if line is not None and button(line, "确定") is not None:
        d.click(button(line, "确定"))
    h.check('[zh-CN] "确定" lets the relationship dialog close',
            bool(wait_for(h.driver, "return !document.querySelector(arguments[0]);", SECONDS, RELATION_FIELD)),
            shown(line))

    if not h.check("[zh-CN] the tags page's new-tag form takes typed text", open_tag_form(h), ""):
        return False
    if not page_question(h, d, log, "zh-CN", "confirm-zh.png"):
        return False

    # "继续编辑": the program and the text stay.
    if close_question(h, d, log, pid, "zh-CN", "keep", "close-question-zh.png") is None:
        return False
    kept = wait_for(h.driver, FIELD_VALUE, SECONDS, FIELD)
    h.check('[zh-CN] after "继续编辑" the program runs on and the editor holds the text',
            alive(pid) and kept == TYPED, f"alive {alive(pid)}, field {kept!r}")

    # "关闭": the program ends, with status 0.
    if close_question(h, d, log, pid, "zh-CN", "close", None) is None:
        return False
    status = ended_with(h, pid)
    return h.check('[zh-CN] after "关闭" the program has ended with status 0', status == "0", repr(status))


def english_pass(h, d, log):
    log.skip_all()
    pid = start_program(h, log)
    if not h.check("[en] the program starts again on the workspace", pid is not None and h.wait_ready(), ""):
        return
    h.start_page("zh-CN")
    go_to(h.driver, "/")
    day = "document.querySelector('main header p') ? document.querySelector('main header p').textContent : null"
    before = wait_for(h.driver, f"const t = {day}; return t && /周/.test(t) ? t : null;", SECONDS)
    log.skip_all()
    switched = switch_language_live(h, "en")
    after = wait_for(h.driver, f"const t = {day}; return t && /^[A-Z][a-z]{{2}}, \\d\\d\\/\\d\\d$/.test(t) ? t : null;", SECONDS)
    h.check("[en] the language switched on Today rewrites the day at once",
            switched and bool(before) and bool(after), f"{before!r} -> {after!r}")
    menu = log.next("menu")
    h.check("[en] the tray's menu follows the switch", menu is not None and menu["menu"] == ["Show Quillory", "Quit"],
            shown(menu))

    # alert: the program's dialog with one button.
    h.driver.script(LATER_ALERT, "e2e alert")
    line = log.next("title")
    h.check("[en] the page's alert is the program's own dialog with its one button in English",
            line is not None and line["title"] == "Quillory" and line["texts"] == ["e2e alert"]
            and labels(line) == ["OK"], shown(line))
    if line is not None and button(line, "OK") is not None:
        d.screenshot(h.out_dir, "alert-en.png")
        d.click(button(line, "OK"))
        h.check("[en] the alert's OK lets the page go on", bool(wait_for(h.driver, "return window.__e2eAlerted;", SECONDS)))

    if not h.check("[en] the tags page's new-tag form takes typed text", open_tag_form(h), ""):
        return
    if not page_question(h, d, log, "en", "confirm-en.png"):
        return
    if close_question(h, d, log, pid, "en", "keep", "close-question-en.png") is None:
        return
    kept = wait_for(h.driver, FIELD_VALUE, SECONDS, FIELD)
    h.check('[en] after "Keep editing" the program runs on and the editor holds the text',
            alive(pid) and kept == TYPED, f"alive {alive(pid)}, field {kept!r}")

    # Two ends of the web process within the spacing: the program's message, in English. The
    # second end waits for the page to be back: a web process ended while it still starts
    # takes WebKit's side of the program with it, which is not what this checks.
    first = end_web_process(pid)
    proc, driver = attach_driver(h, pid) if first else (None, None)
    try:
        back = driver is not None and bool(wait_for(driver, PAGE_BACK, SECONDS))
    finally:
        stop(proc)
    second = end_web_process(pid, other_than=first) if back else []
    line = log.next("title")
    title = "The page stopped unexpectedly"
    h.check("[en] the message after two ends of the web process reads in English",
            bool(second) and line is not None and line["title"] == title
            and line["texts"] == [title, "It stopped twice within a minute. The vault is still open; reload to go on."]
            and labels(line) == ["Reload"], f"ended {first}, back {back}, ended {second}: {shown(line)}")
    if line is not None and button(line, "Reload") is not None:
        d.screenshot(h.out_dir, "page-stopped-en.png")
        d.click(button(line, "Reload"))

    # The typed text went with the web process: the close asks nothing and ends the program.
    window = d.main_window(pid)
    if window is not None:
        d.send_close(window)
    status = ended_with(h, pid)
    asked = log.next("title", 1)
    h.check("[en] with nothing unsaved the window's close ends the program at once, with status 0",
            window is not None and status == "0" and asked is None, f"status {status!r}, asked {shown(asked)}")


def run(h):
    d = Screen(h.env["DISPLAY"])
    try:
        if not h.check("the X server has the test extension", d.has_test_extension()):
            return
        log = Log(os.path.join(h.root, "dialogs.jsonl"))
        if chinese_pass(h, d, log):
            english_pass(h, d, log)
    finally:
        d.close()
