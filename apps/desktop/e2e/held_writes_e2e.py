"""Held writes across a restart: two persons are renamed while every rename into the
workspace's people folder fails (the program runs under strace, which answers each such
rename with EIO), so both renames wait in the queue; the program is stopped, another computer's
rename of one of them lands in the folder, and the program starts again without the fault.
The other person's rename reaches the folder at that start; the one that meets the other
computer's change is held: the start page says so and leads to Settings, which lists it with its
reason, in Chinese and in English; "丢弃" after its question gives it up, and the person then reads
as the folder has it. Every verdict waits for a state, never for a time."""

import os
import re

from queued_removal_e2e import dumps, open_again, pending, poll, value_of
from driver import click_button, go_to, wait_for

NAME = "held_writes"
RUN_SECONDS = 105

PATIENCE = 120

PETER, QUINN = "彼得", "秦风"
PETER_HERE, QUINN_HERE = "彼得·新名", "秦风·新名"
QUINN_THERE = "秦风·另一台电脑"

CONFLICT_ZH = "与其他设备的修改冲突"
CONFLICT_EN = "Conflicts with a change made on another device"


def person_file(root, entity_id):
    return os.path.join(root, "people", entity_id + ".md")


def field_in_folder(root, entity_id, field):
    """A one-line text field of the person's file as it is in the folder, or None."""
    with open(person_file(root, entity_id), encoding="utf-8") as f:
        found = re.search(rf"^{field}: (.*)$", f.read(), re.MULTILINE)
    return found.group(1).strip().strip("'\"") if found else None


def name_in_folder(root, entity_id):
    return field_in_folder(root, entity_id, "name")


def renamed_elsewhere(root, entity_id, name):
    """Another computer's rename, as its sync client brings it in: the next revision of the
    file, written whole."""
    path = person_file(root, entity_id)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"^name: .*$", f"name: {name}", text, count=1, flags=re.MULTILINE)
    text = re.sub(r"^revision: (\d+)$", lambda m: f"revision: {int(m.group(1)) + 1}", text,
                  count=1, flags=re.MULTILINE)
    with open(path + ".incoming", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".incoming", path)


def renames_failing(people):
    """The program under strace, every rename into `people` answered with EIO."""
    return ('strace -f -qq -o /dev/null -P "' + people + '" -e trace=renameat,renameat2 '
            '-e inject=renameat,renameat2:error=EIO "$QUILLORY_E2E_BINARY" "$@"')


def create(h, name):
    answer = value_of(h.invoke("create_person", {"payload": {"name": name}}))
    data = answer.get("data") if isinstance(answer, dict) else None
    return data if isinstance(data, dict) else None


def open_settings_from_notice(h, button):
    """Clicks the start page's notice button and waits for the queued writes in Settings."""
    clicked = click_button(h.driver, button, 30)
    listed = wait_for(h.driver, """
return document.querySelectorAll('[data-testid="pending-write"][data-held="true"]').length;
""", 30)
    return clicked and bool(listed)


def list_words(h, kind):
    """The held row's kind, the list's heading and the count's label, once the row reads `kind`."""
    return wait_for(h.driver, """
const row = document.querySelector('[data-testid="pending-write"][data-held="true"]');
const kind = row && row.querySelector('[data-testid="pending-kind"]');
const heading = document.querySelector('[data-testid="pending-writes"] h4');
const count = document.querySelector('[data-testid="pending-count"] span');
if (!kind || kind.textContent.trim() !== arguments[0] || !heading || !count) return null;
return [kind.textContent.trim(), heading.textContent.trim(), count.textContent.trim()];
""", 30, kind)


def held_reason_text(h):
    return wait_for(h.driver, """
const reason = document.querySelector('[data-testid="held-reason"]');
return reason ? reason.textContent : null;
""", 10)


