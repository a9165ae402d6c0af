"""The Today page as a person uses it: an interaction with a follow-up logged from the person's
card, shown on Today and in the interactions timeline; its follow-up reminder on the reminders
page, snoozed and completed there; screenshots of Today, the interactions and the reminders."""

import json
import re
import time

from driver import go_to, reload_page, unwrap, wait_for

NAME = "today_screen"
RUN_SECONDS = 60

VISIBLE_TEXT = "return document.body ? document.body.innerText : '';"
DIALOG = '[role="dialog"][aria-modal="true"]'
HAN_RE = re.compile(r"[\u3400-\u9fff]")
OFFSET = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$")

# Types into a field the way React hears it: the native value setter, then an input event.
TYPE_INTO = """
const [selector, text, scopeSelector] = arguments;
const scopes = scopeSelector ? Array.from(document.querySelectorAll(scopeSelector)) : [document];
const scope = scopes[scopes.length - 1];
if (!scope) return false;
const field = scope.querySelector(selector);
if (!field) return false;
const proto = field.tagName === 'TEXTAREA' ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
Object.getOwnPropertyDescriptor(proto, 'value').set.call(field, text);
field.dispatchEvent(new Event('input', { bubbles: true }));
return true;
"""

# The local date-and-time text of a day from now at a given hour, as the browser counts days.
LOCAL_VALUE = """
const [days, hour] = arguments;
const now = new Date();
const d = new Date(now.getFullYear(), now.getMonth(), now.getDate() + days, hour, 0, 0, 0);
const pad = (n) => String(n).padStart(2, '0');
return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}T${pad(d.getHours())}:00`;
"""


def dumps(value):
    return json.dumps(value, ensure_ascii=False)


def type_into(h, selector, text, scope=None):
    return bool(wait_for(h.driver, TYPE_INTO, 10, selector, text, scope))


def click_in(h, scope, text, seconds=10):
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


def page_shows(h, text, seconds=10):
    return bool(wait_for(h.driver, "return document.body.innerText.includes(arguments[0]);", seconds, text))


def toast_shows(h, text, seconds=10):
    return bool(wait_for(h.driver, """
return Array.from(document.querySelectorAll('[role="status"]')).some((t) => t.textContent.includes(arguments[0]));
""", seconds, text))


def start_in_chinese(h):
    return h.start_page("zh-CN")


def reminder_of(h, title):
    listed = h.value("list_reminders", {"query": {}}) or {}
    found = [r for r in listed.get("items", []) if r.get("title") == title]
    return found[0] if len(found) == 1 else None, listed


