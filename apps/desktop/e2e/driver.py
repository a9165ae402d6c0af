"""The shared end-to-end driver: a W3C WebDriver client over urllib, and a harness that starts
the real program under its own Xvfb display and session bus, with its own temporary HOME and
XDG folders, through WebKitWebDriver. Python standard library only.

A feature's checks live in a script of their own beside this file (`<feature>_e2e.py`) with a
function `run(h)` that receives a started `Harness`; `run_e2e.py` runs every such script, each
against a fresh program and fresh folders.
"""

import base64
import contextlib
import ctypes
import ctypes.util
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request
import uuid
import zlib


class WebDriverError(Exception):
    pass


class Driver:
    """A W3C WebDriver session over urllib."""

    def __init__(self, port):
        self.base = f"http://127.0.0.1:{port}"
        self.session = None
        self.script_timeout = None  # (session, seconds) its script timeout was last set to

    def request(self, method, path, body=None, timeout=60):
        data = None if body is None else json.dumps(body).encode("utf-8")
        req = urllib.request.Request(self.base + path, data=data, method=method)
        req.add_header("Content-Type", "application/json; charset=utf-8")
        try:
            with urllib.request.urlopen(req, timeout=timeout) as resp:
                payload = json.loads(resp.read().decode("utf-8") or "null")
        except urllib.error.HTTPError as error:
            text = error.read().decode("utf-8", "replace")
            raise WebDriverError(f"{method} {path}: HTTP {error.code}: {text}") from None
        return payload.get("value") if isinstance(payload, dict) else payload

    def wait_until_up(self, seconds, proc=None):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if proc is not None and proc.poll() is not None:
                raise WebDriverError("WebKitWebDriver exited")
            try:
                self.request("GET", "/status", timeout=2)
                return
            except (OSError, WebDriverError):
                time.sleep(0.2)
        raise WebDriverError("WebKitWebDriver did not come up")

    def start(self, binary, args):
        value = self.request("POST", "/session", {
            "capabilities": {"alwaysMatch": {
                "webkitgtk:browserOptions": {"binary": binary, "args": args},
            }},
        }, timeout=120)
        self.session = value["sessionId"]

    def s(self, method, path, body=None, timeout=60):
        return self.request(method, f"/session/{self.session}{path}", body, timeout)

    def script_seconds(self, seconds):
        """WebDriver ends a script at its session's script timeout, however long the request
        may wait: each call sets the session's to its own."""
        if self.script_timeout != (self.session, seconds):
            self.s("POST", "/timeouts", {"script": int(seconds * 1000)})
            self.script_timeout = (self.session, seconds)

    def script(self, source, *args):
        self.script_seconds(30)
        return self.s("POST", "/execute/sync", {"script": source, "args": list(args)})

    def async_script(self, source, *args, timeout=30):
        self.script_seconds(timeout)
        return self.s("POST", "/execute/async", {"script": source, "args": list(args)},
                      timeout=timeout + 10)


# Awaits a call through the page's bridge; answers {"ok":…, "value"|"error": …} so that
# the harness sees exactly what the page's promise settled with.
INVOKE = """
const done = arguments[arguments.length - 1];
window.__QUILLORY__.invoke(arguments[0], arguments[1]).then(
  (value) => done({ ok: true, value }),
  (error) => done({ ok: false, error: error instanceof Error ? "Error: " + error.message : error }));
"""


class Run:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, name, ok, detail=""):
        if ok:
            self.passed += 1
            print(f"PASS {name}")
        else:
            self.failed += 1
            print(f"FAIL {name}: {detail}")
        sys.stdout.flush()


def free_port():
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


def start_xvfb(env):
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        start_new_session=True)
    os.close(write_end)
    number = b""
    deadline = time.time() + 30
    while not number.endswith(b"\n") and time.time() < deadline:
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        proc.kill()
        raise RuntimeError("Xvfb did not start")
    return proc, ":" + number.decode().strip()


