"""Open screens while another program changes the workspace folder: the persons list and the
person detail dialog follow a rename, a new file and a deleted file; the persons list's last
contact follows a quick log from the top bar and an interaction file written outside; Today, the interactions
timeline and the graph show records written outside (the graph without laying out again);
the person form, the interaction editor, the project editor and the owner profile page keep
both the person's edit and the other program's change, and say the record changed elsewhere;
an undecodable owner profile shows its error and a disabled save, and loads again once restored
without anything written meanwhile; a burst of 1,000 new files costs the persons page a few
list reads, not one per file: never more than one per change event the page received, nor more
than its batching of change events lets through in the time the burst took."""

import datetime
import glob
import json
import os
import re
import time
import uuid

from driver import WebDriverError, numeric_id, unwrap, wait_for

NAME = "live_screens"
RUN_SECONDS = 75

VISIBLE_TEXT = "return document.body ? document.body.innerText : '';"
DIALOG = '[role="dialog"]'
CHANGED_ELSEWHERE = "这条记录已在其他地方更新。"
# How long an outside change may take to reach the screen before a check calls it lost: a wait
# for correctness on a slow and busy machine, not a speed goal (the time taken is printed).
LIVE_SECONDS = 20


def dumps(value):
    return json.dumps(value, ensure_ascii=False)


# ---- the other program: writes into the workspace folder ------------------------------------
def write_atomically(path, data):
    temporary = os.path.join(os.path.dirname(path), "." + os.path.basename(path) + ".outside")
    with open(temporary, "wb") as f:
        f.write(data)
    os.rename(temporary, path)


def record_file(root, folder, number):
    """The file of the record the page calls `number`, or None."""
    for path in glob.glob(os.path.join(root, folder, "*.*")):
        stem = os.path.basename(path).split(".")[0]
        try:
            if numeric_id(stem) == number:
                return path
        except ValueError:
            continue
    return None


def record_uuid(root, folder, number):
    """The UUID that names the file of the record the page calls `number`."""
    return os.path.basename(record_file(root, folder, number)).split(".")[0]


def _front_matter_edit(text, changes):
    """The Markdown record with the frontmatter's top-level keys set (JSON scalars are YAML)."""
    head, separator, rest = text[4:].partition("\n---")
    lines = head.split("\n")
    for key, value in changes.items():
        line = f"{key}: {json.dumps(value, ensure_ascii=False)}"
        for index, old in enumerate(lines):
            if re.match(rf"^{re.escape(key)}\s*:", old):
                lines[index] = line
                break
        else:
            lines.append(line)
    return "---\n" + "\n".join(lines) + separator + rest


def _revision_of(text):
    found = re.search(r"^revision:\s*(\d+)", text, re.M) or re.search(r'"revision":\s*(\d+)', text)
    return int(found.group(1)) if found else 1


def edit_record(path, changes):
    """Another program's edit of one record: the fields set and the revision counted up."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    changes = {**changes, "revision": _revision_of(text) + 1}
    if path.endswith(".md"):
        text = _front_matter_edit(text, changes)
    else:
        record = json.loads(text)
        record.update(changes)
        text = json.dumps(record, ensure_ascii=False, indent=2, sort_keys=True) + "\n"
    write_atomically(path, text.encode("utf-8"))


def copy_record(template, changes, new_id):
    """A new record written by another program after the pattern of an existing one."""
    folder = os.path.dirname(template)
    extension = template.rsplit(".", 1)[1]
    target = os.path.join(folder, f"{new_id}.{extension}")
    with open(template, encoding="utf-8") as f:
        text = f.read()
    changes = {**changes, "id": new_id, "revision": 1}
    if extension == "md":
        text = _front_matter_edit(text, changes)
    else:
        record = json.loads(text)
        record.update(changes)
        text = json.dumps(record, ensure_ascii=False, indent=2, sort_keys=True) + "\n"
    write_atomically(target, text.encode("utf-8"))
    return target


def field_of(path, key):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if path.endswith(".json"):
        return json.loads(text).get(key)
    found = re.search(rf"^{re.escape(key)}:\s*(.*)$", text, re.M)
    if not found:
        return None
    value = found.group(1).strip()
    try:
        return json.loads(value)
    except ValueError:
        return value.strip("'")


def new_uuid():
    return str(uuid.uuid4())


# ---- the page ---------------------------------------------------------------------------------
def go(h, route):
    return bool(wait_for(h.driver, """
