"""Accessibility of every main screen and dialog, checked with axe-core inside the real window.

axe-core (a development dependency of the page) is injected through the driver into the page
after each start, and run on the screens (today, persons, interactions, reminders, projects,
archives, tags, profile, graph, settings) and the main dialogs, in the light and the dark theme,
in Chinese and in English, over a workspace holding one record of every kind. A critical or
serious finding fails the run with its rule and the elements it names; moderate and minor ones
are printed.

The same run checks the English mode: no <option> and no button of the people, activity and
graph screens (and their dialogs) reads Chinese, except the records' own texts (names, titles,
tags), which are the person's data and stay as written.
"""

import json
import os
import re
import time

from driver import unwrap, wait_for

NAME = "accessibility"

HERE = os.path.dirname(os.path.abspath(__file__))
AXE_PATH = os.path.join(HERE, "..", "web", "node_modules", "axe-core", "axe.min.js")

DIALOG = '[role="dialog"][aria-modal="true"]'
HAN_RE = re.compile(r"[\u3400-\u9fff]")

# The records the checks run over; their texts are the person's own and stay Chinese.
PERSON_A = "林若"
PERSON_B = "周远"
ORGANIZATION = "星火工作室"
TAG = "家人"
RELATION = "朋友"
INTERACTION = "午饭叙旧"
REMINDER = "回电话"
PROJECT = "新书计划"
ARCHIVE = "见面笔记"
RECORD_TEXTS = {PERSON_A, PERSON_B, ORGANIZATION, TAG, RELATION, INTERACTION, REMINDER, PROJECT, ARCHIVE,
                "设计师", "编辑", "聊了近况"}

# (name, path, a Han check applies: a screen of the people, activity or graph pages)
SCREENS = [
    ("today", "/today", True),
    ("persons", "/persons", True),
    ("interactions", "/interactions", True),
    ("reminders", "/reminders", True),
    ("projects", "/projects", True),
    ("archives", "/archives", True),
    ("tags", "/tags", True),
    ("profile", "/profile", True),
    ("graph", "/graph", True),
]

# Dialogs: (name, path to open it from, script that opens it)
OPEN_BY_EVENT = "window.dispatchEvent(new Event('quillory:open-settings')); return true;"
PRESS_KEY = """
document.body.focus();
window.dispatchEvent(new KeyboardEvent('keydown', { key: arguments[0], bubbles: true }));
return true;
"""
CLICK_IN_DIALOG = """
const texts = arguments[0];
const dialogs = Array.from(document.querySelectorAll('[role="dialog"][aria-modal="true"]'));
const top = dialogs[dialogs.length - 1];
if (!top) return false;
const button = Array.from(top.querySelectorAll('button'))
  .find((b) => texts.some((text) => b.textContent.trim() === text) && !b.disabled);
if (!button) return false;
button.click();
return true;
"""
CLICK_TEXT = """
const texts = arguments[0];
const button = Array.from(document.querySelectorAll('main button'))
  .find((b) => texts.some((text) => b.textContent.trim() === text) && !b.disabled);
if (!button) return false;
button.click();
return true;
"""

# Styles that hold still while the checks read colours: no animation caught half way.
STILL = """
if (!document.getElementById('e2e-still')) {
  const style = document.createElement('style');
  style.id = 'e2e-still';
  style.textContent = '*, *::before, *::after { animation: none !important; transition: none !important; }';
  document.head.appendChild(style);
}
return true;
"""

RUN_AXE = """
const [selector, done] = [arguments[0], arguments[arguments.length - 1]];
const context = selector ? Array.from(document.querySelectorAll(selector)).pop() : document;
if (!context) { done({ error: 'nothing to check: ' + selector }); return; }
window.axe.run(context, { resultTypes: ['violations'] }).then(
  (results) => done({ violations: results.violations.map((v) => ({
    id: v.id, impact: v.impact, help: v.help,
    nodes: v.nodes.map((n) => ({ target: n.target.join(' '), html: n.html.slice(0, 160),
                                 summary: (n.failureSummary || '').slice(0, 240) })),
  })) }),
  (error) => done({ error: String(error) }));
"""