def stop(proc):
    if proc is None or proc.poll() is not None:
        return
    try:
        os.killpg(proc.pid, signal.SIGTERM)
        proc.wait(timeout=10)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def wait_for_file(path, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                text = f.read().strip()
            if text:
                return text
        time.sleep(0.2)
    return None


def wait_for(driver, source, seconds, *args):
    """Polls a sync script until it answers something truthy; the last answer either way."""
    deadline = time.time() + seconds
    value = None
    while time.time() < deadline:
        try:
            value = driver.script(source, *args)
        except WebDriverError:
            value = None
        if value:
            return value
        time.sleep(0.1)
    return value


GO_TO = """
window.history.pushState(null, '', arguments[0]);
window.dispatchEvent(new PopStateEvent('popstate'));
return true;
"""


def go_to(driver, path):
    """Moves the page to an address as a link would. The web view now and then fails to hand a
    script's answer back while the page redraws; the move is then tried again unless it took."""
    for _ in range(3):
        try:
            driver.script(GO_TO, path)
            return
        except WebDriverError:
            if wait_for(driver, "return window.location.pathname + window.location.search === arguments[0];",
                        1, path):
                return
    driver.script(GO_TO, path)


# Marks the page that is left, then loads it again: a wait after the reload then cannot take
# the old page, still there for a moment, for the new one.
RELOAD = """
window.__e2eLeft = true;
window.location.reload();
return true;
"""


def reload_page(driver, ready, seconds=30, *args):
    """Loads the page again; the answer of the script `ready` once the new page answers
    something truthy to it (as wait_for, whose last answer it is otherwise)."""
    driver.script(RELOAD)
    return wait_for(driver, "if (window.__e2eLeft) return null;\n" + ready, seconds, *args)


def save_screenshot(driver, out_dir, name):
    driver.async_script("""
const done = arguments[arguments.length - 1];
document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(true))));
""", timeout=20)
    shot = driver.s("GET", "/screenshot")
    os.makedirs(out_dir, exist_ok=True)
    path = os.path.join(out_dir, name)
    with open(path, "wb") as f:
        f.write(base64.b64decode(shot))
    print(f"     screenshot: {path}")


def unwrap(answer):
    """The status inside an invoke answer, whether or not it came in a mutation envelope."""
    if not isinstance(answer, dict) or answer.get("ok") is not True:
        return None
    value = answer.get("value")
    if isinstance(value, dict) and isinstance(value.get("data"), dict):
        return value["data"]
    return value if isinstance(value, dict) else None


def numeric_id(text):
    """The number by which the page names a record: bytes 1 to 7 of its UUID, big-endian,
    the top three bits cleared; 0 becomes 1."""
    raw = uuid.UUID(text).bytes
    number = int.from_bytes(bytes([raw[1] & 0x1F]) + raw[2:8], "big")
    return number or 1


PERSON_RECORD = """---
id: {id}
name: {name}
revision: 1
schema_version: 1
type: person
updated_at: 2026-01-01T00:00:00+00:00
updated_by: 7c9e6679-7425-40de-944b-e07fc1f90ae7
---
"""


def write_person(root, name):
    """Writes a person of this name straight into the workspace folder, as another program
    would; answers the new person's UUID text."""
    person = str(uuid.uuid4())
    os.makedirs(os.path.join(root, "people"), exist_ok=True)
    with open(os.path.join(root, "people", person + ".md"), "w", encoding="utf-8") as f:
        f.write(PERSON_RECORD.format(id=person, name=name))
    return person


def process_stat(pid):
    """The fields of /proc/<pid>/stat after the command name (which may hold spaces and
    parentheses): [0] the state, [1] the parent, [11] and [12] its CPU ticks, ..."""
    with open(f"/proc/{pid}/stat", encoding="utf-8", errors="replace") as f:
        text = f.read()
    return text[text.rindex(")") + 2:].split()


def process_comm(pid):
    """The process's short command name, or "" when it is gone."""
    try:
        with open(f"/proc/{pid}/comm", encoding="utf-8") as f:
            return f.read().strip()
    except OSError:
        return ""


def descendant_processes(root):
    """Every process below `root`, however deep, from one look at /proc."""
    children = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            parent = int(process_stat(name)[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(parent, []).append(int(name))
    found, todo = [], [root]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def click_button(driver, text, seconds):
    """Clicks the first button whose text holds `text`, once there is one."""
    return bool(wait_for(driver, """
const button = Array.from(document.querySelectorAll("button"))
  .find((b) => b.textContent.includes(arguments[0]) && !b.disabled);
if (!button) return false;
button.click();
return true;
""", seconds, text))


# The key WebDriver gives an element under in its answers.
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"


def find_element(driver, css, seconds=10):
    """The first element matching the selector, once there is one, or None."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        found = driver.s("POST", "/elements", {"using": "css selector", "value": css})
        if found:
            return found[0][ELEMENT]
        time.sleep(0.3)
    return None


def type_text(driver, css, text, clear=False):
    """Types as a person does; types again when the field did not end up holding the text."""
    element = find_element(driver, css)
    if element is None:
        return False
    for attempt in range(3):
        if clear or attempt > 0:
            # Select all and delete, as a person does, so the page hears every change.
            driver.s("POST", f"/element/{element}/value", {"text": "\ue009a\ue000\ue003"})
        if text:
            driver.s("POST", f"/element/{element}/value", {"text": text})
        # The value is there as soon as the keys are; the last attempt waits as long as a
        # busy machine may need.
        if wait_for(driver, "return document.querySelector(arguments[0]).value === arguments[1];",
                    3 if attempt < 2 else 10, css, text):
            return True
    return False


# How the wrapper runs the program under test: plainly, with the arguments it is given.
PLAIN_RUN = '"$QUILLORY_E2E_BINARY" "$@"'


class Harness:
    """One started program: its driver session, temporary folders and the check counter."""

    def __init__(self, binary, out_dir, run, keep=False, environment=None):
        self.binary = binary
        self.environment = environment or {}
        self.out_dir = out_dir
        self.run = run
        self.keep = keep
        self.driver = None
        self._driver_proc = None
        self._xvfb = None
        self.log_path = ""
        self._failed_before = run.failed

    # ---- life cycle ------------------------------------------------------------------------
    def __enter__(self):
        self.root = tempfile.mkdtemp(prefix="quillory-e2e-")
        # A start that fails half way stops what it started and shows the driver's output.
        try:
            return self._start()
        except BaseException:
            self.__exit__(*sys.exc_info())
            raise

    def _start(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("XDG_", "DBUS_", "WAYLAND", "DISPLAY"))}
        for name, sub in (("HOME", "home"), ("XDG_DATA_HOME", "data"),
                          ("XDG_CONFIG_HOME", "config"), ("XDG_CACHE_HOME", "cache"),
                          ("XDG_RUNTIME_DIR", "runtime")):
            path = os.path.join(self.root, sub)
            os.makedirs(path, mode=0o700, exist_ok=True)
            env[name] = path
        # A system language other than Chinese: the page starts in English, so the title it
        # gives the window is the product name as well.
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            env.pop(name, None)
        env["LANG"] = "C.UTF-8"
        env["NO_AT_BRIDGE"] = "1"
        self.picked = os.path.join(self.root, "picked folder")
        os.makedirs(self.picked)
        env["QUILLORY_E2E_PICK_FOLDER"] = self.picked
        env["GDK_BACKEND"] = "x11"
        self.status_file = os.path.join(self.root, "exit-status")
        self.wrapper = os.path.join(self.root, "quillory-under-test")
        with open(self.wrapper, "w", encoding="utf-8") as f:
            f.write("#!/bin/sh\n" + PLAIN_RUN + '\necho $? > "$QUILLORY_E2E_STATUS"\n')
        os.chmod(self.wrapper, 0o755)
        env["QUILLORY_E2E_BINARY"] = self.binary
        env["QUILLORY_E2E_STATUS"] = self.status_file
        env.update(self.environment)
        self.env = env
        self.log_path = os.path.join(self.root, "driver.log")

        self._xvfb, display = start_xvfb(env)
        env["DISPLAY"] = display
        self._start_driver(env)
        self.driver.start(self.wrapper, ["--automation"])
        if self._driver_proc.poll() is not None:
            raise WebDriverError("WebKitWebDriver exited: another program took its port")
        return self

    def _start_driver(self, env, attempts=3):
        """WebKitWebDriver on a port of its own. Runs side by side choose ports at the same
        time: one may take the port between its choosing and the driver's listening, and that
        driver exits at once; it then gets another port."""
        for attempt in range(attempts):
            port = free_port()
            with open(self.log_path, "ab") as log:
                self._driver_proc = subprocess.Popen(
                    ["dbus-run-session", "--", "WebKitWebDriver", f"--port={port}"],
                    env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
            self.driver = Driver(port)
            try:
                self.driver.wait_until_up(30, self._driver_proc)
                return
            except WebDriverError:
                if self._driver_proc.poll() is None or attempt == attempts - 1:
                    raise

    def __exit__(self, kind, error, trace):
        if self.driver is not None and self.driver.session is not None:
            try:
                self.driver.request("DELETE", f"/session/{self.driver.session}", timeout=15)
            except (WebDriverError, OSError):
                pass
        stop(self._driver_proc)
        stop(self._xvfb)
        failed = self.run.failed > self._failed_before or kind is not None
        if failed and os.path.exists(self.log_path):
            with open(self.log_path, encoding="utf-8", errors="replace") as f:
                tail = f.read()[-4000:]
            print("---- driver and program output (tail) ----")
            print(tail)
        if self.keep or failed:
            print(f"     kept {self.root}")
        else:
            shutil.rmtree(self.root, ignore_errors=True)
        return False

    def restart(self):
        """The same HOME and XDG folders, a new program."""
        try:
            self.driver.request("DELETE", f"/session/{self.driver.session}", timeout=15)
        except WebDriverError:
            # A program that ended by itself may have taken its session with it.
            pass
        self.driver.session = None
        self.driver.start(self.wrapper, ["--automation"])

    def stop_and_start(self, what, run_line=PLAIN_RUN, meanwhile=None, seconds=120):
        """Closes the window, waits for the program to end, lets `meanwhile` happen (what
        another program does while this one is stopped) and starts it again as the shell
        line `run_line` runs it: true when it ended cleanly and the new page is up with its
        bridge."""
        if os.path.exists(self.status_file):
            os.remove(self.status_file)
        self.driver.s("DELETE", "/window")
        status = wait_for_file(self.status_file, seconds)
        self.check(f"{what}: closing the window ends the program with status 0", status == "0",
                   f"exit status {status!r}")
        if meanwhile is not None:
            meanwhile()
        return self._start_as(what, run_line, seconds)

    def start_after_end(self, what, run_line=PLAIN_RUN, seconds=120, meanwhile=None):
        """For a program that ended by itself, its window gone with it (killed, say): waits for
        its exit status, lets `meanwhile` happen and starts it again as the shell line
        `run_line` runs it. (The status, or None when it did not end within `seconds`; true when
        the new page is up with its bridge.)"""
        status = wait_for_file(self.status_file, seconds)
        if status is None:
            return None, False
        if meanwhile is not None:
            meanwhile()
        return status, self._start_as(what, run_line, seconds)

    def _start_as(self, what, run_line, seconds):
        with open(self.wrapper, "w", encoding="utf-8") as f:
            f.write("#!/bin/sh\n" + run_line + '\necho $? > "$QUILLORY_E2E_STATUS"\n')
        # From here the status file speaks of the new program only.
        if os.path.exists(self.status_file):
            os.remove(self.status_file)
        self.restart()
        return self.check(f"{what}: the program starts again", self.wait_ready(seconds))

    # ---- checks and calls ------------------------------------------------------------------
    def check(self, name, ok, detail=""):
        self.run.check(name, ok, detail)
        return ok

    def start_page(self, language="zh-CN", theme=None, seconds=30):
        """The page started again past the first-use aids, in a language (and a theme, when
        given): true once its navigation is drawn."""
        self.driver.script("""
const [language, theme] = arguments;
window.localStorage.setItem('quillory:onboarding-completed', 'true');
window.localStorage.setItem('quillory:shortcut-hint-shown', 'true');
window.localStorage.setItem('quillory-language', language);
if (theme !== null) window.localStorage.setItem('quillory-theme', theme);
return true;
""", language, theme)
        return bool(reload_page(self.driver, "return !!document.querySelector('nav button[data-route]');", seconds))

    def wait_ready(self, seconds=60):
        return bool(wait_for(self.driver,
                             "return document.readyState === 'complete' && !!window.__QUILLORY__;",
                             seconds))

    def invoke(self, name, args=None, timeout=30):
        """Calls a command through the page's bridge: {"ok": true, "value": …} or
        {"ok": false, "error": …}, exactly as the page's promise settled."""
        return self.driver.async_script(INVOKE, name, args or {}, timeout=timeout)

    def value(self, name, args=None, timeout=30):
        """The resolved value of a command; a failed check (and None) when it was refused."""
        answer = self.invoke(name, args, timeout)
        if not (isinstance(answer, dict) and answer.get("ok") is True):
            self.check(f"{name} answers", False, json.dumps(answer, ensure_ascii=False))
            return None
        return answer.get("value")

    def create_workspace(self, name="e2e workspace"):
        """A new workspace under the picked folder, opened through the command the setup
        screen uses; its root, or None."""
        answer = self.invoke("create_workspace", {"parentPath": self.picked, "name": name})
        status = unwrap(answer)
        root = status.get("path") if isinstance(status, dict) else None
        self.check("a workspace is created for the checks", bool(root) and os.path.isdir(root),
                   json.dumps(answer, ensure_ascii=False))
        return root

    def workspace_with_person(self, name):
        """Once the page is up, a new workspace holding one person of this name, written into
        its folder as another program would: (root, the person's UUID text), or None after a
        failed check."""
        if not self.wait_ready():
            self.check("page loads with the bridge", False, "window.__QUILLORY__ never appeared")
            return None
        root = self.create_workspace()
        if not root:
            return None
        return root, write_person(root, name)

    def program_pid(self, seconds=30, below=None):
        """The program under test, which WebKitWebDriver started below the harness's driver
        (or which runs below the process `below`); None when it is not found within
        `seconds`."""
        binary = os.path.realpath(self.binary)
        deadline = time.time() + seconds
        while True:
            for pid in descendant_processes(self._driver_proc.pid if below is None else below):
                try:
                    if os.path.realpath(f"/proc/{pid}/exe") == binary:
                        return pid
                except OSError:
                    continue
            if time.time() >= deadline:
                return None
            time.sleep(0.05)

    def screenshot(self, name):
        save_screenshot(self.driver, self.out_dir, name)


def attach_driver(h, program, attempts=4):
    """WebKitWebDriver attached to the running program through its inspector address, with a
    session on the program's window: (driver process, driver), or (None, None). The program
    takes a new session only once it has let go of the old one; a request that comes sooner
    is left unanswered, so a session that does not come is asked for again."""
    try:
        with open(f"/proc/{program}/environ", "rb") as f:
            environment = dict(entry.split(b"=", 1) for entry in f.read().split(b"\0") if b"=" in entry)
    except OSError:
        return None, None
    address = environment.get(b"WEBKIT_INSPECTOR_SERVER", b"").decode()
    if not address:
        return None, None
    for _ in range(attempts):
        port = free_port()
        with open(h.log_path + ".attached", "ab") as log:
            proc = subprocess.Popen(["WebKitWebDriver", f"--port={port}", f"--target={address}"],
                                    env=h.env, stdout=log, stderr=subprocess.STDOUT,
                                    start_new_session=True)
        driver = Driver(port)
        began = time.monotonic()
        try:
            driver.wait_until_up(30, proc)
            value = driver.request("POST", "/session", {"capabilities": {}}, timeout=15)
            driver.session = value["sessionId"]
            return proc, driver
        except (WebDriverError, OSError, KeyError, TypeError) as error:
            print(f"     attaching failed after {time.monotonic() - began:.1f} s: {error}")
            stop(proc)
    return None, None


# ---- the X server and the program's own dialogs ------------------------------------------------
# The program's own windows (its questions, messages and file choosers) lie outside WebDriver's
# reach: a test reads them from the program's dialog log and answers with real clicks of the X
# server's test pointer (Xlib and its test extension come with the X utilities the harness
# already uses).

# Generous: whether a dialog comes, or the program ends, is the verdict, not how fast.
DIALOG_SECONDS = 30

# Runs the page's own Escape once the script's answer is back: the question it asks holds the
# page until it is answered, and a WebDriver call waiting on the page would wait with it.
LATER_ESCAPE = """
setTimeout(() => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })), 0);
return true;
"""
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class SelectionEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                ("target", ctypes.c_ulong), ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]


class XEvent(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("selection", SelectionEvent), ("pad", ctypes.c_long * 24)]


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
POINTER_ROOT = 1
REVERT_TO_NONE = 0
REVERT_TO_POINTER_ROOT = 1
SELECTION_NOTIFY = 31
X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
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
        x.XCreateSimpleWindow.restype = ctypes.c_ulong
        x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XConvertSelection.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                        ctypes.c_ulong, ctypes.c_ulong]
        x.XCheckTypedWindowEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.POINTER(XEvent)]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(Image)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.test.XTestQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 4
        self.test.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.test.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.test.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XKeycodeToKeysym.restype = ctypes.c_ulong
        x.XKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int]
        # A window may be gone between the list of windows and a look at it (a dialog or a menu
        # closing): the failed request answers nothing, where Xlib's own handler would end the
        # test's process.
        x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        self._ignore_errors = X_ERROR_HANDLER(lambda display, event: 0)
        x.XSetErrorHandler(ctypes.cast(self._ignore_errors, ctypes.c_void_p))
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

    def windows_of(self, pid):
        """The program's mapped top-level windows: (window, attributes) each."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return []
        windows = [children[i] for i in range(count.value)]
        if children:
            self.x.XFree(ctypes.cast(children, ctypes.c_void_p))
        found = []
        for window in windows:
            attributes = WindowAttributes()
            if not self.x.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
                continue
            if attributes.map_state == IS_VIEWABLE and self.pid_of(window) == pid:
                found.append((window, attributes))
        return found

    def main_window(self, pid):
        """The program's largest mapped top-level window: the window "main"."""
        best, area = None, 0
        for window, attributes in self.windows_of(pid):
            if attributes.width * attributes.height > area:
                best, area = window, attributes.width * attributes.height
        return best

    def origin(self, window):
        """Where the window's top left corner is on the screen (no window manager moves it)."""
        attributes = WindowAttributes()
        self.x.XGetWindowAttributes(self.display, window, ctypes.byref(attributes))
        return attributes.x, attributes.y

    def title_of(self, window):
        """The window's title as the program set it (_NET_WM_NAME), or ""."""
        kind, form, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        status = self.x.XGetWindowProperty(self.display, window, self.atom("_NET_WM_NAME"), 0, 1024, 0, 0,
                                           ctypes.byref(kind), ctypes.byref(form), ctypes.byref(count),
                                           ctypes.byref(after), ctypes.byref(data))
        if status != 0 or not data:
            return ""
        text = ctypes.string_at(data, count.value).decode("utf-8", "replace") if form.value == 8 else ""
        self.x.XFree(ctypes.cast(data, ctypes.c_void_p))
        return text

    def titles_of(self, pid):
        """The titles of the program's mapped top-level windows, largest first."""
        shown = sorted(self.windows_of(pid), key=lambda entry: -entry[1].width * entry[1].height)
        return [self.title_of(window) for window, _ in shown]

    def window_titled(self, pid, title):
        """The program's mapped top-level window of this title, or None."""
        for window, _ in self.windows_of(pid):
            if self.title_of(window) == title:
                return window
        return None

    @contextlib.contextmanager
    def keys_only_to(self, window):
        """The test keyboard's keys go to `window` alone while inside: with no window manager
        they otherwise go to whatever window the pointer is over, and a key pressed as the
        window closes would go to the window under it. Once `window` is gone they go nowhere;
        afterwards they follow the pointer again."""
        self.x.XSetInputFocus(self.display, window, REVERT_TO_NONE, 0)
        self.x.XSync(self.display, 0)
        try:
            yield
        finally:
            self.x.XSetInputFocus(self.display, POINTER_ROOT, REVERT_TO_POINTER_ROOT, 0)
            self.x.XSync(self.display, 0)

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
        self.click_at(button["x"] + button["width"] // 2, button["y"] + button["height"] // 2)

    def click_at(self, x, y, number=1):
        """A click of the test pointer at a place on the screen, with its first button or
        another (8: a mouse's back button)."""
        self.move_to(x, y)
        self.test.XTestFakeButtonEvent(self.display, number, 1, 0)
        self.test.XTestFakeButtonEvent(self.display, number, 0, 0)
        self.x.XSync(self.display, 0)

    # The keysym names of the characters a path may hold besides letters and digits.
    KEY_NAMES = {"/": "slash", ".": "period", "-": "minus", "_": "underscore", " ": "space", "~": "asciitilde"}

    def press(self, name, control=False, alt=False):
        """A key of the test keyboard, by its keysym name ("Return", "Down", "a"), pressed and
        let go, with Control or Alt held when asked; it goes where the keyboard's focus is."""
        keysym = self.x.XStringToKeysym(name.encode())
        keycode = self.x.XKeysymToKeycode(self.display, keysym)
        # A key whose plain level gives another symbol is reached with Shift.
        shift = self.x.XKeycodeToKeysym(self.display, keycode, 0) != keysym
        held = [self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(modifier))
                for modifier, wanted in ((b"Shift_L", shift), (b"Control_L", control), (b"Alt_L", alt)) if wanted]
        for code in held:
            self.test.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.test.XTestFakeKeyEvent(self.display, keycode, 1, 0)
        self.test.XTestFakeKeyEvent(self.display, keycode, 0, 0)
        for code in reversed(held):
            self.test.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x.XSync(self.display, 0)

    def type_keys(self, text):
        """Types an ASCII text key by key."""
        for character in text:
            self.press(self.KEY_NAMES.get(character, character))

    def move_to(self, x, y):
        """The test pointer to a place on the screen, without a click."""
        self.test.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x.XSync(self.display, 0)

    def region(self, x, y, width, height):
        """The pixels of a box of the screen, as bytes."""
        image = self.x.XGetImage(self.display, self.root, x, y, width, height, 0xFFFFFFFFFFFFFFFF, Z_PIXMAP)
        if not image:
            return b""
        stride = image.contents.bytes_per_line
        raw = ctypes.string_at(image.contents.data, stride * height)
        self.x.XFree(ctypes.cast(image.contents.data, ctypes.c_void_p))
        self.x.XFree(ctypes.cast(image, ctypes.c_void_p))
        return b"".join(raw[row * stride:row * stride + width * 4] for row in range(height))

    def wait_for_region(self, box, pixels, seconds=DIALOG_SECONDS, share=0.9):
        """Whether the box (x, y, width, height) of the screen comes to show `pixels` (what
        `region` read there once): an element drawn where it was seen before. A few pixels may
        differ (a glyph's edge placed a fraction of a pixel apart); what stood there before it,
        or a backdrop over it, differs in most."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            seen = self.region(*box)
            if len(seen) == len(pixels):
                same = sum(seen[i:i + 3] == pixels[i:i + 3] for i in range(0, len(seen), 4))
                if same >= share * (len(seen) // 4):
                    return True
            time.sleep(0.1)
        return False

    def clipboard_text(self, seconds=5):
        """The text the clipboard holds (what the program copied), or None when no program
        answers for it."""
        window = self.x.XCreateSimpleWindow(self.display, self.root, 0, 0, 1, 1, 0, 0, 0)
        into = self.atom("QUILLORY_E2E_CLIPBOARD")
        self.x.XConvertSelection(self.display, self.atom("CLIPBOARD"), self.atom("UTF8_STRING"), into, window, 0)
        self.x.XSync(self.display, 0)
        event = XEvent()
        deadline = time.time() + seconds
        text = None
        while time.time() < deadline:
            if self.x.XCheckTypedWindowEvent(self.display, window, SELECTION_NOTIFY, ctypes.byref(event)):
                if event.selection.property:
                    text = self._property_text(window, into)
                break
            time.sleep(0.05)
        self.x.XDestroyWindow(self.display, window)
        return text

    def _property_text(self, window, name):
        kind, form, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        status = self.x.XGetWindowProperty(self.display, window, name, 0, 1 << 24, 1, 0, ctypes.byref(kind),
                                           ctypes.byref(form), ctypes.byref(count), ctypes.byref(after),
                                           ctypes.byref(data))
        if status != 0 or not data:
            return None
        text = ctypes.string_at(data, count.value).decode("utf-8", "replace") if form.value == 8 else None
        self.x.XFree(ctypes.cast(data, ctypes.c_void_p))
        return text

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
        return write_png(out_dir, name, width, height, stride, raw)


def write_png(out_dir, name, width, height, stride, raw):
    """Pixels as the X server gives them (four bytes each, blue first) written as a PNG."""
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

    def next(self, key, seconds=DIALOG_SECONDS, match=None):
        """The first line holding `key` (and, given `match`, for which it is true) after those
        already taken; None when none comes."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            lines = self.lines()
            for index in range(self.seen, len(lines)):
                if key in lines[index] and (match is None or match(lines[index])):
                    self.seen = index + 1
                    return lines[index]
            time.sleep(0.1)
        return None

    def skip_all(self):
        self.seen = len(self.lines())


