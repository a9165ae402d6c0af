"""Queued writes across restarts, through the real program.

A delete that landed before a crash: an archive's update waits in the queue (every rename into
the archives folder fails), the archive is then deleted and the program is killed once the
delete's tombstone is in the folder, before the archive's file is removed. Started again without
the fault, the queue empties, the file is gone, the tombstone stays and nothing is held. Started
again with the attachments folder mounted read-only, the delete cannot be finished: both rows
wait for the folder, neither held, while the start and the beats after it try the removal (strace
logs each try); the folder made writable again, a beat finishes the delete and the queue empties,
with no row held as a conflict in any list read on the way.

A write behind a held row lands after it: a person's rename waits in the queue (renames into the
people folder fail); with the program stopped, its row in the cache is damaged so that it cannot
be read, and at the next start it is held. A second edit of the person waits behind it. Stopped,
the row mended and started again, both land in their order: the folder's file has the second
edit and what else the first changed, the queue is empty, nothing is held.

Every verdict waits for a state (the queue settled, the program ended), never for a time."""

import os
import sqlite3
import subprocess

from driver import WebDriverError
from held_writes_e2e import create, field_in_folder, renames_failing
from queued_removal_e2e import dumps, file_archive, open_again, pending, poll, value_of

NAME = "held_writes_restart"
RUN_SECONDS = 120

PATIENCE = 120

# The removals the read-only attachments folder refuses before it is made writable again: the
# start's and two beats'.
READ_ONLY_REMOVALS = 3

FIRST_NAME, SECOND_NAME, THIRD_NAME = "周岚", "周岚·改名", "周岚·再改"
FIRST_NOTES = "第一次改名时写下的备注"
SECOND_CITY = "杭州"


def archive_writes_failing_until_killed(archives, tombstones):
    """The program under strace: every rename into `archives` fails with EIO (as does the
    removal of the temporary file it leaves, so that no flush of that folder follows), and the
    first flush of the archive tombstone folder, which comes once a tombstone is renamed into
    it and before the archive's file is removed, kills the program. (strace's -P cannot name
    the file itself: the program removes it by its name in the attachments folder's handle,
    and an unlinkat matched through that folder would match the temporary file's removal in
    `archives` first.)"""
    return ('strace -f -qq -o /dev/null -P "' + archives + '" -P "' + tombstones + '" '
            '-e trace=renameat,unlinkat,fsync -e inject=renameat,unlinkat:error=EIO '
            '-e inject=fsync:signal=KILL "$QUILLORY_E2E_BINARY" "$@"')


def removals_logged(attachments, log):
    """The program under strace, which writes each removal in `attachments` to `log` (a
    removal is unlinkat at the folder's handle, which -P matches by that handle's path)."""
    return ('strace -f -qq -o "' + log + '" -P "' + attachments + '" -e trace=unlinkat '
            '"$QUILLORY_E2E_BINARY" "$@"')


def refused_removals(log):
    try:
        with open(log, encoding="utf-8", errors="replace") as f:
            return sum(1 for line in f if line.startswith(tuple("0123456789")) and "EROFS" in line)
    except OSError:
        return 0


def mount_read_only(folder):
    """Mounts `folder` over itself read-only: true when done."""
    bound = subprocess.run(["mount", "--bind", folder, folder], capture_output=True)
    if bound.returncode != 0:
        return False
    if subprocess.run(["mount", "-o", "remount,bind,ro", folder], capture_output=True).returncode != 0:
        subprocess.run(["umount", "-l", folder], capture_output=True)
        return False
    return True


def make_writable(folder):
    return subprocess.run(["mount", "-o", "remount,bind,rw", folder],
                          capture_output=True).returncode == 0


def settled(rows):
    """The queue as a start leaves it once its replay is done: empty, or some row held."""
    return isinstance(rows, list) and (rows == [] or any(row.get("held") for row in rows))