# Every <option> and button text on screen with Han characters, less the records' own texts
# (record text is rendered in elements marked translate="no").
HAN_CONTROLS = """
const scope = arguments[0] ? Array.from(document.querySelectorAll(arguments[0])).pop() : document;
if (!scope) return [];
const own = (element) => {
  const copy = element.cloneNode(true);
  copy.querySelectorAll('[translate="no"]').forEach((node) => node.remove());
  return copy.textContent.replace(/\\s+/g, ' ').trim();
};
const found = [];
for (const element of scope.querySelectorAll('option, button, [role="button"], [role="tab"], [role="option"], [role="menuitem"]')) {
  const text = own(element);
  const label = element.getAttribute('aria-label') || '';
  if (/[\\u3400-\\u9fff]/.test(text)) found.push(text);
  if (/[\\u3400-\\u9fff]/.test(label)) found.push('aria-label: ' + label);
}
return found;
"""


# The ring a focused select and text field show: its style, width, and its contrast against
# the colour of the surface the control sits on (the first opaque background up the tree).
FOCUS_RING = """
const field = document.querySelector(arguments[0]);
if (!field) return null;
field.focus();
const style = getComputedStyle(field);
const rgb = (text) => (text.match(/[0-9.]+/g) || []).map(Number);
const luminance = ([r, g, b]) => {
  const f = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
  return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
};
let ground = [255, 255, 255];
for (let el = field.parentElement; el; el = el.parentElement) {
  const c = rgb(getComputedStyle(el).backgroundColor);
  if (c.length >= 3 && (c.length < 4 || c[3] >= 0.99)) { ground = c; break; }
}
const ring = rgb(style.outlineColor);
const [hi, lo] = [luminance(ring), luminance(ground)].sort((a, b) => b - a);
return { style: style.outlineStyle, width: parseFloat(style.outlineWidth), contrast: (hi + 0.05) / (lo + 0.05) };
"""


def dumps(value):
    return json.dumps(value, ensure_ascii=False)


def go(h, path):
    h.driver.script("""
window.history.pushState(null, '', arguments[0]);
window.dispatchEvent(new PopStateEvent('popstate'));
return true;
""", path)


def seed(h):
    """One record of every kind, linked as a person would link them; the numeric ids."""
    def made(command, payload):
        return unwrap(h.invoke(command, {"payload": payload})) or {}

    organization = made("create_organization", {"name": ORGANIZATION, "industry": "出版"})
    tag = made("create_tag", {"name": TAG, "color": "#10b981"})
    a = made("create_person", {"name": PERSON_A, "title": "设计师", "organization_id": organization.get("id"),
                                "tag_ids": [tag.get("id")], "relationship_type": RELATION, "importance": 4})
    b = made("create_person", {"name": PERSON_B, "title": "编辑", "tag_ids": [tag.get("id")]})
    made("create_relationship", {"source_person_id": a.get("id"), "target_person_id": b.get("id"),
                                 "relation_type": RELATION, "strength": 3})
    now = h.driver.script("""
const d = new Date(Date.now() - 3600 * 1000);
const pad = (n) => String(n).padStart(2, '0');
const offset = -d.getTimezoneOffset();
const sign = offset >= 0 ? '+' : '-';
return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}T${pad(d.getHours())}:${pad(d.getMinutes())}:00${sign}${pad(Math.floor(Math.abs(offset) / 60))}:${pad(Math.abs(offset) % 60)}`;
""")
    interaction = made("create_interaction", {"title": INTERACTION, "interaction_type": "饭局", "occurred_at": now,
                                              "summary": "聊了近况", "mood": "开心",
                                              "person_ids": [a.get("id"), b.get("id")],
                                              "organization_ids": [organization.get("id")]})
    made("create_reminder", {"title": REMINDER, "reminder_type": "联系提醒", "due_at": now, "person_id": a.get("id")})
    project = made("create_project", {"name": PROJECT, "status": "active", "priority": 3,
                                      "people": [{"person_id": a.get("id"), "role": "负责人", "influence_level": 4}]})
    made("create_text_archive", {"person_id": a.get("id"), "title": ARCHIVE, "content_text": "姓名：林若\n城市：杭州"})
    ids = {"person": a.get("id"), "organization": organization.get("id"), "tag": tag.get("id"),
           "interaction": interaction.get("id"), "project": project.get("id")}
    h.check("a workspace with one record of every kind", all(isinstance(v, int) for v in ids.values()), dumps(ids))
    return ids