@contextlib.contextmanager
def program_dialogs(h):
    """For a script that meets the program's own dialogs: (the X server, the log the programs it
    starts write their dialogs to), or None after a failed check when the X server cannot
    click."""
    screen = Screen(h.env["DISPLAY"])
    try:
        usable = h.check("the X server has the test extension", screen.has_test_extension())
        yield (screen, Log(os.path.join(h.root, "dialogs.jsonl"))) if usable else None
    finally:
        screen.close()


def end_session(h, program=None, seconds=DIALOG_SECONDS):
    """Ends the driver's session, and with it its program; waits for `program` to be gone, so
    that the next program finds the folders (and the page's stored settings) let go of."""
    if h.driver.session is not None:
        try:
            h.driver.request("DELETE", f"/session/{h.driver.session}", timeout=15)
        except (WebDriverError, OSError):
            pass
        h.driver.session = None
    deadline = time.time() + seconds
    while program is not None and alive(program) and time.time() < deadline:
        time.sleep(0.1)


def start_program(h, log, real_choosers=False):
    """A new program on the harness's folders, which writes its dialogs to `log`; with
    `real_choosers` its folder choosers open as they would for a person, unanswered."""
    wrapper = os.path.join(h.root, "quillory-with-dialog-log")
    unset = "unset QUILLORY_E2E_PICK_FOLDER\n" if real_choosers else ""
    with open(wrapper, "w", encoding="utf-8") as f:
        f.write(f'#!/bin/sh\n{unset}QUILLORY_E2E_DIALOG_LOG="{log.path}" exec "{h.wrapper}" "$@"\n')
    os.chmod(wrapper, 0o755)
    end_session(h)
    if os.path.exists(h.status_file):
        os.remove(h.status_file)
    h.driver.start(wrapper, ["--automation"])
    return h.program_pid()


