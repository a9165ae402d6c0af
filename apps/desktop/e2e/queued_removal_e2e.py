"""Queued removals across a restart: a file archive is deleted while every flush of the
workspace's archive tombstone folder fails (the program runs under strace, which answers each
such fsync with EIO), so the delete answers pending_workspace and waits in the queue with the
file still there; the program is stopped and started again without the fault; once the start
has replayed the queue, the tombstone is in the folder and the deleted archive's file is gone.
Every verdict waits for a state (the queue emptied, a file there or gone), never for a time."""

import json
import os
import time

from driver import PLAIN_RUN

NAME = "queued_removal"
RUN_SECONDS = 60

# Generous: a start under strace on a busy machine is slow, and only a fault exceeds this.
PATIENCE = 120


def dumps(value):
    return json.dumps(value, ensure_ascii=False)[:2000]


def stop_and_start(h, what, fault_folder=None):
    """Closes the window, waits for the program to end, and starts it again, under strace with
    every fsync of `fault_folder` failing with EIO when given: true when it ended cleanly and
    the new page is up with its bridge."""
    run_line = PLAIN_RUN
    if fault_folder is not None:
        run_line = ('strace -f -qq -o /dev/null -P "' + fault_folder + '" -e trace=fsync '
                    '-e inject=fsync:error=EIO "$QUILLORY_E2E_BINARY" "$@"')
    return h.stop_and_start(what, run_line, seconds=PATIENCE)


def value_of(answer):
    return answer.get("value") if isinstance(answer, dict) and answer.get("ok") is True else None


def poll(h, ask, done, seconds=PATIENCE):
    """Asks until `done` holds for the answer; the last answer either way."""
    deadline = time.time() + seconds
    answer = ask()
    while not done(answer) and time.time() < deadline:
        time.sleep(0.2)
        answer = ask()
    return answer


def open_again(h):
    """Whether the workspace is open once the program has started again."""
    status = poll(h, lambda: value_of(h.invoke("get_workspace_status", {})),
                  lambda s: isinstance(s, dict) and s.get("available") is True)
    return h.check("the workspace is open again", isinstance(status, dict) and status.get("available"),
                   dumps(status))


def pending(h):
    return value_of(h.invoke("get_pending_operations", {}, timeout=60))


def file_archive(h, root):
    """A person and a file archive of theirs, made through the page's commands: (the archive
    as the command answered it, the path of its file), or (None, "") after a failed check."""
    person = value_of(h.invoke("create_person", {"payload": {"name": "档案人"}}))
    person_id = (person or {}).get("data", {}).get("id") if isinstance(person, dict) else None
    content = "不该留下的私密文件\n".encode("utf-8")
    archive = value_of(h.invoke("create_upload_archive", {"payload": {
        "person_id": person_id, "file_name": "private.txt", "mime_type": "text/plain",
        "bytes": list(content)}}))
    data = archive.get("data") if isinstance(archive, dict) else None
    stored = data.get("stored_path") if isinstance(data, dict) else None
    file_path = os.path.join(root, stored) if isinstance(stored, str) else ""
    if not h.check("a file archive is stored", bool(file_path) and os.path.isfile(file_path),
                   dumps(archive)):
        return None, ""
    return data, file_path


def run(h):
    if not h.check("the page loads with the bridge", h.wait_ready(PATIENCE)):
        return
    root = h.create_workspace("queued removal")
    if not root:
        return
    data, file_path = file_archive(h, root)
    if not file_path:
        return

    tombstones = os.path.join(os.path.realpath(root), "system", "tombstones", "archive")
    if not stop_and_start(h, "under strace", tombstones):
        return
    if not open_again(h):
        return
    deleted = h.invoke("delete_archive", {"id": data.get("id")})
    answer = value_of(deleted)
    h.check("with the tombstone folder's flush failing the delete waits in the queue",
            isinstance(answer, dict) and answer.get("persistence") == "pending_workspace",
            dumps(deleted))
    rows = pending(h)
    h.check("the queue holds the archive's delete",
            isinstance(rows, list) and len(rows) == 1 and rows[0].get("entity_type") == "archive",
            dumps(rows))
    h.check("the file is still there while the delete waits", os.path.isfile(file_path), file_path)

    if not stop_and_start(h, "without the fault"):
        return
    rows = poll(h, lambda: pending(h), lambda r: r == [])
    h.check("the start replays the queue", rows == [], dumps(rows))
    tombstone_files = os.listdir(tombstones) if os.path.isdir(tombstones) else []
    h.check("the archive's tombstone is in the folder", len(tombstone_files) == 1,
            dumps(tombstone_files))
    h.check("the deleted archive's file is gone", not os.path.exists(file_path),
            f"{file_path} is still there")
    listed = value_of(h.invoke("list_archives", {"query": {}}))
    h.check("the archive is gone from the list",
            isinstance(listed, dict) and listed.get("total") == 0, dumps(listed))