def start(h, language, theme):
    """Starts the page again in a language and theme, with the first-use aids out of the way."""
    if not h.start_page(language, theme):
        return False
    with open(AXE_PATH, encoding="utf-8") as f:
        source = f.read()
    h.driver.script(source + "\nreturn true;")
    h.driver.script(STILL)
    return bool(h.driver.script("return !!(window.axe && window.axe.run);"))


def settle_screen(h):
    """Waits for the page's heading and for what it reads to be drawn."""
    wait_for(h.driver, "return !!document.querySelector('main h1, main h2, [data-testid=\"graph-page\"]');", 15)
    time.sleep(1.5)


def report(h, where, answer):
    if not isinstance(answer, dict) or "violations" not in answer:
        h.check(f"{where}: axe runs", False, dumps(answer))
        return
    blocking = [v for v in answer["violations"] if v.get("impact") in ("critical", "serious")]
    for v in answer["violations"]:
        if v.get("impact") in ("critical", "serious"):
            continue
        targets = "; ".join(n["target"] for n in v["nodes"][:4])
        print(f"     note {where}: {v.get('impact')} {v['id']} ({len(v['nodes'])}): {targets}")
    detail = "\n".join(
        f"{v['impact']} {v['id']} ({len(v['nodes'])}): " + " | ".join(
            f"{n['target']} {n['html']} -- {n['summary']}" for n in v["nodes"][:6])
        for v in blocking)
    h.check(f"{where}: no critical or serious axe finding", not blocking, detail)


def without_records(text):
    """The text less the records' own texts and the initials that avatars show of names."""
    for record in sorted(RECORD_TEXTS, key=len, reverse=True):
        text = text.replace(record, "")
    for name in (PERSON_A, PERSON_B, ORGANIZATION, PROJECT):
        text = text.replace(name[0], "")
    return text


def check_han(h, where, scope=None):
    found = h.driver.script(HAN_CONTROLS, scope) or []
    left = sorted({text for text in found if HAN_RE.search(without_records(text))})
    h.check(f"{where}: no option or button reads Chinese in English", not left, dumps(left[:20]))


def close_dialogs(h):
    for _ in range(4):
        if not h.driver.script(f"return document.querySelectorAll('{DIALOG}').length > 0;"):
            return
        h.driver.script("""
document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
return true;
""")
        time.sleep(0.4)


def dialogs(ids):
    return [
        ("settings", "/today", OPEN_BY_EVENT, []),
        ("quick record", "/today", PRESS_KEY, ["i"]),
        ("new reminder", "/today", PRESS_KEY, ["r"]),
        ("new person", f"/persons?new=true", None, []),
        ("person detail", f"/persons?person={ids['person']}", None, []),
        ("relationship", f"/persons?person={ids['person']}", CLICK_IN_DIALOG, [["关系", "Relationship", "Relationships"]]),
        ("organizations", "/persons?manage=organizations", None, []),
        ("tags window", "/persons?manage=tags", None, []),
        ("new project", "/projects", CLICK_TEXT, [["新增项目", "新建项目", "New project", "Add project"]]),
    ]