const button = document.querySelector(`nav button[data-route="${arguments[0]}"]`);
if (!button) return false;
button.click();
return true;
""", 20, route))


def start_in_chinese(h):
    return h.start_page("zh-CN")


def within(h, source, seconds, *args):
    """(answer, seconds taken) of polling a script until it answers something truthy."""
    started = time.time()
    answer = wait_for(h.driver, source, seconds, *args)
    return answer, time.time() - started


# Types into a field the way React hears it: the native value setter, then an input event.
TYPE_INTO = """
const [selectors, text, scopeSelector] = arguments;
const scopes = scopeSelector ? Array.from(document.querySelectorAll(scopeSelector)) : [document];
const scope = scopes[scopes.length - 1];
if (!scope) return false;
const field = selectors.map((s) => scope.querySelector(s)).find((f) => f);
if (!field || field.readOnly || field.disabled) return false;
const proto = field.tagName === 'TEXTAREA' ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
Object.getOwnPropertyDescriptor(proto, 'value').set.call(field, text);
field.dispatchEvent(new Event('input', { bubbles: true }));
return true;
"""


def type_into(h, selectors, text, scope=None, seconds=10):
    return bool(wait_for(h.driver, TYPE_INTO, seconds, selectors, text, scope))


def click_text(h, scope, text, seconds=10):
    """Clicks the first enabled button inside the last `scope` whose text is `text`."""
    return bool(wait_for(h.driver, """
const [scopeSelector, text] = arguments;
const scopes = Array.from(document.querySelectorAll(scopeSelector));
const scope = scopes[scopes.length - 1];
if (!scope) return false;
const button = Array.from(scope.querySelectorAll('button')).find((b) => b.textContent.trim() === text && !b.disabled);
if (!button) return false;
button.click();
return true;
""", seconds, scope, text))


def shows_in(h, scope, text, seconds=10):
    return bool(wait_for(h.driver, """
const scopes = Array.from(document.querySelectorAll(arguments[0]));
return scopes.some((s) => s.innerText.includes(arguments[1]));
""", seconds, scope, text))


def close_dialogs(h):
    """Closes every open dialog, leaving unsaved edits when the page asks."""
    for _ in range(4):
        try:
            h.driver.s("POST", "/alert/accept", {})
        except WebDriverError:
            pass
        if wait_for(h.driver, "return !document.querySelector('[role=\"dialog\"]');", 1):
            return True
        try:
            h.driver.script("""
const dialogs = Array.from(document.querySelectorAll('[role="dialog"]'));
const dialog = dialogs[dialogs.length - 1];
const close = dialog && Array.from(dialog.querySelectorAll('button'))
  .find((b) => ['关闭', 'Close'].includes(b.getAttribute('aria-label')) || ['取消', '关闭'].includes(b.textContent.trim()));
if (close) close.click();
else document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
return true;
""")
        except WebDriverError:
            pass
        time.sleep(0.5)
    return False


ROW_TEXTS = "return Array.from(document.querySelectorAll('[data-person-id]')).map((r) => r.innerText);"


# ---- the checks ----------------------------------------------------------------------------
def persons_list_checks(h, root, lin):
    go(h, "persons")
    h.check("live: the persons page lists the seeded people",
            bool(wait_for(h.driver, "return document.querySelectorAll('[data-person-id]').length >= 3;", 20)),
            dumps(h.driver.script(ROW_TEXTS)))
    path = record_file(root, "people", lin)
    edit_record(path, {"name": "林一改名"})
    shown, took = within(h, """
return Array.from(document.querySelectorAll('[data-person-id]')).some((r) => r.innerText.includes('林一改名'));
""", LIVE_SECONDS)
    print(f"     a rename shows after {took:.2f} s")
    h.check("live: a person renamed by another program shows its new name",
            bool(shown), f"{took:.2f} s; rows {dumps(h.driver.script(ROW_TEXTS))}")

    added = copy_record(path, {"name": "外来新人", "city": None}, new_uuid())
    shown, took = within(h, """
return Array.from(document.querySelectorAll('[data-person-id]')).some((r) => r.innerText.includes('外来新人'));
""", LIVE_SECONDS)
    print(f"     a new file shows after {took:.2f} s")
    h.check("live: a person file written by another program appears in the list",
            bool(shown), f"{took:.2f} s; rows {dumps(h.driver.script(ROW_TEXTS))}")

    os.remove(added)
    gone, took = within(h, """
