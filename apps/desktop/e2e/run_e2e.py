#!/usr/bin/env python3
"""End-to-end checks of the desktop program, driven through WebKitWebDriver.

Each run gets its own temporary HOME and XDG folders, its own Xvfb display and its own
session bus, starts the real program with --automation through the driver, and talks
plain W3C WebDriver to it. Python standard library only.

    run_e2e.py --binary build/e2e/bin/apps/desktop/native/quillory --out build/e2e
"""

import argparse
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

EXPECTED_CAPABILITIES = '{"contacts":false,"desktop":true}'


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

    def wait_until_up(self, seconds):
        deadline = time.time() + seconds
        while time.time() < deadline:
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
        time.sleep(0.3)
    return value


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


# Nav labels of the sidebar, in order, once the main view has drawn them.
NAV_TEXTS = """
const items = Array.from(document.querySelectorAll("nav button[data-route]"));
return items.length ? items.map((b) => b.textContent.trim()) : null;
"""

PERSON_FILE = """---
emails:
- e2e.person@example.com
favorite: false
id: {id}
name: 端到端 (End To End)
revision: 1
schema_version: 1
tags:
- e2e
type: person
updated_at: 2026-01-01T00:00:00.000Z
updated_by: 7c9e6679-7425-40de-944b-e07fc1f90ae7
---

# 端到端

Written by the end-to-end harness from outside the program.
"""


def click_button(driver, text, seconds):
    """Clicks the first button whose text holds `text`, once there is one."""
    return bool(wait_for(driver, """
const button = Array.from(document.querySelectorAll("button"))
  .find((b) => b.textContent.includes(arguments[0]) && !b.disabled);
if (!button) return false;
button.click();
return true;
""", seconds, text))


def setup_checks(run, driver, out_dir, picked):
    """First start: the setup screen; then a workspace is created and the main view opens.
    Answers the workspace root, or None when there is none to go on with."""
    setup = wait_for(driver, """
return document.body && document.body.innerText.includes("Choose your Quillory vault");
""", 20)
    run.check("first start shows the setup screen", bool(setup),
              "the text \"Choose your Quillory vault\" never appeared")
    save_screenshot(driver, out_dir, "setup-screen.png")

    # Through the setup screen as a user goes: create, pick the place, create and open.
    clicked = [click_button(driver, "Create new vault", 10),
               click_button(driver, "Choose a local or iCloud Drive folder", 10)]
    chosen = wait_for(driver, """
return Array.from(document.querySelectorAll("button")).some((b) => b.textContent.includes(arguments[0]));
""", 10, picked)
    clicked.append(bool(chosen) and click_button(driver, "Create and open", 10))
    path = wait_for(driver, """
return document.querySelector("nav button[data-route]") ? window.location.pathname : null;
""", 30)
    status = driver.async_script(INVOKE, "get_workspace_status", {})
    value = status.get("value") if isinstance(status, dict) and status.get("ok") else None
    root = value.get("path") if isinstance(value, dict) else None
    run.check('creating a workspace leads to the main view on "/today"',
              all(clicked) and bool(root) and os.path.isdir(root) and path == "/today",
              f"clicked {clicked}, pathname {path!r}, status {json.dumps(status, ensure_ascii=False)}")
    return root if root and path == "/today" else None


def external_write_check(run, driver, root):
    # Both listeners are in place before the file exists; the promise settles once both came.
    driver.script("""
window.__e2eEvents = { changed: null, invalidated: null };
window.__QUILLORY__.listen("workspace-changed", (e) => { window.__e2eEvents.changed = e.payload; });
window.__QUILLORY__.listen("domain-invalidated", (e) => { window.__e2eEvents.invalidated = e.payload; });
return true;
""")
    time.sleep(0.5)
    person_id = str(uuid.uuid4())
    people = os.path.join(root, "people")
    os.makedirs(people, exist_ok=True)
    target = os.path.join(people, person_id + ".md")
    # Written by another process, in one rename, as an editor or a sync tool would.
    subprocess.run([sys.executable, "-c",
                    "import os,sys; open(sys.argv[1]+'.tmp','w',encoding='utf-8').write(sys.argv[2]);"
                    "os.rename(sys.argv[1]+'.tmp', sys.argv[1])",
                    target, PERSON_FILE.format(id=person_id)], check=True, timeout=30)
    events = wait_for(driver, """
const e = window.__e2eEvents;
return e && e.changed && e.invalidated ? e : null;
""", 15)
    run.check('a file written from outside reaches the page as "workspace-changed" and '
              '"domain-invalidated"', bool(events),
              json.dumps(driver.script("return window.__e2eEvents || null;"), ensure_ascii=False))
    if events:
        print("     events -> " + json.dumps(events, ensure_ascii=False))


