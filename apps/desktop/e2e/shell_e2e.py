"""The shell: start-up, window, bridge, refusals, folder picker, opener, workspace creation
through the setup screen, outside changes reaching the page, language, restart and exit."""

import json
import os
import subprocess
import sys
import time
import uuid

from driver import (INVOKE, WebDriverError, click_button, reload_page, save_screenshot,
                    wait_for, wait_for_file)

NAME = "shell"
EXPECTED_CAPABILITIES = '{"contacts":false,"desktop":true}'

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
               click_button(driver, "Choose a folder (a synced one works too)", 10)]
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
    # Both listeners are in place before the file exists: the bridge takes a listener at
    # once, within the call.
    driver.script("""
window.__e2eEvents = { changed: null, invalidated: null };
window.__QUILLORY__.listen("workspace-changed", (e) => { window.__e2eEvents.changed = e.payload; });
window.__QUILLORY__.listen("domain-invalidated", (e) => { window.__e2eEvents.invalidated = e.payload; });
return true;
""")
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
    driver.script('window.localStorage.setItem("quillory-language", "zh-CN"); return true;')
    chinese = reload_page(driver, NAV_TEXTS)
    chinese_ok = wait_for(driver, """
const items = Array.from(document.querySelectorAll("nav button[data-route]")).map((b) => b.textContent.trim());
return items.includes("今日") && items.includes("相识") ? items : null;
""", 15)
    driver.script('window.localStorage.setItem("quillory-language", "en"); return true;')
    english = reload_page(driver, """
const items = Array.from(document.querySelectorAll("nav button[data-route]")).map((b) => b.textContent.trim());
return items.includes("Today") && items.includes("People") ? items : null;
""")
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



def run(h):
    workspace = run_checks(h.run, h.driver, h.out_dir, h.status_file, h.picked)
    if workspace:
        # Same HOME and XDG folders, a new program: it must come back to the same workspace.
        h.restart()
        restart_checks(h.run, h.driver, workspace, h.status_file)