def run(h):
    if not h.check("the page loads with the bridge", h.wait_ready(PATIENCE)):
        return
    root = h.create_workspace("held writes")
    if not root:
        return
    peter, quinn = create(h, PETER), create(h, QUINN)
    if not h.check("two persons are made", peter is not None and quinn is not None,
                   dumps([peter, quinn])):
        return
    people = os.path.join(os.path.realpath(root), "people")

    if not h.stop_and_start("under strace", renames_failing(people), seconds=PATIENCE):
        return
    if not open_again(h):
        return
    answers = [h.invoke("update_person", {"id": person["id"], "payload": {"name": name}})
               for person, name in ((quinn, QUINN_HERE), (peter, PETER_HERE))]
    h.check("with the renames into the people folder failing both renames wait in the queue",
            all(isinstance(value_of(a), dict) and value_of(a).get("persistence") == "pending_workspace"
                for a in answers), dumps(answers))
    rows = pending(h)
    h.check("the queue holds both renames, neither held",
            isinstance(rows, list) and len(rows) == 2 and not any(r.get("held") for r in rows),
            dumps(rows))

    # The program is stopped; meanwhile another computer renames Quinn.
    if not h.stop_and_start("without the fault", seconds=PATIENCE,
                            meanwhile=lambda: renamed_elsewhere(root, quinn["entity_id"], QUINN_THERE)):
        return
    rows = poll(h, lambda: pending(h),
                lambda r: isinstance(r, list) and len(r) == 1 and r[0].get("held") is True)
    h.check("the start writes Peter's rename into the folder",
            name_in_folder(root, peter["entity_id"]) == PETER_HERE, name_in_folder(root, peter["entity_id"]))
    held = rows[0] if isinstance(rows, list) and len(rows) == 1 else {}
    h.check("Quinn's rename is held for the other computer's change, with what it would write",
            held.get("held_code") == "conflict" and held.get("name") == QUINN_HERE
            and held.get("entity_id") == quinn["entity_id"]
            and {"field": "name", "value": QUINN_HERE} in (held.get("writes") or []), dumps(rows))
    h.check("the other computer's rename stays in the folder",
            name_in_folder(root, quinn["entity_id"]) == QUINN_THERE, name_in_folder(root, quinn["entity_id"]))

    # The page, in Chinese: the start page's notice leads to Settings and its list.
    h.check("the page starts in Chinese", h.start_page("zh-CN"))
    go_to(h.driver, "/today")
    notice = wait_for(h.driver, """
const notice = document.querySelector('[data-testid="held-writes-notice"]');
return notice ? notice.textContent : null;
""", 30)
    h.check("the start page says a write is held", notice is not None and "1 项写入被搁置" in notice,
            repr(notice))
    h.screenshot("held_writes_today_zh.png")
    h.check("its notice opens Settings with the held write listed", open_settings_from_notice(h, "前往设置"))
    reason = held_reason_text(h)
    h.check("Settings says why in Chinese", reason is not None and CONFLICT_ZH in reason, repr(reason))
    words = list_words(h, "人物")
    h.check("the row names one person, and the count and the list one word",
            words == ["人物", "待写入", "待写入："], repr(words))
    h.screenshot("held_writes_settings_zh.png")

    # In English.
    h.check("the page starts in English", h.start_page("en"))
    go_to(h.driver, "/today")
    notice = wait_for(h.driver, """
const notice = document.querySelector('[data-testid="held-writes-notice"]');
return notice && notice.textContent.includes('held') ? notice.textContent : null;
""", 30)
    h.check("the start page says so in English", notice is not None and "1 write is held" in notice,
            repr(notice))
    h.check("its notice opens Settings in English too", open_settings_from_notice(h, "Open Settings"))
    reason = wait_for(h.driver, """
const reason = document.querySelector('[data-testid="held-reason"]');
return reason && reason.textContent.includes('Conflicts') ? reason.textContent : null;
""", 30)
    h.check("Settings says why in English", reason is not None and CONFLICT_EN in reason, repr(reason))
    words = list_words(h, "Person")
    h.check("in English too, one person in the singular",
            words == ["Person", "Pending writes", "Pending writes:"], repr(words))
    h.screenshot("held_writes_settings_en.png")

    # Given up, in Chinese, after the question that names what is lost.
    h.check("the page starts in Chinese again", h.start_page("zh-CN"))
    go_to(h.driver, "/today")
    if not h.check("Settings opens from the notice once more", open_settings_from_notice(h, "前往设置")):
        return
    h.driver.script("""
window.__e2eAsked = [];
window.confirm = (question) => { window.__e2eAsked.push(String(question)); return true; };
return true;
""")
    h.check("the held write offers 丢弃", click_button(h.driver, "丢弃", 10))
    asked = wait_for(h.driver, "return window.__e2eAsked.length ? window.__e2eAsked : null;", 10)
    h.check("丢弃 asks first, naming what is lost",
            isinstance(asked, list) and len(asked) == 1 and f"「{QUINN_HERE}」" in asked[0]
            and "无法恢复" in asked[0], dumps(asked))
    done = wait_for(h.driver, """
return document.body.textContent.includes('已丢弃这项写入。')
  && !document.querySelector('[data-testid="pending-write"]');
""", 30)
    h.check("the held write is gone from the list", bool(done))
    h.screenshot("held_writes_discarded_zh.png")
    rows = poll(h, lambda: pending(h), lambda r: r == [])
    h.check("the queue is empty", rows == [], dumps(rows))
    person = value_of(h.invoke("get_person", {"id": quinn["id"]}))
    shown = person.get("name") if isinstance(person, dict) else None
    h.check("Quinn reads as the folder has him", shown == QUINN_THERE, dumps(person))
    h.check("Peter keeps his rename", name_in_folder(root, peter["entity_id"]) == PETER_HERE)
    go_to(h.driver, "/today")
    gone = wait_for(h.driver, """
return document.querySelector('nav button[data-route]')
  && !document.querySelector('[data-testid="held-writes-notice"]');
""", 30)
    h.check("the start page's notice is gone", bool(gone))