def language_check(run, driver):
    # The page keeps the choice in local storage and reads it when it loads.
    driver.script('window.localStorage.setItem("quillory-language", "zh-CN"); '
                  'window.location.reload(); return true;')
    time.sleep(0.5)
    chinese = wait_for(driver, NAV_TEXTS, 30)
    chinese_ok = wait_for(driver, """
const items = Array.from(document.querySelectorAll("nav button[data-route]")).map((b) => b.textContent.trim());
return items.includes("今日") && items.includes("相识") ? items : null;
""", 15)
    driver.script('window.localStorage.setItem("quillory-language", "en"); '
                  'window.location.reload(); return true;')
    time.sleep(0.5)
    english = wait_for(driver, """
const items = Array.from(document.querySelectorAll("nav button[data-route]")).map((b) => b.textContent.trim());
return items.includes("Today") && items.includes("People") ? items : null;
""", 30)
    run.check("switching to English changes the navigation texts",
              bool(chinese_ok) and bool(english) and chinese_ok != english,
              f"Chinese {chinese!r}, English {english!r}")


def restart_checks(run, driver, root, status_file):
    ready = wait_for(driver, "return document.readyState === 'complete' && !!window.__QUILLORY__;", 60)
    status = driver.async_script(INVOKE, "get_workspace_status", {}) if ready else None
    value = status.get("value") if isinstance(status, dict) and status.get("ok") else None
    run.check("a restart re-opens the selected workspace",
              isinstance(value, dict) and value.get("configured") is True
              and value.get("available") is True and value.get("path") == root,
              f"root {root!r}, status {json.dumps(status, ensure_ascii=False)}")
    if os.path.exists(status_file):
        os.remove(status_file)
    driver.s("DELETE", "/window")
    wait_for_file(status_file, 30)