return !Array.from(document.querySelectorAll('[data-person-id]')).some((r) => r.innerText.includes('外来新人'));
""", LIVE_SECONDS)
    print(f"     a deleted file leaves after {took:.2f} s")
    h.check("live: a person file deleted by another program leaves the list",
            bool(gone), f"{took:.2f} s; rows {dumps(h.driver.script(ROW_TEXTS))}")


ROW_OF = """
const row = document.querySelector(`[data-person-id="${arguments[0]}"]`);
return row ? row.innerText : null;
"""

LAST_CONTACT_SHOWN = """
const row = document.querySelector(`[data-person-id="${arguments[0]}"]`);
return !!row && row.innerText.includes('最近') && !row.innerText.includes('未联系')
  && window.location.pathname === '/persons';
"""


def last_contact_checks(h, root, zhou, chen, interaction):
    """A person's "最近" in the open persons list follows a contact logged from the top bar and
    one written by another program; the list's reads depend on the interactions."""
    go(h, "persons")
    before = wait_for(h.driver, """
const rows = [arguments[0], arguments[1]].map((id) => document.querySelector(`[data-person-id="${id}"]`));
return rows.every((row) => row && row.innerText.includes('未联系')) ? rows.map((row) => row.innerText) : null;
""", 20, zhou, chen)
    if not h.check("live: the persons list shows 周二 and 陈三 not contacted yet", bool(before),
                   dumps(h.driver.script(ROW_TEXTS))):
        return
    opened = wait_for(h.driver, """
const button = document.querySelector('.topbar-quick-button');
if (!button) return false;
button.click();
return true;
""", 10)
    chosen = wait_for(h.driver, """
const editor = document.querySelector('[data-testid="interaction-editor"]');
const person = editor && Array.from(editor.querySelectorAll('button[aria-pressed]')).find((b) => b.innerText.includes('周二'));
if (!person) return false;
if (person.getAttribute('aria-pressed') !== 'true') person.click();
return person.getAttribute('aria-pressed') === 'true';
""", 15)
    saved = chosen and wait_for(h.driver, """
const save = document.querySelector('[data-testid="interaction-save"]');
if (!save || save.disabled) return false;
save.click();
return true;
""", 10)
    closed = saved and wait_for(h.driver, "return !document.querySelector('[data-testid=\"interaction-editor\"]');", 10)
    if not h.check("live: the top bar's quick log records a contact with 周二 from the persons page",
                   bool(opened) and bool(chosen) and bool(closed), h.driver.script(VISIBLE_TEXT)[:1200]):
        close_dialogs(h)
        return
    shown, took = within(h, LAST_CONTACT_SHOWN, LIVE_SECONDS, zhou)
    print(f"     a quick log shows as 最近 after {took:.2f} s")
    h.check("live: after a quick log the persons list shows 周二's 最近 without leaving the page",
            bool(shown), f"{took:.2f} s; row {dumps(h.driver.script(ROW_OF, zhou))}")

    template = record_file(root, "interactions", interaction)
    interaction_written_outside(root, template, "外来的电话",
                                people=[{"person_id": record_uuid(root, "people", chen)}])
    shown, took = within(h, LAST_CONTACT_SHOWN, LIVE_SECONDS, chen)
    print(f"     an interaction file written outside shows as 最近 after {took:.2f} s")
    h.check("live: an interaction file written by another program shows as 陈三's 最近 in the open list",
            bool(shown), f"{took:.2f} s; row {dumps(h.driver.script(ROW_OF, chen))}")


# The scrolled box inside the open dialog: scrolls it by `arguments[0]` and answers its
# position, or answers the position only when no amount is given.
DIALOG_SCROLL = """
const dialogs = Array.from(document.querySelectorAll('[role="dialog"]'));
const dialog = dialogs[dialogs.length - 1];
if (!dialog) return null;
const boxes = [dialog, ...dialog.querySelectorAll('*')].filter((el) => {
  const style = getComputedStyle(el);
  return /(auto|scroll)/.test(style.overflowY) && el.scrollHeight > el.clientHeight + 20;
});
const box = boxes[0];
if (!box) return { top: -1, title: (dialog.querySelector('h2') || {}).textContent || '' };
if (arguments[0]) box.scrollTop = arguments[0];
return { top: box.scrollTop, title: (dialog.querySelector('h2') || {}).textContent || '' };
"""
# The same, answering only once the box scrolled.
DIALOG_SCROLLED = """
const at = (() => {""" + DIALOG_SCROLL + """})();
return at && at.top > 0 ? at : null;
"""