def start_undriven(h, log, environment=None):
    """The program on the harness's folders with a view no WebDriver drives, started by the
    test itself, so that WebKit hands the page's file choosers to the program as in a person's
    run; its dialogs go to `log`, its folder choosers open unanswered. The test drives it
    through the X server. (process, the program's pid or None)."""
    env = {k: v for k, v in h.env.items() if k != "QUILLORY_E2E_PICK_FOLDER"}
    env.update({"QUILLORY_E2E_DIALOG_LOG": log.path, "QUILLORY_E2E_UNDRIVEN_VIEW": "1"})
    env.update(environment or {})
    if os.path.exists(h.status_file):
        os.remove(h.status_file)
    with open(h.log_path, "ab") as out:
        proc = subprocess.Popen(["dbus-run-session", "--", h.wrapper, "--automation"], env=env, stdout=out,
                                stderr=subprocess.STDOUT, start_new_session=True)
    return proc, h.program_pid(below=proc.pid)


def alive(pid):
    """Whether the process runs (a zombie does not); one gone while it is looked at does not."""
    try:
        os.kill(pid, 0)
        with open(f"/proc/{pid}/stat", encoding="utf-8") as f:
            return f.read().split(") ")[-1][:1] != "Z"
    except OSError:
        return False


def ended_with(h, pid, seconds=DIALOG_SECONDS):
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


def button(line, label):
    for entry in (line or {}).get("buttons", []):
        if entry.get("label") == label:
            return entry
    return None


def labels(line):
    return [entry.get("label") for entry in (line or {}).get("buttons", [])]


def shown(line):
    return json.dumps(line, ensure_ascii=False)