def run_checks(run, driver, out_dir, status_file, picked):
    # The page is up and its bridge is there.
    deadline = time.time() + 60
    ready = False
    while time.time() < deadline and not ready:
        try:
            ready = driver.script(
                "return document.readyState === 'complete' && !!window.__QUILLORY__;")
        except WebDriverError:
            ready = False
        if not ready:
            time.sleep(0.3)
    run.check("page loads with the bridge", ready, "window.__QUILLORY__ never appeared")
    if not ready:
        return None

    title = driver.async_script(INVOKE, "window:title", {})
    run.check('window is titled "Quillory"', title == {"ok": True, "value": "Quillory"},
              json.dumps(title, ensure_ascii=False))

    rect = driver.s("GET", "/window/rect")
    run.check("window opens at 1280 x 820",
              rect.get("width") == 1280 and rect.get("height") == 820, json.dumps(rect))

    status = driver.async_script(INVOKE, "get_workspace_status", {})
    carried = isinstance(status, dict) and (
        (status.get("ok") is True and isinstance(status.get("value"), dict)
         and "configured" in status["value"])
        or (status.get("ok") is False and (
            isinstance(status.get("error"), str)
            or (isinstance(status.get("error"), dict)
                and {"code", "message", "retryable"} <= set(status["error"])))))
    run.check("get_workspace_status answers through the bridge", carried,
              json.dumps(status, ensure_ascii=False))
    print("     get_workspace_status -> " + json.dumps(status, ensure_ascii=False))

    capabilities = driver.async_script("""
const done = arguments[arguments.length - 1];
window.__QUILLORY__.listen("capability-changed", (event) => done(JSON.stringify(event.payload)));
""", timeout=20)
    run.check("page receives capability-changed", capabilities == EXPECTED_CAPABILITIES,
              repr(capabilities))

    unknown = driver.async_script(INVOKE, "x", {})
    run.check('unknown command is "Command x not found"',
              unknown == {"ok": False, "error": "Command x not found"}, json.dumps(unknown))

    refused = driver.async_script(INVOKE, "window:minimize", {})
    run.check("shell operation outside the grants is refused",
              refused == {"ok": False, "error": "Command window:minimize not allowed by ACL"},
              json.dumps(refused))

    chosen = driver.async_script("""
const done = arguments[arguments.length - 1];
window.__QUILLORY__.pickFolder({ title: "选择文件夹" }).then(done, (error) => done({ error }));
""")
    run.check("folder picker answers through the bridge", chosen == picked, json.dumps(chosen))

    opened = driver.async_script(INVOKE, "opener:open_url", {"url": "file:///etc/passwd"})
    run.check("opener refuses a file address",
              opened == {"ok": False, "error": "Not allowed to open url file:///etc/passwd"},
              json.dumps(opened))

    # A document of another origin: a sandboxed frame inside the page. It must have no
    # road to the native side.
    frame = driver.async_script("""
const done = arguments[arguments.length - 1];
const frame = document.createElement("iframe");
frame.setAttribute("sandbox", "allow-scripts");
frame.srcdoc = "<p>other origin</p>";
frame.onload = () => done(frame);
document.body.appendChild(frame);
""", timeout=20)
    driver.s("POST", "/frame", {"id": frame})
    probe = driver.script("""
const out = { origin: String(window.origin) };
out.bridge = typeof window.__QUILLORY__;
out.handler = typeof (window.webkit && window.webkit.messageHandlers
                      && window.webkit.messageHandlers.quillory);
try { out.parentBridge = typeof window.parent.__QUILLORY__; } catch (e) { out.parentBridge = "blocked"; }
try {
  window.parent.document.dispatchEvent(new CustomEvent("quillory-bridge:request",
    { detail: JSON.stringify({ id: 1, name: "get_workspace_status", args: {} }) }));
  out.parentDocument = "reachable";
} catch (e) { out.parentDocument = "blocked"; }
return out;
""")
    driver.s("POST", "/frame/parent", {})
    run.check("a page of another origin cannot invoke",
              probe.get("bridge") == "undefined" and probe.get("handler") == "undefined"
              and probe.get("parentBridge") == "blocked" and probe.get("parentDocument") == "blocked",
              json.dumps(probe))

    driver.script('document.querySelectorAll("iframe[sandbox]").forEach((f) => f.remove()); return true;')

    root = setup_checks(run, driver, out_dir, picked)
    if root:
        external_write_check(run, driver, root)
        language_check(run, driver)

    # The picture: the main view, painted with its fonts.
    save_screenshot(driver, out_dir, "main-window.png")

    driver.s("DELETE", "/window")
    exit_status = wait_for_file(status_file, 30)
    run.check("closing the window ends the process with status 0", exit_status == "0",
              f"exit status {exit_status!r}")
    return root


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True, help="the quillory executable")
    parser.add_argument("--out", default="build/e2e", help="where the screenshot goes")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    options = parser.parse_args()
    binary = os.path.abspath(options.binary)
    if not os.access(binary, os.X_OK):
        print(f"e2e: {binary} is not an executable")
        print("0 passed, 1 failed")
        return 1
    for tool in ("Xvfb", "WebKitWebDriver", "dbus-run-session"):
        if shutil.which(tool) is None:
            print(f"e2e: {tool} is missing (run scripts/setup)")
            print("0 passed, 1 failed")
            return 1

    root = tempfile.mkdtemp(prefix="quillory-e2e-")
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("XDG_", "DBUS_", "WAYLAND", "DISPLAY"))}
    for name, sub in (("HOME", "home"), ("XDG_DATA_HOME", "data"), ("XDG_CONFIG_HOME", "config"),
                      ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "runtime")):
        path = os.path.join(root, sub)
        os.makedirs(path, mode=0o700, exist_ok=True)
        env[name] = path
    # A system language other than Chinese: the page starts in English, so the title it
    # gives the window is the product name as well.
    for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        env.pop(name, None)
    env["LANG"] = "C.UTF-8"
    env["NO_AT_BRIDGE"] = "1"
    picked = os.path.join(root, "picked folder")
    os.makedirs(picked)
    env["QUILLORY_E2E_PICK_FOLDER"] = picked
    env["GDK_BACKEND"] = "x11"
    status_file = os.path.join(root, "exit-status")
    wrapper = os.path.join(root, "quillory-under-test")
    with open(wrapper, "w", encoding="utf-8") as f:
        f.write('#!/bin/sh\n"$QUILLORY_E2E_BINARY" "$@"\necho $? > "$QUILLORY_E2E_STATUS"\n')
    os.chmod(wrapper, 0o755)
    env["QUILLORY_E2E_BINARY"] = binary
    env["QUILLORY_E2E_STATUS"] = status_file

    run = Run()
    xvfb = driver_proc = None
    driver = None
    log_path = os.path.join(root, "driver.log")
    try:
        xvfb, display = start_xvfb(env)
        env["DISPLAY"] = display
        port = free_port()
        with open(log_path, "wb") as log:
            driver_proc = subprocess.Popen(
                ["dbus-run-session", "--", "WebKitWebDriver", f"--port={port}"],
                env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        driver = Driver(port)
        driver.wait_until_up(30)
        driver.start(wrapper, ["--automation"])
        workspace = run_checks(run, driver, options.out, status_file, picked)
        if workspace:
            # Same HOME and XDG folders, a new program: it must come back to the same workspace.
            driver.request("DELETE", f"/session/{driver.session}", timeout=15)
            driver.session = None
            driver.start(wrapper, ["--automation"])
            restart_checks(run, driver, workspace, status_file)
    except (WebDriverError, RuntimeError, OSError, KeyError, TypeError,
            subprocess.SubprocessError) as error:
        run.check("harness", False, str(error))
    finally:
        if driver is not None and driver.session is not None:
            try:
                driver.request("DELETE", f"/session/{driver.session}", timeout=15)
            except (WebDriverError, OSError):
                pass
        stop(driver_proc)
        stop(xvfb)
        if run.failed and os.path.exists(log_path):
            with open(log_path, encoding="utf-8", errors="replace") as f:
                tail = f.read()[-4000:]
            print("---- driver and program output (tail) ----")
            print(tail)
        if options.keep or run.failed:
            print(f"     kept {root}")
        else:
            shutil.rmtree(root, ignore_errors=True)
    print(f"{run.passed} passed, {run.failed} failed")
    return 0 if run.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
