"""Hostile and vanishing workspaces: a sparse record file of a terabyte and links out of the
folder cost only themselves (the workspace opens, the diagnostics name them, a restart and a
second workspace still work); a workspace folder deleted from outside shows as unavailable
within the watcher's beat and reconnects by itself when it comes back; and a command that
answers after half a minute does not bring the window down."""

import json
import os
import shutil
import time
import uuid

from driver import wait_for, wait_for_file

NAME = "hostile"
RUN_SECONDS = 100
TERABYTE = 1 << 40

TAG_FILE = """{{
  "id": "{id}",
  "name": "{name}",
  "revision": 1,
  "schema_version": 1,
  "type": "tag",
  "updated_at": "2026-01-01T00:00:00.000Z",
  "updated_by": "7c9e6679-7425-40de-944b-e07fc1f90ae7"
}}
"""


def dumps(value):
    return json.dumps(value, ensure_ascii=False)


def write_from_outside(path, text):
    """In one rename, as an editor or a sync tool writes."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".part", "w", encoding="utf-8") as f:
        f.write(text)
    os.rename(path + ".part", path)


def sparse(path, size):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.truncate(size)


def status_of(h, timeout=30):
    answer = h.invoke("get_workspace_status", {}, timeout=timeout)
    return answer.get("value") if isinstance(answer, dict) and answer.get("ok") else None


def wait_status(h, predicate, seconds):
    """Polls get_workspace_status until `predicate` holds; the last status either way."""
    deadline = time.time() + seconds
    status = None
    while time.time() < deadline:
        status = status_of(h)
        if isinstance(status, dict) and predicate(status):
            return status
        time.sleep(0.5)
    return status


def tag_names(h):
    listed = h.value("list_tags", {"query": {}}) or {}
    items = listed.get("items", []) if isinstance(listed, dict) else listed
    return [item.get("name") for item in items or [] if isinstance(item, dict)]


def hostile_checks(h, root, outside):
    huge = str(uuid.uuid4())
    friend = str(uuid.uuid4())
    huge_path = f"people/{huge}.md"
    sparse(os.path.join(root, huge_path), TERABYTE)
    sparse(os.path.join(outside, "huge.json"), TERABYTE)
    os.makedirs(os.path.join(root, "tags"), exist_ok=True)
    linked = f"tags/{uuid.uuid4()}.json"
    os.symlink(os.path.join(outside, "huge.json"), os.path.join(root, linked))
    zero = f"people/{uuid.uuid4()}.md"
    os.symlink("/dev/zero", os.path.join(root, zero))
    write_from_outside(os.path.join(root, f"tags/{friend}.json"),
                       TAG_FILE.format(id=friend, name="Beside The Giant"))

    diagnostics = h.invoke("get_workspace_diagnostics", {}, timeout=60)
    issues = diagnostics.get("value") if isinstance(diagnostics, dict) and diagnostics.get("ok") else None
    by_path = {i.get("relative_path"): i for i in issues or [] if isinstance(i, dict)}
    giant = by_path.get(huge_path, {})
    h.check("the diagnostics name the terabyte record as too large",
            giant.get("code") == "corrupt_data"
            and str(giant.get("message", "")).startswith("文件过大：" + huge_path),
            dumps(diagnostics))
    h.check("the links out of the folder are named, not followed",
            linked in by_path and zero in by_path, dumps(diagnostics))
    h.check("the record beside them is read", "Beside The Giant" in tag_names(h),
            dumps(tag_names(h)))
    created = h.invoke("create_tag", {"payload": {"name": "Written Beside The Giant"}})
    h.check("the workspace still takes writes", isinstance(created, dict) and created.get("ok"),
            dumps(created))
    status = status_of(h)
    h.check("the workspace stays available", isinstance(status, dict) and status.get("available"),
            dumps(status))
    return huge_path


def close_and_restart(h, what):
    """Closes the window, checks that the program ended cleanly, and starts it again."""
    if os.path.exists(h.status_file):
        os.remove(h.status_file)
    h.driver.s("DELETE", "/window")
    status = wait_for_file(h.status_file, 30)
    h.check(f"{what}: closing the window ends the program with status 0", status == "0",
            f"exit status {status!r}")
    h.restart()


def restart_checks(h, root, huge_path):
    close_and_restart(h, "with the hostile workspace")
    h.check("hostile: the program comes back with the hostile workspace", h.wait_ready())
    status = wait_status(h, lambda s: s.get("available") is True, 30)
    h.check("a restart reopens the workspace that holds the terabyte file",
            isinstance(status, dict) and status.get("path") == root and status.get("available"),
            dumps(status))
    diagnostics = h.invoke("get_workspace_diagnostics", {}, timeout=60)
    paths = [i.get("relative_path") for i in (diagnostics.get("value") or [])
             if isinstance(i, dict)] if isinstance(diagnostics, dict) else []
    h.check("after the restart the diagnostics still list the file", huge_path in paths,
            dumps(diagnostics))


DISCONNECTED = 'return !!document.querySelector("[data-testid=workspace-disconnected]");'


def vanish_checks(h, root):
    away = root + " (moved away)"
    os.rename(root, away)
    started = time.time()
    status = wait_status(h, lambda s: s.get("available") is False, 15)
    took = time.time() - started
    h.check("a deleted workspace folder is unavailable within the watcher's beat",
            isinstance(status, dict) and status.get("available") is False
            and status.get("configured") is True and status.get("path") == root
            and str(status.get("last_error", "")).startswith("工作区不可访问："),
            f"after {took:.1f} s: {dumps(status)}")
    rescan = h.invoke("rescan_workspace", {})
    h.check("a rescan answers the same unavailable status",
            isinstance(rescan, dict) and rescan.get("ok")
            and rescan.get("value", {}).get("available") is False
            and rescan.get("value", {}).get("last_error") == (status or {}).get("last_error"),
            dumps(rescan))
    shown = wait_for(h.driver, DISCONNECTED, 15)
    h.check("the page shows the workspace as disconnected", bool(shown))
    if shown:
        h.screenshot("workspace-disconnected.png")

    os.rename(away, root)
    status = wait_status(h, lambda s: s.get("available") is True, 15)
    h.check("the folder back in place reconnects by itself",
            isinstance(status, dict) and status.get("available") is True
            and status.get("path") == root and status.get("last_error") is None,
            dumps(status))
    gone = wait_for(h.driver, "return !document.querySelector('[data-testid=workspace-disconnected]');", 15)
    h.check("the page no longer shows it disconnected", bool(gone))

    # Only the manifest deleted: said as the manifest check says it.
    manifest = os.path.join(root, "quillory.workspace.json")
    shutil.move(manifest, manifest + ".saved")
    status = wait_status(h, lambda s: s.get("available") is False, 15)
    h.check("a deleted manifest is named as such",
            isinstance(status, dict)
            and str(status.get("last_error", "")).startswith("无法解析工作区清单："),
            dumps(status))
    shutil.move(manifest + ".saved", manifest)
    status = wait_status(h, lambda s: s.get("available") is True, 15)
    h.check("the manifest back in place reconnects by itself",
            isinstance(status, dict) and status.get("available") is True, dumps(status))


SLOW_WRAPPER = """#!/bin/sh
export QUILLORY_E2E_SLOW_PATH='{marker}'
export QUILLORY_E2E_SLOW_MS=31000
"$QUILLORY_E2E_BINARY" "$@"
echo $? > "$QUILLORY_E2E_STATUS"
"""


def late_reply_checks(h, root):
    """A command that answers after 30 s: its reply must reach the page, and the program must
    still be there afterwards (the reply holds nothing of the script message)."""
    slow = str(uuid.uuid4())
    # Replaced in one rename: the running program's shell still reads the file it started.
    with open(h.wrapper + ".new", "w", encoding="utf-8") as f:
        f.write(SLOW_WRAPPER.format(marker=slow + ".json"))
    os.chmod(h.wrapper + ".new", 0o755)
    os.replace(h.wrapper + ".new", h.wrapper)
    close_and_restart(h, "before the slow file")
    if not h.check("hostile: the program starts with a slow file", h.wait_ready()):
        return
    wait_status(h, lambda s: s.get("available") is True, 30)
    write_from_outside(os.path.join(root, f"tags/{slow}.json"),
                       TAG_FILE.format(id=slow, name="Slow To Read"))
    # A larger heap, as the program has after a while of use.
    h.driver.script("window.__e2eBallast = Array.from({ length: 300000 }, (_, i) => ({ i, s: 'x' + i }));"
                    " return true;")
    started = time.time()
    answer = h.invoke("get_workspace_diagnostics", {}, timeout=150)
    took = time.time() - started
    h.driver.script("window.__e2eBallast = null; return true;")
    # The slow read may have begun with the watcher's own look at the new file before the
    # command was asked, so the wait seen here can be shorter than the read's; any reply
    # seconds after its message outlives what the message held.
    h.check("a command that reads the slow file answers late",
            isinstance(answer, dict) and answer.get("ok") is True and took >= 5,
            f"after {took:.1f} s: {dumps(answer)}")
    time.sleep(3)
    status = status_of(h)
    h.check("the program is still there after the late reply",
            isinstance(status, dict) and status.get("available") is True, dumps(status))
    h.check("the slow record was read", "Slow To Read" in tag_names(h))
    if os.path.exists(h.status_file):
        os.remove(h.status_file)
    h.driver.s("DELETE", "/window")
    status = wait_for_file(h.status_file, 30)
    h.check("after the late reply the program still ends with status 0", status == "0",
            f"exit status {status!r}")


def run(h):
    if not h.check("hostile: page loads with the bridge", h.wait_ready()):
        return
    root = h.create_workspace("hostile e2e")
    if not root:
        return
    outside = os.path.join(h.root, "outside")
    os.makedirs(outside, exist_ok=True)
    huge_path = hostile_checks(h, root, outside)
    restart_checks(h, root, huge_path)

    second = h.create_workspace("second e2e")
    status = status_of(h)
    h.check("creating a second workspace still works",
            bool(second) and second != root and isinstance(status, dict)
            and status.get("path") == second and status.get("available") is True,
            dumps(status))
    if second:
        vanish_checks(h, second)
        late_reply_checks(h, second)