def log_from_today(h, person, title):
    go_to(h.driver, "/today")
    card = wait_for(h.driver, """
const deck = document.querySelector('[data-testid="today-deck"]');
const current = deck && deck.querySelector('[data-deck-offset="0"]');
return current ? current.innerText : null;
""", 20)
    h.check("the Today deck shows the person's card", bool(card) and "林若" in card, repr(card))
    opened = click_in(h, '[data-deck-offset="0"]', "记录联系")
    editor = wait_for(h.driver, "return !!document.querySelector('[data-testid=\"interaction-editor\"]');", 10)
    h.check("the card's record button opens the interaction editor", opened and bool(editor), "")
    chosen = wait_for(h.driver, """
const editor = document.querySelector('[data-testid="interaction-editor"]');
return editor && Array.from(editor.querySelectorAll('button[aria-pressed="true"]')).some((b) => b.textContent.includes('林若'));
""", 10)
    h.check("the editor starts with the card's person chosen", bool(chosen), h.driver.script(VISIBLE_TEXT)[:1500])

    follow_up = h.driver.script(LOCAL_VALUE, 2, 10)
    typed = type_into(h, 'input[name="interaction-title"]', title, DIALOG) and \
        type_into(h, 'textarea[name="interaction-summary"]', "聊了近况，约了下周爬山", DIALOG)
    follow = wait_for(h.driver, """
const [value] = arguments;
const label = Array.from(document.querySelectorAll('label')).find((l) => l.textContent.includes('下次提醒我'));
const field = label && label.querySelector('input');
if (!field) return false;
Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, value);
field.dispatchEvent(new Event('input', { bubbles: true }));
return true;
""", 10, follow_up)
    h.check("the title, summary and follow-up time are filled in", typed and bool(follow), follow_up)
    saved = click_in(h, DIALOG, "记录联系")
    h.check("saving says the interaction and its reminder were both recorded",
            saved and toast_shows(h, "已记录联系，并创建提醒", 15), h.driver.script(VISIBLE_TEXT)[:1500])

    listed = h.value("list_interactions", {"query": {"person_id": person}}) or {}
    items = [i for i in listed.get("items", []) if i.get("title") == title]
    interaction = items[0] if len(items) == 1 else None
    h.check("the interaction is stored once, with the local offset on its times",
            interaction is not None and OFFSET.match(interaction.get("occurred_at", "")) is not None
            and OFFSET.match(interaction.get("next_follow_up_at") or "") is not None, dumps(listed))
    reminder, all_reminders = reminder_of(h, title)
    h.check("one follow-up reminder, linked to the interaction and the person, due at the follow-up",
            reminder is not None and interaction is not None
            and reminder.get("interaction_id") == interaction.get("id")
            and reminder.get("person_id") == person
            and reminder.get("due_at") == interaction.get("next_follow_up_at")
            and reminder.get("status") == "pending", dumps(all_reminders))

    shown = wait_for(h.driver, """
const tab = document.querySelector('[data-testid="today-activity"] [data-tab="recent"]');
if (!tab) return null;
if (tab.getAttribute('aria-selected') !== 'true' || !document.querySelector('[data-testid="today-activity"] [role="tabpanel"]')) tab.click();
const panel = document.querySelector('[data-testid="today-activity"] [role="tabpanel"]');
return panel && panel.innerText.includes(arguments[0]) ? panel.innerText : null;
""", 20, title)
    h.check("the interaction shows on Today under the recent contacts", bool(shown), h.driver.script(VISIBLE_TEXT)[:2000])
    h.driver.script("document.querySelector('[data-testid=\"today-activity\"]').scrollIntoView({ block: 'center' }); return true;")
    time.sleep(0.6)
    h.screenshot("today-screen-activity.png")
    h.driver.script("""
for (let el = document.querySelector('[data-page="today"]'); el; el = el.parentElement) el.scrollTop = 0;
return true;
""")
    time.sleep(0.6)
    h.screenshot("today-screen.png")
    return interaction


def timeline_checks(h, title):
    go_to(h.driver, "/interactions")
    row = wait_for(h.driver, """
const timeline = document.querySelector('[data-testid="timeline"]');
return timeline && timeline.innerText.includes(arguments[0]) ? timeline.innerText : null;
""", 20, title)
    h.check("the interaction shows in the interactions timeline with its summary",
            bool(row) and "聊了近况，约了下周爬山" in row and "林若" in row, repr(row))
    pending = wait_for(h.driver, "return document.body.innerText.includes('待处理提醒') && document.body.innerText.includes(arguments[0]);", 10, title)
    h.check("its reminder shows among the pending reminders beside the timeline", bool(pending), "")
    placeholder = h.driver.script("const f = document.querySelector('main input[type=\"search\"]'); return f ? f.placeholder : null;")
    h.check("the search field says it searches titles", placeholder == "按标题搜索联系记录", repr(placeholder))
    time.sleep(0.4)
    h.screenshot("interactions-screen.png")