def queued(answer):
    value = value_of(answer)
    return isinstance(value, dict) and value.get("persistence") == "pending_workspace"


def invoke_through_end(h, name, args):
    """A command during which the program may end: its answer, or None when none came."""
    try:
        return h.invoke(name, args, timeout=PATIENCE)
    except (WebDriverError, OSError):
        return None


def delete_that_landed_before_a_crash(h, attachments_read_only=False):
    root = h.create_workspace("delete before a crash" +
                              (", attachments read-only" if attachments_read_only else ""))
    if not root:
        return
    archive, file_path = file_archive(h, root)
    if not file_path:
        return
    real = os.path.realpath(root)
    archives = os.path.join(real, "archives")
    tombstones = os.path.join(real, "system", "tombstones", "archive")
    if not h.stop_and_start("archive writes failing", archive_writes_failing_until_killed(
            archives, tombstones), seconds=PATIENCE) or not open_again(h):
        return

    updated = h.invoke("parse_archive", {"id": archive["id"]})
    h.check("with the renames into the archives folder failing the archive's update waits in the queue",
            queued(updated), dumps(updated))
    rows = pending(h)
    if not h.check("the queue holds the archive's update",
                   isinstance(rows, list) and len(rows) == 1 and rows[0].get("entity_type") == "archive",
                   dumps(rows)):
        return
    tombstone = os.path.join(tombstones, rows[0]["entity_id"] + ".json")

    deleted = invoke_through_end(h, "delete_archive", {"id": archive["id"]})
    attachments = os.path.join(real, "attachments")
    log = os.path.join(h.root, "removals.strace")
    mounted = []
    if attachments_read_only:
        status, started = h.start_after_end(
            "with the attachments folder read-only", removals_logged(attachments, log),
            seconds=PATIENCE, meanwhile=lambda: mounted.append(mount_read_only(attachments)))
    else:
        status, started = h.start_after_end("without the fault", seconds=PATIENCE)
    try:
        # strace ends as its program did: 128 + SIGKILL.
        h.check("the program is killed during the delete", status == "137",
                f"exit status {status!r}; answer {dumps(deleted)}")
        h.check("the delete's tombstone reached the folder before the kill",
                os.path.isfile(tombstone), tombstone)
        if attachments_read_only and not h.check("the attachments folder is mounted read-only",
                                                  mounted == [True]):
            return
        if not started or not open_again(h):
            return
        if attachments_read_only:
            finished_once_writable(h, attachments, log)
        else:
            rows = poll(h, lambda: pending(h), settled)
            h.check("the start replays the queue: it is empty", rows == [], dumps(rows))
            held = [row for row in rows or [] if row.get("held")]
            h.check("nothing is held", not held, dumps(held))
    finally:
        if mounted == [True]:
            subprocess.run(["umount", "-l", attachments], capture_output=True)
    h.check("the deleted archive's file is gone", not os.path.exists(file_path),
            f"{file_path} is still there")
    h.check("the tombstone stays", os.path.isfile(tombstone), tombstone)
    listed = value_of(h.invoke("list_archives", {"query": {}}))
    h.check("the archive is gone from the list",
            isinstance(listed, dict) and listed.get("total") == 0, dumps(listed))


def finished_once_writable(h, attachments, log):
    """After a start on the read-only attachments folder: the delete waits while the folder
    refuses its removal, and a beat finishes it once the folder is writable again."""
    # Every list read on the way: none may show a row held.
    seen = []

    def listed():
        seen.append(pending(h))
        return seen[-1]

    rows = poll(h, listed, lambda _: refused_removals(log) >= READ_ONLY_REMOVALS)
    h.check("the start and the beats after it try the removal and the read-only folder refuses it",
            refused_removals(log) >= READ_ONLY_REMOVALS,
            f"{refused_removals(log)} removals refused, {READ_ONLY_REMOVALS} awaited")
    h.check("meanwhile both rows wait for the folder, neither held",
            isinstance(rows, list) and len(rows) == 2 and not any(row.get("held") for row in rows),
            dumps(rows))
    h.check("the attachments folder is made writable again", make_writable(attachments))
    rows = poll(h, listed, lambda r: r == [])
    h.check("a beat finishes the delete: the queue is empty", rows == [], dumps(rows))
    held = [row for answer in seen if isinstance(answer, list) for row in answer if row.get("held")]
    h.check(f"no row is held in any of the {len(seen)} lists read on the way", not held, dumps(held))


