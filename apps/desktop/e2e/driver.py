"""The shared end-to-end driver: a W3C WebDriver client over urllib, and a harness that starts
the real program under its own Xvfb display and session bus, with its own temporary HOME and
XDG folders, through WebKitWebDriver. Python standard library only.

A feature's checks live in a script of their own beside this file (`<feature>_e2e.py`) with a
function `run(h)` that receives a started `Harness`; `run_e2e.py` runs every such script, each
against a fresh program and fresh folders.
"""

import base64
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request
import uuid


class WebDriverError(Exception):
    pass


class Driver:
    """A W3C WebDriver session over urllib."""

    def __init__(self, port):
        self.base = f"http://127.0.0.1:{port}"
        self.session = None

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

    def script(self, source, *args):
        return self.s("POST", "/execute/sync", {"script": source, "args": list(args)})

    def async_script(self, source, *args, timeout=30):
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
        self.driver.request("DELETE", f"/session/{self.driver.session}", timeout=15)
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
        with open(self.wrapper, "w", encoding="utf-8") as f:
            f.write("#!/bin/sh\n" + run_line + '\necho $? > "$QUILLORY_E2E_STATUS"\n')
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

    def program_pid(self, seconds=30):
        """The program under test, which WebKitWebDriver started below the harness's driver;
        None when it is not found within `seconds`."""
        binary = os.path.realpath(self.binary)
        deadline = time.time() + seconds
        while True:
            for pid in descendant_processes(self._driver_proc.pid):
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