def detail_dialog_checks(h, root, lin):
    opened = wait_for(h.driver, """
const row = document.querySelector(`[data-person-id="${arguments[0]}"]`);
if (!row) return false;
row.click();
return true;
""", 10, lin)
    dialog = wait_for(h.driver, """
const dialogs = Array.from(document.querySelectorAll('[role="dialog"]'));
const dialog = dialogs.find((d) => d.innerText.includes('林一改名'));
return dialog ? dialog.innerText : null;
""", 15)
    if not h.check("live: the person detail dialog opens on the person", bool(opened) and bool(dialog), ""):
        return
    # Scrolled once the dialog has read what it shows and is open: a position taken while it is
    # still filling in would be lost to its own drawing, not to the outside change.
    wait_for(h.driver, READS_DONE, LIVE_SECONDS)
    wait_for(h.driver, "return !document.querySelector('[data-phase=\"entering\"]');", LIVE_SECONDS)
    scrolled = wait_for(h.driver, DIALOG_SCROLLED, LIVE_SECONDS, 160) or h.driver.script(DIALOG_SCROLL, 160)
    edit_record(record_file(root, "people", lin), {"name": "林一再改"})
    shown, took = within(h, """
const dialogs = Array.from(document.querySelectorAll('[role="dialog"]'));
return dialogs.some((d) => d.innerText.includes('林一再改'));
""", LIVE_SECONDS)
    after = h.driver.script(DIALOG_SCROLL, 0)
    print(f"     the open detail dialog shows the new name after {took:.2f} s")
    h.check("live: the open detail dialog shows the new name", bool(shown), f"{took:.2f} s")
    h.check("live: the open detail dialog keeps its scroll position",
            isinstance(scrolled, dict) and isinstance(after, dict) and scrolled["top"] > 0
            and abs(after["top"] - scrolled["top"]) < 2, f"{dumps(scrolled)} → {dumps(after)}")
    close_dialogs(h)


def interaction_written_outside(root, template, title, **changes):
    now = datetime.datetime.now().astimezone().replace(microsecond=0)
    return copy_record(template, {"title": title, "occurred_at": now.isoformat(timespec="milliseconds"), **changes},
                       new_uuid())


TODAY_TABS = """
const box = document.querySelector('[data-testid="today-activity"]');
if (!box) return null;
return {
  tabs: Array.from(box.querySelectorAll('[role="tab"]')).map((t) => `${t.dataset.tab}:${t.getAttribute('aria-selected')}`),
  panel: (box.querySelector('[role="tabpanel"]') || { innerText: null }).innerText,
};
"""


def today_and_timeline_checks(h, root, interaction):
    template = record_file(root, "interactions", interaction)
    go(h, "today")
    wait_for(h.driver, "return !!document.querySelector('[data-page=\"today\"]');", 20)
    wait_for(h.driver, """
const tab = document.querySelector('[data-testid="today-activity"] [data-tab="recent"]');
if (!tab) return false;
const open = () => tab.getAttribute('aria-selected') === 'true' && !!document.querySelector('[data-testid="today-activity"] [role="tabpanel"]');
if (!open()) tab.click();
return open();
""", 15)
    # The screen has read what it shows before the other program writes: the write reaches an
    # open screen, not its first read.
    wait_for(h.driver, READS_DONE, LIVE_SECONDS)
    interaction_written_outside(root, template, "外来的午饭")
    shown, took = within(h, "return document.querySelector('[data-page=\"today\"]')?.innerText.includes('外来的午饭');",
                         LIVE_SECONDS)
    print(f"     Today shows the new interaction after {took:.2f} s")
    h.check("live: Today shows an interaction written by another program",
            bool(shown), f"{took:.2f} s; " + dumps(h.driver.script(TODAY_TABS)))

    go(h, "interactions")
    wait_for(h.driver, "return !!document.querySelector('[data-testid=\"timeline\"]');", 20)
    wait_for(h.driver, READS_DONE, LIVE_SECONDS)
    interaction_written_outside(root, template, "外来的晚饭")
    shown, took = within(h, "return document.querySelector('[data-testid=\"timeline\"]')?.innerText.includes('外来的晚饭');",
                         LIVE_SECONDS)
    print(f"     the timeline shows the new interaction after {took:.2f} s")
    h.check("live: the interactions timeline shows an interaction written by another program",
            bool(shown), f"{took:.2f} s")


GRAPH_STATE = """
const box = document.querySelector('[data-testid="graph-canvas"]');
if (!box) return null;
const positions = typeof box.graphPositions === 'function' ? box.graphPositions() : null;
return {
  settled: box.dataset.settled === 'true',
  positions,
  edges: (document.querySelector('[data-testid="graph-edge-count"]') || {}).textContent || '',
};
"""