def cache_file(h):
    return os.path.join(h.env["XDG_DATA_HOME"], "com.quillory.desktop", "workspace-cache.sqlite3")


def set_expected_revision(h, operation_id, value):
    """Puts `value` into the queued row's expected revision, in the cache of the stopped
    program; answers what was there. A text there is of the wrong storage class: the row can
    no longer be read."""
    with sqlite3.connect(cache_file(h)) as cache:
        (before,) = cache.execute("SELECT expected_revision FROM pending_operations WHERE operation_id = ?",
                                  (operation_id,)).fetchone()
        cache.execute("UPDATE pending_operations SET expected_revision = ? WHERE operation_id = ?",
                      (value, operation_id))
    return before


def write_behind_a_held_row(h):
    root = h.create_workspace("write behind a held row")
    if not root:
        return
    person = create(h, FIRST_NAME)
    if not h.check("a person is made", person is not None, dumps(person)):
        return
    people = os.path.join(os.path.realpath(root), "people")
    if not h.stop_and_start("renames into people failing", renames_failing(people),
                            seconds=PATIENCE) or not open_again(h):
        return

    renamed = h.invoke("update_person", {"id": person["id"], "payload": {
        "name": SECOND_NAME, "notes": FIRST_NOTES}})
    h.check("the rename waits in the queue", queued(renamed), dumps(renamed))
    rows = pending(h)
    if not h.check("the queue holds the rename", isinstance(rows, list) and len(rows) == 1, dumps(rows)):
        return
    first = rows[0]["operation_id"]

    kept = {}
    if not h.stop_and_start("with the rename's row unreadable", seconds=PATIENCE,
                            meanwhile=lambda: kept.update(revision=set_expected_revision(h, first, "x"))):
        return
    rows = poll(h, lambda: pending(h), settled)
    h.check("the unreadable row is held and listed",
            isinstance(rows, list) and len(rows) == 1 and rows[0].get("operation_id") == first
            and rows[0].get("held") is True, dumps(rows))

    edited = h.invoke("update_person", {"id": person["id"], "payload": {
        "name": THIRD_NAME, "city": SECOND_CITY}})
    warnings = (value_of(edited) or {}).get("warnings") or []
    h.check("the second edit waits behind the held row, and says so",
            queued(edited) and any(w.get("code") == "workspace_write_held" for w in warnings),
            dumps(edited))

    if not h.stop_and_start("with the row mended", seconds=PATIENCE,
                            meanwhile=lambda: set_expected_revision(h, first, kept.get("revision"))):
        return
    rows = poll(h, lambda: pending(h), settled)
    h.check("both writes land: the queue is empty", rows == [], dumps(rows))
    held = [row for row in rows or [] if row.get("held")]
    h.check("nothing is held", not held, dumps(held))
    entity = person["entity_id"]
    found = {field: field_in_folder(root, entity, field) for field in ("name", "city", "notes")}
    h.check("the folder has the second edit and what else the first changed",
            found == {"name": THIRD_NAME, "city": SECOND_CITY, "notes": FIRST_NOTES}, dumps(found))


def run(h):
    if not h.check("the page loads with the bridge", h.wait_ready(PATIENCE)):
        return
    delete_that_landed_before_a_crash(h)
    delete_that_landed_before_a_crash(h, attachments_read_only=True)
    write_behind_a_held_row(h)