def reminder_checks(h, title):
    go_to(h.driver, "/reminders")
    row_text = wait_for(h.driver, """
const row = Array.from(document.querySelectorAll('[data-reminder-id]')).find((r) => r.innerText.includes(arguments[0]));
return row ? row.innerText : null;
""", 20, title)
    h.check("the reminder shows on the reminders page with its person", bool(row_text) and "林若" in row_text, repr(row_text))
    before, _ = reminder_of(h, title)

    clicked = h.driver.script("""
const row = Array.from(document.querySelectorAll('[data-reminder-id]')).find((r) => r.innerText.includes(arguments[0]));
const button = row && Array.from(row.querySelectorAll('button')).find((b) => b.textContent.trim() === '延期');
if (!button) return false;
button.click();
return true;
""", title)
    dialog = wait_for(h.driver, "return !!document.querySelector('[data-testid=\"snooze-dialog\"]');", 10)
    h.check("延期 opens the snooze dialog", bool(clicked) and bool(dialog), "")
    chose = click_in(h, DIALOG, "明天")
    h.check("snoozing to tomorrow says so", chose and toast_shows(h, "已延期到明天", 15), h.driver.script(VISIBLE_TEXT)[:1500])
    tomorrow = h.driver.script(LOCAL_VALUE, 1, 9)
    after, listed = reminder_of(h, title)
    h.check("the reminder is due tomorrow at nine, local time with its offset",
            after is not None and before is not None and after.get("due_at") != before.get("due_at")
            and (after.get("due_at") or "").startswith(tomorrow + ":00.000")
            and OFFSET.match(after.get("due_at") or "") is not None
            and after.get("status") == "pending", dumps(listed) + " " + tomorrow)

    wait_for(h.driver, "return !document.querySelector('[data-testid=\"snooze-dialog\"]');", 10)
    completed = wait_for(h.driver, """
const row = Array.from(document.querySelectorAll('[data-reminder-id]')).find((r) => r.innerText.includes(arguments[0]));
const button = row && Array.from(row.querySelectorAll('button')).find((b) => b.textContent.trim() === '完成');
if (!button) return false;
button.click();
return true;
""", 10, title)
    h.check("completing it says so", bool(completed) and toast_shows(h, "已完成提醒", 15), h.driver.script(VISIBLE_TEXT)[:1500])
    done, listed = reminder_of(h, title)
    in_done = wait_for(h.driver, """
const group = document.querySelector('[data-reminder-group="done"]');
return group && group.innerText.includes(arguments[0]);
""", 15, title)
    h.check("the reminder is completed and listed under done",
            done is not None and done.get("status") == "completed" and bool(in_done), dumps(listed))
    time.sleep(0.4)
    h.screenshot("reminders-screen.png")


def run(h):
    if not h.check("today screen: page loads with the bridge", h.wait_ready()):
        return
    root = h.create_workspace("today e2e")
    if not root:
        return
    created = unwrap(h.invoke("create_person", {"payload": {"name": "林若", "title": "设计师"}}))
    person = created.get("id") if isinstance(created, dict) else None
    if not h.check("a person to log contacts with", isinstance(person, int), dumps(created)):
        return
    if not h.check("the page starts again in Chinese", start_in_chinese(h)):
        return
    title = "午饭叙旧"
    if log_from_today(h, person, title) is None:
        return
    timeline_checks(h, title)
    reminder_checks(h, title)
    english_today(h)


def english_today(h):
    """The same Today page in English: the page's own words are translated, the records' stay."""
    h.driver.script("window.localStorage.setItem('quillory-language', 'en'); return true;")
    reload_page(h.driver, "return !!document.querySelector('nav button[data-route]');")
    go_to(h.driver, "/today")
    shown = wait_for(h.driver, """
const deck = document.querySelector('[data-testid="today-deck"]');
return deck && deck.innerText.includes('Log interaction') ? document.body.innerText : null;
""", 20)
    leftover = sorted(set(re.findall(r"[\u3400-\u9fff]+", shown or ""))) if shown else None
    h.check("Today in English shows Chinese only in the records' own texts",
            leftover is not None and set(leftover) <= {"林", "林若", "设计师", "午饭叙旧"}, repr(leftover))
    time.sleep(0.4)
    h.screenshot("today-screen-en.png")

    records = {"林", "林若", "设计师", "午饭叙旧", "聊了近况", "约了下周爬山"}
    for path, marker, shot in (("/interactions", '[data-testid="timeline"]', "interactions-screen-en.png"),
                               ("/reminders", '[data-reminder-group="done"]', "reminders-screen-en.png")):
        go_to(h.driver, path)
        text = wait_for(h.driver, "return document.querySelector(arguments[0]) ? document.body.innerText : null;", 20, marker)
        leftover = sorted(set(re.findall(r"[\u3400-\u9fff]+", text or ""))) if text else None
        h.check(f"{path} in English shows Chinese only in the records' own texts",
                leftover is not None and set(leftover) <= records, repr(leftover))
        if path == "/interactions":
            header = h.driver.script("""
const first = document.querySelector('[data-testid="timeline"] li');
const select = document.querySelector('select[aria-label]');
return [first ? first.innerText : null, select ? select.options[select.selectedIndex].text : null];
""")
            h.check("the timeline's day header and the filters read in English",
                    isinstance(header, list) and bool(header[0]) and not HAN_RE.search(header[0] or "")
                    and header[1] == "All people", repr(header))
        time.sleep(0.4)
        h.screenshot(shot)