def graph_checks(h, root, relationship, chen):
    go(h, "graph")
    before = wait_for(h.driver, GRAPH_STATE.replace("return {", "if (box.dataset.settled !== 'true') return null;\nreturn {"), 60)
    if not h.check("live: the graph page comes to rest with its nodes' positions readable",
                   isinstance(before, dict) and isinstance(before.get("positions"), dict), dumps(before)):
        return
    template = record_file(root, "relationships", relationship)
    with open(template, encoding="utf-8") as f:
        record = json.load(f)
    chen_uuid = record_uuid(root, "people", chen)
    # The relationship's second person is replaced by the third: a new edge between known nodes.
    people_fields = [k for k, v in record.items() if isinstance(v, str) and k.endswith("person_id")]
    changes = {people_fields[-1]: chen_uuid} if people_fields else {}
    copy_record(template, changes, new_uuid())
    started = time.time()
    after = None
    while time.time() - started < LIVE_SECONDS:
        after = h.driver.script(GRAPH_STATE)
        if isinstance(after, dict) and after.get("edges") != before.get("edges"):
            break
        time.sleep(0.2)
    took = time.time() - started
    print(f"     the graph shows the new relationship after {took:.2f} s")
    h.check("live: the graph shows a relationship written by another program",
            isinstance(after, dict) and after.get("edges") != before.get("edges"),
            f"{took:.2f} s; edges {before.get('edges')!r} → {(after or {}).get('edges')!r}")
    # A time to watch for a layout that should not come: it can only miss one, never fail a
    # canvas that keeps still.
    time.sleep(1.5)
    after = h.driver.script(GRAPH_STATE) or {}
    moved = []
    for node, at in (before.get("positions") or {}).items():
        now = (after.get("positions") or {}).get(node)
        if now is None or abs(now["x"] - at["x"]) > 0.5 or abs(now["y"] - at["y"]) > 0.5:
            moved.append(node)
    h.check("live: the graph does not lay out again: the nodes that did not change keep their positions",
            isinstance(after.get("positions"), dict) and not moved, f"moved: {moved[:10]}")


def file_holds(path, fields):
    """True once the record file holds every field's value, as the page's save and the other
    program's write leave it; polled for as long as a slow and busy machine may need."""
    deadline = time.time() + LIVE_SECONDS
    while True:
        if all(field_of(path, key) == value for key, value in fields.items()):
            return True
        if time.time() >= deadline:
            return False
        time.sleep(0.2)


def notice_then_save(h, scope, what, save_text, seconds=10):
    notice = shows_in(h, scope, CHANGED_ELSEWHERE, seconds)
    h.check(f"live: the {what} says the record changed elsewhere", notice,
            dumps(h.driver.script("return Array.from(document.querySelectorAll(arguments[0])).map((d) => d.innerText.slice(0, 400));", scope)))
    return click_text(h, scope, save_text, 10)


def person_form_checks(h, root, zhou):
    go(h, "persons")
    opened = wait_for(h.driver, """
const row = document.querySelector(`[data-person-id="${arguments[0]}"]`);
const button = row && row.querySelector('button[aria-label="编辑人物"]');
if (!button) return false;
button.click();
return true;
""", 15, zhou)
    # A person types once the form shows the record.
    wait_for(h.driver, """
const dialogs = Array.from(document.querySelectorAll('[role="dialog"]'));
const dialog = dialogs[dialogs.length - 1];
const phone = dialog && (dialog.querySelector('input[name="phone"]') || dialog.querySelector('input[placeholder="手机号码"]'));
return !!phone && phone.value === '13800000002';
""", 10)
    typed = type_into(h, ['input[name="phone"]', 'input[placeholder="手机号码"]'], "13911112222", DIALOG)
    if not h.check("live: the person form opens and takes a new phone", bool(opened) and typed, ""):
        close_dialogs(h)
        return
    path = record_file(root, "people", zhou)
    edit_record(path, {"city": "成都"})
    saved = notice_then_save(h, DIALOG, "person form", "保存修改")
    wait_for(h.driver, "return !document.querySelector('[role=\"dialog\"]');", 10)
    h.check("live: the person's save keeps the new phone and the other program's city",
            saved and file_holds(path, {"phone": "13911112222", "city": "成都"}),
            f"phone {field_of(path, 'phone')!r}, city {field_of(path, 'city')!r}")
    close_dialogs(h)