def run_pass(h, ids, language, theme):
    label = f"{language}/{theme}"
    if not h.check(f"{label}: the page starts with axe injected", start(h, language, theme)):
        return
    for name, path, han in SCREENS:
        go(h, path)
        settle_screen(h)
        report(h, f"{label} {name}", h.driver.async_script(RUN_AXE, None, timeout=60))
        if language == "en" and han:
            check_han(h, f"{label} {name}")
        if theme == "dark" and name in ("today", "persons", "interactions"):
            h.screenshot(f"accessibility-{language}-{theme}-{name}.png")
    go(h, "/interactions")
    settle_screen(h)
    for selector in ("main select", "main input"):
        ring = h.driver.script(FOCUS_RING, selector)
        h.check(f"{label}: a focused {selector.split()[1]} shows a solid ring of 3:1",
                isinstance(ring, dict) and ring.get("style") == "solid" and ring.get("width", 0) >= 2
                and ring.get("contrast", 0) >= 3, dumps(ring))
    for name, path, opener, args in dialogs(ids):
        close_dialogs(h)
        # A page opened afresh: one that stays mounted answers a repeated address only once.
        go(h, "/graph" if path.startswith("/today") else "/today")
        time.sleep(0.3)
        go(h, path)
        settle_screen(h)
        count = f"return document.querySelectorAll('{DIALOG}').length"
        before = 0
        if opener is not None:
            if path.startswith("/persons?person="):
                wait_for(h.driver, count + " > 0;", 10)
                time.sleep(0.6)
            before = h.driver.script(count + ";") or 0
            wait_for(h.driver, opener, 10, *args)
        opened = wait_for(h.driver, count + " > arguments[0];", 10, before)
        if not h.check(f"{label} {name}: the dialog opens", bool(opened), ""):
            continue
        time.sleep(1.0)
        report(h, f"{label} {name} dialog", h.driver.async_script(RUN_AXE, DIALOG, timeout=60))
        if language == "en":
            check_han(h, f"{label} {name} dialog", DIALOG)
    close_dialogs(h)
    onboarding(h, label)


def onboarding(h, label):
    """The first-use tour, as a new user meets it."""
    h.driver.script("window.localStorage.removeItem('quillory:onboarding-completed'); window.location.reload(); return true;")
    time.sleep(0.5)
    if not wait_for(h.driver, "return !!document.querySelector('nav button[data-route]');", 30):
        h.check(f"{label} onboarding: the page starts", False, "")
        return
    with open(AXE_PATH, encoding="utf-8") as f:
        h.driver.script(f.read() + "\nreturn true;")
    h.driver.script(STILL)
    opened = wait_for(h.driver, f"return document.querySelectorAll('{DIALOG}').length > 0;", 10)
    if h.check(f"{label} onboarding: the tour opens", bool(opened), ""):
        time.sleep(0.8)
        report(h, f"{label} onboarding dialog", h.driver.async_script(RUN_AXE, DIALOG, timeout=60))
        if label.startswith("en/"):
            check_han(h, f"{label} onboarding dialog", DIALOG)
    h.driver.script("window.localStorage.setItem('quillory:onboarding-completed', 'true'); return true;")


def setup_screen(h, language, theme):
    """The screen a new user meets first, before any workspace exists."""
    label = f"{language}/{theme} setup screen"
    h.driver.script("""
window.localStorage.setItem('quillory-language', arguments[0]);
window.localStorage.setItem('quillory-theme', arguments[1]);
return true;
""", language, theme)
    h.driver.script("window.location.reload(); return true;")
    time.sleep(0.5)
    if not h.check(f"{label}: shown", bool(wait_for(h.driver, "return !!document.querySelector('h1');", 30)), ""):
        return
    worn = h.driver.script("return document.documentElement.getAttribute('data-theme');")
    h.check(f"{label}: wears the chosen theme from the start", worn == theme, repr(worn))
    with open(AXE_PATH, encoding="utf-8") as f:
        h.driver.script(f.read() + "\nreturn true;")
    h.driver.script(STILL)
    time.sleep(0.8)
    report(h, label, h.driver.async_script(RUN_AXE, None, timeout=60))


def run(h):
    if not h.check("accessibility: page loads with the bridge", h.wait_ready()):
        return
    if not h.check("axe-core is installed for the page (npm ci in apps/desktop/web)", os.path.exists(AXE_PATH), AXE_PATH):
        return
    for language in ("zh-CN", "en"):
        for theme in ("light", "dark"):
            setup_screen(h, language, theme)
    if not h.create_workspace("accessibility e2e"):
        return
    ids = seed(h)
    for language in ("zh-CN", "en"):
        for theme in ("light", "dark"):
            run_pass(h, ids, language, theme)