def interaction_editor_checks(h, root, interaction):
    go(h, "interactions")
    opened = wait_for(h.driver, """
const timeline = document.querySelector('[data-testid="timeline"]');
const row = timeline && Array.from(timeline.querySelectorAll('li')).find((li) => li.innerText.includes('老友叙旧'));
const button = row && Array.from(row.querySelectorAll('button')).find((b) => b.textContent.trim() === '编辑');
if (!button) return false;
button.click();
return true;
""", 15)
    editor = '[data-testid="interaction-editor"]'
    wait_for(h.driver, "return document.querySelector('input[name=\"interaction-title\"]')?.value === '老友叙旧';", 10)
    typed = type_into(h, ['input[name="interaction-title"]'], "老友叙旧（改）", DIALOG)
    if not h.check("live: the interaction editor opens and takes a new title", bool(opened) and typed, ""):
        close_dialogs(h)
        return
    path = record_file(root, "interactions", interaction)
    edit_record(path, {"summary": "另一处写的摘要"})
    saved = notice_then_save(h, DIALOG, "interaction editor", "保存联系记录")
    wait_for(h.driver, f"return !document.querySelector('{editor}');", 10)
    h.check("live: the interaction's save keeps the new title and the other program's summary",
            saved and file_holds(path, {"title": "老友叙旧（改）", "summary": "另一处写的摘要"}),
            f"title {field_of(path, 'title')!r}, summary {field_of(path, 'summary')!r}")
    close_dialogs(h)


def project_editor_checks(h, root, project):
    go(h, "projects")
    card = wait_for(h.driver, """
const card = Array.from(document.querySelectorAll('[data-testid="project-card"]')).find((c) => c.textContent.includes('合作计划'));
if (!card) return false;
card.click();
return true;
""", 15)
    opened = card and click_text(h, '[data-testid="project-drawer"]', "编辑事项", 15)
    wait_for(h.driver, """
return Array.from(document.querySelectorAll('[data-testid="project-editor"] input')).some((i) => i.value === '合作计划');
""", 10)
    typed = type_into(h, ['input[name="project-name"]', 'input[placeholder="例如：A 轮融资机会"]'], "合作计划二期", DIALOG)
    if not h.check("live: the project editor opens and takes a new name", bool(opened) and typed, ""):
        close_dialogs(h)
        return
    path = record_file(root, "projects", project)
    edit_record(path, {"category": "另一处的分类"})
    saved = notice_then_save(h, DIALOG, "project editor", "保存项目")
    wait_for(h.driver, "return !document.querySelector('[data-testid=\"project-editor\"]');", 10)
    h.check("live: the project's save keeps the new name and the other program's category",
            saved and file_holds(path, {"name": "合作计划二期", "category": "另一处的分类"}),
            f"name {field_of(path, 'name')!r}, category {field_of(path, 'category')!r}")
    close_dialogs(h)


def profile_path(root):
    return os.path.join(root, "profile", "profile.md")


def owner_profile_checks(h, root):
    go(h, "profile")
    loaded = wait_for(h.driver, """
const name = document.querySelector('input[name="name"]');
return name && !name.readOnly && name.value === '林主人';
""", 15)
    typed = loaded and type_into(h, ['input[name="phone"]'], "13700001111")
    if not h.check("live: the owner profile page loads and takes a new phone", bool(typed), h.driver.script(VISIBLE_TEXT)[:800]):
        return
    path = profile_path(root)
    edit_record(path, {"city": "苏州"})
    notice = shows_in(h, "main", CHANGED_ELSEWHERE, 10)
    h.check("live: the owner profile page says the profile changed elsewhere", notice, h.driver.script(VISIBLE_TEXT)[:1500])
    saved = click_text(h, "main", "保存", 10)
    h.check("live: the profile's save keeps the new phone and the other program's city",
            saved and file_holds(path, {"phone": "13700001111", "city": "苏州"}),
            f"phone {field_of(path, 'phone')!r}, city {field_of(path, 'city')!r}")


def undecodable_profile_checks(h, root):
    path = profile_path(root)
    with open(path, "rb") as f:
        good = f.read()
    go(h, "today")
    write_atomically(path, b"---\nname: [\xff\xfe unclosed\n\x00\x00 not a record\n")
    time.sleep(1.0)
    go(h, "profile")
    shown = """
const alert = document.querySelector('main [role="alert"]');
const save = Array.from(document.querySelectorAll('main button')).find((b) => b.textContent.trim() === '保存');
return { alert: alert ? alert.innerText : null, disabled: save ? save.disabled : null,
         name: (document.querySelector('main input[name="name"]') || {}).value };
"""
    wait_for(h.driver, shown.replace("return {", "if (!alert || !save || !save.disabled) return null;\nreturn {"), 15)
    state = h.driver.script(shown)
    h.check("live: an undecodable owner profile shows its error and a disabled 保存",
            isinstance(state, dict) and state["disabled"] is True and bool((state["alert"] or "").strip()),
            dumps(state) + "; get_owner_profile answers " + dumps(h.invoke("get_owner_profile", {})))
    write_atomically(path, good)
    restored_at = os.stat(path).st_mtime_ns
    loaded = wait_for(h.driver, """
const name = document.querySelector('input[name="name"]');
return name && !name.readOnly && name.value !== '';
""", 5)
    if not loaded:
        click_text(h, "main", "重试", 5)
        loaded = wait_for(h.driver, """
const name = document.querySelector('input[name="name"]');
return name && !name.readOnly && name.value !== '';
""", 10)
    with open(path, "rb") as f:
        now = f.read()
    h.check("live: the restored owner profile loads (by itself or with 重试)", bool(loaded), h.driver.script(VISIBLE_TEXT)[:800])
    h.check("live: nothing was written to the owner profile meanwhile",
            now == good and os.stat(path).st_mtime_ns == restored_at, "the file changed")


# Follows the page's bridge from the page's own side, once the page has started: every call is
# one request event and its answer one reply event naming the call, every native event one
# event. Kept: the calls open now, and which of them read the persons list; and, since the last
# `reset()`, the "domain-invalidated" events the page received, the list_persons calls it made,
# the most of them open at once, and every call beyond what the page's handling of change
# events allows at the moment it is made. The page reads its lists again once per batch of
# change events, a batch at least its batcher's spacing (which the page names on its root
# element) after the one before: so no more calls than events, and no more than the batches the
# time since the first event holds, each bound plus one for a batch already due before. False
# when the page names no spacing.
TRACK_BRIDGE = """
const SPACING_MS = Number(document.documentElement.dataset.invalidationSpacingMs);
if (!(SPACING_MS > 0)) return false;
if (!window.__liveBridge) {
  const bridge = { open: new Set(), lists: new Set() };
  bridge.reset = () => Object.assign(bridge, { events: 0, calls: 0, most: 0, firstEvent: null, beyond: [] });
  bridge.reset();
  const parse = (event) => { try { return JSON.parse(event.detail); } catch (error) { return null; } };
  document.addEventListener('quillory-bridge:event', (event) => {
    const message = parse(event);
    if (!message || message.event !== 'domain-invalidated') return;
    bridge.events += 1;
    if (bridge.firstEvent === null) bridge.firstEvent = performance.now();
  });
  document.addEventListener('quillory-bridge:request', (event) => {
    const call = parse(event);
    if (!call) return;
    bridge.open.add(call.id);
    if (call.name !== 'list_persons') return;
    bridge.lists.add(call.id);
    bridge.calls += 1;
    bridge.most = Math.max(bridge.most, bridge.lists.size);
    const since = bridge.firstEvent === null ? null : performance.now() - bridge.firstEvent;
    const batches = since === null ? 0 : 1 + Math.floor(since / SPACING_MS);
    if (bridge.calls > bridge.events + 1 || bridge.calls > batches + 1) {
      bridge.beyond.push({ call: bridge.calls, events: bridge.events, ms: since === null ? null : Math.round(since) });
    }
  });
  // An answer names its call at its very start; the rest, perhaps megabytes, is not read.
  document.addEventListener('quillory-bridge:reply', (event) => {
    const id = typeof event.detail === 'string' && /^\\{"id":([0-9]+),/.exec(event.detail);
    if (!id) return;
    bridge.open.delete(Number(id[1]));
    bridge.lists.delete(Number(id[1]));
  });
  window.__liveBridge = bridge;
}
return true;
"""

# True once no call of the page is under way.
READS_DONE = "return window.__liveBridge.open.size === 0;"

BURST_STATE = """
const b = window.__liveBridge;
return { events: b.events, calls: b.calls, most: b.most, open: b.lists.size, beyond: b.beyond,
         ms: b.firstEvent === null ? null : Math.round(performance.now() - b.firstEvent) };
"""


def burst_checks(h, root, template_person):
    go(h, "persons")
    wait_for(h.driver, "return document.querySelectorAll('[data-person-id]').length > 0;", 20)
    before = h.value("list_persons", {"query": {}}) or {}
    total_before = before.get("total") if isinstance(before, dict) else None
    wait_for(h.driver, READS_DONE, LIVE_SECONDS)
    h.driver.script("window.__liveBridge.reset(); return true;")
    template = record_file(root, "people", template_person)
    for index in range(1000):
        copy_record(template, {"name": f"批量{index:04d}", "city": None}, new_uuid())
    expected = (total_before or 0) + 1000
    # The whole burst is on screen once the count shows it and its last read has answered.
    shown = wait_for(h.driver, """
const count = document.querySelector('[data-testid="person-count"]');
const text = count ? count.innerText.replace(/[,\\s]/g, '') : '';
return text.includes(String(arguments[0])) && window.__liveBridge.lists.size === 0 ? text : null;
""", 120, expected)
    state = h.driver.script(BURST_STATE) or {}
    print(f"     a burst of 1,000 files: {state.get('calls')} list_persons calls for {state.get('events')}"
          f" change events over {state.get('ms')} ms, at most {state.get('most')} at once")
    h.check("live: a burst of 1,000 files ends with the persons page counting them",
            bool(shown), f"expected {expected}: {h.driver.script(VISIBLE_TEXT)[:600]}")
    h.check("live: the burst costs the persons page no list_persons call beyond one per change event"
            " and one per batch of change events, each plus one",
            isinstance(state.get("calls"), int) and state.get("beyond") == [], dumps(state))


def seed(h):
    made = {}
    for key, payload in (("lin", {"name": "林一", "city": "北京", "phone": "13800000001"}),
                         ("zhou", {"name": "周二", "city": "上海", "phone": "13800000002"}),
                         ("chen", {"name": "陈三"})):
        data = unwrap(h.invoke("create_person", {"payload": payload}))
        made[key] = data.get("id") if isinstance(data, dict) else None
    relation = unwrap(h.invoke("create_relationship", {"payload": {
        "source_person_id": made["lin"], "target_person_id": made["zhou"], "relation_type": "朋友", "strength": 3}}))
    made["relationship"] = relation.get("id") if isinstance(relation, dict) else None
    occurred = datetime.datetime.now().astimezone().replace(microsecond=0) - datetime.timedelta(hours=1)
    interaction = unwrap(h.invoke("create_interaction", {"payload": {
        "title": "老友叙旧", "interaction_type": "meeting", "occurred_at": occurred.isoformat(),
        "summary": "聊了近况", "person_ids": [made["lin"]]}}))
    made["interaction"] = interaction.get("id") if isinstance(interaction, dict) else None
    project = unwrap(h.invoke("create_project", {"payload": {
        "name": "合作计划", "status": "active", "priority": 3, "category": "合作",
        "people": [{"person_id": made["zhou"], "role": "lead", "influence_level": 3}]}}))
    made["project"] = project.get("id") if isinstance(project, dict) else None
    owner = unwrap(h.invoke("update_owner_profile", {"payload": {"name": "林主人", "city": "杭州", "phone": "13600000000"}}))
    made["owner"] = isinstance(owner, dict)
    return made


def run(h):
    if not h.check("live: page loads with the bridge", h.wait_ready()):
        return
    root = h.create_workspace("live screens e2e")
    if not root:
        return
    made = seed(h)
    if not h.check("live: people, a relationship, an interaction, a project and the owner profile to change",
                   all(v not in (None, False) for v in made.values()), dumps(made)):
        return
    if not h.check("live: the page starts again in Chinese", start_in_chinese(h)):
        return
    if not h.check("live: the page names the spacing of its batches of change events",
                   h.driver.script(TRACK_BRIDGE) is True,
                   dumps(h.driver.script("return document.documentElement.dataset;"))):
        return
    steps = (
        ("persons list", lambda: persons_list_checks(h, root, made["lin"])),
        ("detail dialog", lambda: detail_dialog_checks(h, root, made["lin"])),
        ("last contact", lambda: last_contact_checks(h, root, made["zhou"], made["chen"], made["interaction"])),
        ("today and timeline", lambda: today_and_timeline_checks(h, root, made["interaction"])),
        ("graph", lambda: graph_checks(h, root, made["relationship"], made["chen"])),
        ("person form", lambda: person_form_checks(h, root, made["zhou"])),
        ("interaction editor", lambda: interaction_editor_checks(h, root, made["interaction"])),
        ("project editor", lambda: project_editor_checks(h, root, made["project"])),
        ("owner profile", lambda: owner_profile_checks(h, root)),
        ("undecodable profile", lambda: undecodable_profile_checks(h, root)),
        ("burst", lambda: burst_checks(h, root, made["chen"])),
    )
    for name, step in steps:
        # A step that finds its screen unlike the checks expect fails its checks; the next one
        # starts again from the sidebar.
        try:
            step()
        except (KeyError, TypeError, ValueError, AttributeError, OSError) as error:
            h.check(f"live: the {name} checks run to their end", False, repr(error))
        close_dialogs(h)
