"""Accessibility of every main screen and dialog, checked with axe-core inside the real window.

axe-core (a development dependency of the page) is injected through the driver into the page
after each start, and run with its default rules on the screens (today, persons, interactions,
reminders, projects, archives, tags, profile, graph), on the dialogs and detail panels (Settings,
the editors, the person, organization, tag and project details and their edit forms, the
management windows, the avatar chooser, the import, snooze and archive dialogs), on the first-use
tour and on the setup screen, in the light and the dark theme, in Chinese and in English. Every
part that scrolls is moved through a view at a time, since contrast is judged only for what is in
view. The workspace holds what a person's does: people with phones and accounts, one with a long
name, people not contacted for months (on Today's deck and rail), a tag in every colour the
window's colour chooser offers, relationships, old and new interactions, reminders due and
overdue, a project with members, organizations and tags, and an archive. A critical or serious
finding fails the run with its rule and the elements it names; moderate and minor ones are
printed.

In English the checks also find any <option> or button of the people, activity and graph
screens (and their dialogs) that reads Chinese, except the records' own texts (names, titles,
tags), which are the person's data and stay as written.

Each language and theme is a script of its own (accessibility_e2e.py, accessibility_dark_e2e.py,
accessibility_english_e2e.py, accessibility_english_dark_e2e.py), each in a program of its own:
together the four are by far the longest checks, and apart they run beside the other scripts
rather than on alone at the end.
"""

import json
import os
import re

from driver import go_to, reload_page, unwrap, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
AXE_PATH = os.path.join(HERE, "..", "web", "node_modules", "axe-core", "axe.min.js")

# A dialog on its way out is still drawn for a moment; the checks look at the ones that stay.
DIALOG = '[role="dialog"][aria-modal="true"]:not([data-phase="exiting"])'
HAN_RE = re.compile(r"[\u3400-\u9fff]")

# The records the checks run over, as a person's workspace holds them; their texts are the
# person's own and stay Chinese.
PERSON_A = "林若"
PERSON_B = "周远"
LONG_NAME = "欧阳·亚历山德拉·玛格丽特·冯·霍恩施泰因-西格马林根·Alexandra Margarethe"
STALE_NAMES = ["陈默", "许晴", "顾长风", "沈一白", "温知夏", "陆离", "苏暮雨", "江未眠"]
ORGANIZATION = "星火工作室"
TAG = "家人"
RELATION = "朋友"
INTERACTION = "午饭叙旧"
OLD_INTERACTION = "去年的电话"
REMINDER = "回电话"
OVERDUE_REMINDER = "寄回书稿"
PROJECT = "新书计划"
ARCHIVE = "见面笔记"

# The colours the colour chooser of the window offers for a tag (its palette of nine families
# of five shades), and the page's own grey for a new tag: a chip must read in every one of them.
TAG_COLOURS = [
    "#99c1f1", "#62a0ea", "#3584e4", "#1c71d8", "#1a5fb4",
    "#8ff0a4", "#57e389", "#33d17a", "#2ec27e", "#26a269",
    "#f9f06b", "#f8e45c", "#f6d32d", "#f5c211", "#e5a50a",
    "#ffbe6f", "#ffa348", "#ff7800", "#e66100", "#c64600",
    "#f66151", "#ed333b", "#e01b24", "#c01c28", "#a51d2d",
    "#dc8add", "#c061cb", "#9141ac", "#813d9c", "#613583",
    "#cdab8f", "#b5835a", "#986a44", "#865e3c", "#63452c",
    "#ffffff", "#f6f5f4", "#deddda", "#c0bfbc", "#9a9996",
    "#77767b", "#5e5c64", "#3d3846", "#241f31", "#000000",
    "#64748b",
]
COLOUR_FAMILIES = ["天蓝", "青绿", "明黄", "橙", "赤红", "紫", "棕", "浅灰", "深灰", "石板"]
TAG_NAMES = [f"{COLOUR_FAMILIES[i // 5]}{i % 5 + 1}" for i in range(len(TAG_COLOURS))]

RECORD_TEXTS = {PERSON_A, PERSON_B, LONG_NAME, *STALE_NAMES, ORGANIZATION, TAG, RELATION, INTERACTION,
                OLD_INTERACTION, REMINDER, OVERDUE_REMINDER, PROJECT, ARCHIVE, *TAG_NAMES,
                "设计师", "编辑", "聊了近况", "杭州", "出版", "同事", "负责人"}
INITIALS = {name[0] for name in (PERSON_A, PERSON_B, LONG_NAME, *STALE_NAMES, ORGANIZATION, PROJECT)}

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
const [texts, dialog] = arguments;
const dialogs = Array.from(document.querySelectorAll(dialog));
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

# Resolves once the page has not changed for a moment (its reads answered and drawn), or after
# a cap: the page is checked as it stands, not half drawn.
QUIET = """
const [quietMs, capMs, done] = [arguments[0], arguments[1], arguments[arguments.length - 1]];
const started = Date.now();
let timer = null;
const finish = () => { observer.disconnect(); clearTimeout(timer); done(Date.now() - started); };
const observer = new MutationObserver(() => {
  clearTimeout(timer);
  timer = Date.now() - started > capMs ? setTimeout(finish, 0) : setTimeout(finish, quietMs);
});
observer.observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
timer = setTimeout(finish, quietMs);
"""

# The titles of the dialogs shown, bottom to top.
DIALOG_TITLES = """
return Array.from(document.querySelectorAll(arguments[0])).map((dialog) => {
  const title = document.getElementById(dialog.getAttribute('aria-labelledby') || '');
  return title ? title.textContent.trim() : '';
});
"""

# axe-core with its default rules over a screen or a dialog. Colour contrast is judged only for
# what is in view, so every part that scrolls is then moved through, a view at a time, and
# checked for contrast at each stop; the findings are merged by rule and element.
RUN_AXE = """
const [selector, done] = [arguments[0], arguments[arguments.length - 1]];
const context = selector ? Array.from(document.querySelectorAll(selector)).pop() : document;
if (!context) { done({ error: 'nothing to check: ' + selector }); return; }
const found = new Map();
const take = (results) => {
  for (const v of results.violations) {
    const known = found.get(v.id) || { id: v.id, impact: v.impact, help: v.help, nodes: new Map() };
    for (const n of v.nodes) {
      known.nodes.set(n.target.join(' '), { target: n.target.join(' '), html: n.html.slice(0, 160),
                                            summary: (n.failureSummary || '').slice(0, 240) });
    }
    found.set(v.id, known);
  }
};
const scrollers = () => {
  const root = context === document ? document.body : context;
  return [root, ...root.querySelectorAll('*')].filter((el) => {
    const style = getComputedStyle(el);
    return /(auto|scroll)/.test(style.overflowY) && el.scrollHeight > el.clientHeight + 8;
  });
};
(async () => {
  take(await window.axe.run(context, { resultTypes: ['violations'] }));
  for (const scroller of scrollers()) {
    const step = Math.max(100, scroller.clientHeight - 40);
    for (let top = step, stops = 0; top < scroller.scrollHeight && stops < 15; top += step, stops += 1) {
      scroller.scrollTop = top;
      take(await window.axe.run(scroller, { runOnly: ['color-contrast'], resultTypes: ['violations'] }));
    }
    scroller.scrollTop = 0;
  }
  done({ violations: [...found.values()].map((v) => ({ ...v, nodes: [...v.nodes.values()] })) });
})().catch((error) => done({ error: String(error) }));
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


LOCAL_TIME = """
const d = new Date(Date.now() - arguments[0] * 3600 * 1000);
const pad = (n) => String(n).padStart(2, '0');
const offset = -d.getTimezoneOffset();
const sign = offset >= 0 ? '+' : '-';
return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}T${pad(d.getHours())}:${pad(d.getMinutes())}:00${sign}${pad(Math.floor(Math.abs(offset) / 60))}:${pad(Math.abs(offset) % 60)}`;
"""


def seed(h):
    """What a person's workspace holds: people with phones and accounts, one with a long name,
    people not contacted for months (the Today deck and its rail), a tag in every colour the
    colour chooser offers, relationships, interactions old and new, reminders due and overdue,
    a project with members, organizations and tags, and an archive. The numeric ids."""
    def made(command, payload):
        return unwrap(h.invoke(command, {"payload": payload})) or {}

    def hours_ago(hours):
        return h.driver.script(LOCAL_TIME, hours)

    organization = made("create_organization", {"name": ORGANIZATION, "industry": "出版", "region": "杭州"})
    tag = made("create_tag", {"name": TAG, "color": "#10b981"})
    tags = [made("create_tag", {"name": name, "color": colour}).get("id")
            for name, colour in zip(TAG_NAMES, TAG_COLOURS)]
    a = made("create_person", {"name": PERSON_A, "title": "设计师", "organization_id": organization.get("id"),
                                "tag_ids": [tag.get("id"), *tags[:6]], "relationship_type": RELATION, "importance": 4,
                                "phone": "138 0013 8000", "email": "linruo@example.com", "city": "杭州",
                                "is_starred": True,
                                "social_accounts": [{"platform": "wechat", "account": "linruo"},
                                                    {"platform": "telegram", "account": "@linruo"}]})
    b = made("create_person", {"name": PERSON_B, "title": "编辑", "tag_ids": [tag.get("id")], "phone": "+86 139 0000 0000",
                                "relationship_type": "同事"})
    long = made("create_person", {"name": LONG_NAME, "title": "编辑", "organization_id": organization.get("id"),
                                   "tag_ids": tags[6:10], "phone": "021-5555 0100", "importance": 5})
    # Never contacted: stale on the Today deck and in its rail; together they wear every colour.
    stale = [made("create_person", {"name": name, "phone": f"137 0000 00{index:02d}", "importance": 5 - index % 3,
                                    "tag_ids": tags[10 + index * 5:15 + index * 5]}).get("id")
             for index, name in enumerate(STALE_NAMES)]
    made("create_relationship", {"source_person_id": a.get("id"), "target_person_id": b.get("id"),
                                 "relation_type": RELATION, "strength": 3})
    made("create_relationship", {"source_person_id": a.get("id"), "target_person_id": long.get("id"),
                                 "relation_type": "同事", "strength": 5})
    made("create_relationship", {"source_person_id": long.get("id"), "target_person_id": stale[0],
                                 "relation_type": RELATION, "strength": 2})
    interaction = made("create_interaction", {"title": INTERACTION, "interaction_type": "饭局", "occurred_at": hours_ago(1),
                                              "summary": "聊了近况", "mood": "开心",
                                              "person_ids": [a.get("id"), b.get("id")],
                                              "organization_ids": [organization.get("id")]})
    # Last contact four months ago: stale, with a count of days on Today's rail.
    made("create_interaction", {"title": OLD_INTERACTION, "interaction_type": "电话", "occurred_at": hours_ago(24 * 120),
                                "person_ids": [stale[1]]})
    made("create_reminder", {"title": REMINDER, "reminder_type": "联系提醒", "due_at": hours_ago(-2), "person_id": a.get("id")})
    made("create_reminder", {"title": OVERDUE_REMINDER, "reminder_type": "联系提醒", "due_at": hours_ago(24 * 3),
                             "person_id": long.get("id")})
    project = made("create_project", {"name": PROJECT, "status": "active", "priority": 3, "category": "合作事项",
                                      "expected_close_at": hours_ago(-24 * 30), "tag_ids": [tag.get("id"), *tags],
                                      "people": [{"person_id": a.get("id"), "role": "负责人", "influence_level": 4},
                                                 {"person_id": long.get("id"), "role": "决策人", "influence_level": 5}],
                                      "organizations": [{"organization_id": organization.get("id"), "role": "合作方"}]})
    made("create_text_archive", {"person_id": a.get("id"), "title": ARCHIVE, "content_text": "姓名：林若\n城市：杭州"})
    ids = {"person": a.get("id"), "long": long.get("id"), "organization": organization.get("id"), "tag": tag.get("id"),
           "interaction": interaction.get("id"), "project": project.get("id")}
    h.check("a workspace as a person's holds it", all(isinstance(v, int) for v in ids.values())
            and all(isinstance(v, int) for v in tags + stale), dumps(ids))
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


def quiet(h, quiet_ms=400, cap_ms=5000):
    """Waits until the page has stopped changing."""
    h.driver.async_script(QUIET, quiet_ms, cap_ms, timeout=cap_ms // 1000 + 10)


def settle_screen(h):
    """Waits for the page's heading and for what it reads to be drawn."""
    wait_for(h.driver, "return !!document.querySelector('main h1, main h2, [data-testid=\"graph-page\"]');", 15)
    quiet(h)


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
    for initial in INITIALS:
        text = text.replace(initial, "")
    return text


def check_han(h, where, scope=None):
    found = h.driver.script(HAN_CONTROLS, scope) or []
    left = sorted({text for text in found if HAN_RE.search(without_records(text))})
    h.check(f"{where}: no option or button reads Chinese in English", not left, dumps(left[:20]))


def close_dialogs(h):
    for _ in range(4):
        shown = h.driver.script(f"return document.querySelectorAll('{DIALOG}').length;")
        if not shown:
            return
        h.driver.script("""
document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
return true;
""")
        # Escape closes the topmost dialog only: wait for that one, not for every dialog.
        wait_for(h.driver, f"return document.querySelectorAll('{DIALOG}').length < arguments[0];", 2, shown)


def dialogs(ids):
    """(name, the address to open it from, whether that address opens a dialog by itself, the
    script that opens it (or the one over the address's dialog), its arguments)."""
    edit = ["编辑", "Edit"]
    person = f"/persons?person={ids['person']}"
    project = f"/projects?project={ids['project']}"
    return [
        ("settings", "/today", False, OPEN_BY_EVENT, []),
        ("quick record", "/today", False, PRESS_KEY, ["i"]),
        ("new reminder", "/today", False, PRESS_KEY, ["r"]),
        ("new person", "/persons?new=true", True, None, []),
        ("avatar chooser", "/persons?new=true", True, CLICK_IN_DIALOG,
         [["点击选择内置头像或上传图片", "Click to choose a built-in avatar or upload an image"], DIALOG]),
        ("person detail", person, True, None, []),
        ("edit person", person, True, CLICK_IN_DIALOG, [edit, DIALOG]),
        ("relationship", person, True, CLICK_IN_DIALOG, [["关系", "Relationship", "Relationships"], DIALOG]),
        ("organization detail", f"/persons?organization={ids['organization']}", True, None, []),
        ("organizations", "/persons?manage=organizations", True, None, []),
        ("tags window", "/persons?manage=tags", True, None, []),
        ("contacts import", "/persons", False, CLICK_TEXT, [["导入通讯录", "Import contacts"]]),
        ("tag detail", f"/tags?tag={ids['tag']}", True, None, []),
        ("project detail", project, True, None, []),
        ("edit project", project, True, CLICK_IN_DIALOG, [edit, DIALOG]),
        ("new project", "/projects", False, CLICK_TEXT, [["新增项目", "新建项目", "New project", "Add project"]]),
        ("snooze", "/reminders", False, CLICK_TEXT, [["延期", "Postpone"]]),
        ("upload archive", "/archives", False, CLICK_TEXT, [["上传档案", "Upload archive"]]),
        ("markdown archive", "/archives", False, CLICK_TEXT, [["创建 Markdown", "Create Markdown"]]),
    ]


def open_dialog(h, path, by_address, opener, args):
    """Opens a dialog on a page opened afresh; true once a dialog not shown before is up."""
    close_dialogs(h)
    # A page that stays mounted answers a repeated address only once: another page first.
    go_to(h.driver, "/reminders" if path.startswith("/today") else "/today")
    wait_for(h.driver, "return !!document.querySelector('main h1');", 10)
    go_to(h.driver, path)
    settle_screen(h)
    if by_address and not wait_for(h.driver, f"return document.querySelectorAll('{DIALOG}').length > 0;", 10):
        return False
    if opener is None:
        return True
    if by_address:
        # The dialog the address opened may have come up after the screen settled.
        quiet(h, 300)
    before = h.driver.script(DIALOG_TITLES, DIALOG) or []
    wait_for(h.driver, opener, 10, *args)
    return bool(wait_for(h.driver, """
const titles = (() => {""" + DIALOG_TITLES + """})();
return titles.length > 0 && !arguments[1].includes(titles[titles.length - 1]);
""", 10, DIALOG, before))


def run_pass(h, ids, language, theme):
    label = f"{language}/{theme}"
    if not h.check(f"{label}: the page starts with axe injected", start(h, language, theme)):
        return
    for name, path, han in SCREENS:
        go_to(h.driver, path)
        settle_screen(h)
        report(h, f"{label} {name}", h.driver.async_script(RUN_AXE, None, timeout=60))
        if language == "en" and han:
            check_han(h, f"{label} {name}")
        if theme == "dark" and name in ("today", "persons", "interactions"):
            h.screenshot(f"accessibility-{language}-{theme}-{name}.png")
    go_to(h.driver, "/interactions")
    settle_screen(h)
    for selector in ("main select", "main input"):
        ring = h.driver.script(FOCUS_RING, selector)
        h.check(f"{label}: a focused {selector.split()[1]} shows a solid ring of 3:1",
                isinstance(ring, dict) and ring.get("style") == "solid" and ring.get("width", 0) >= 2
                and ring.get("contrast", 0) >= 3, dumps(ring))
    for name, path, by_address, opener, args in dialogs(ids):
        if not h.check(f"{label} {name}: the dialog opens", open_dialog(h, path, by_address, opener, args), ""):
            continue
        quiet(h)
        report(h, f"{label} {name} dialog", h.driver.async_script(RUN_AXE, DIALOG, timeout=60))
        if language == "en":
            check_han(h, f"{label} {name} dialog", DIALOG)
    close_dialogs(h)
    onboarding(h, label)


def onboarding(h, label):
    """The first-use tour, as a new user meets it."""
    h.driver.script("window.localStorage.removeItem('quillory:onboarding-completed'); return true;")
    if not reload_page(h.driver, "return !!document.querySelector('nav button[data-route]');"):
        h.check(f"{label} onboarding: the page starts", False, "")
        return
    with open(AXE_PATH, encoding="utf-8") as f:
        h.driver.script(f.read() + "\nreturn true;")
    h.driver.script(STILL)
    opened = wait_for(h.driver, f"return document.querySelectorAll('{DIALOG}').length > 0;", 10)
    if h.check(f"{label} onboarding: the tour opens", bool(opened), ""):
        quiet(h)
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
    if not h.check(f"{label}: shown", bool(reload_page(h.driver, "return !!document.querySelector('h1');")), ""):
        return
    worn = h.driver.script("return document.documentElement.getAttribute('data-theme');")
    h.check(f"{label}: wears the chosen theme from the start", worn == theme, repr(worn))
    with open(AXE_PATH, encoding="utf-8") as f:
        h.driver.script(f.read() + "\nreturn true;")
    h.driver.script(STILL)
    quiet(h)
    report(h, label, h.driver.async_script(RUN_AXE, None, timeout=60))


def run_part(h, language, theme):
    """Every check above in one language and one theme: the setup screen, then the screens,
    dialogs and tour of a workspace as a person's holds it."""
    if not h.check(f"accessibility ({language}/{theme}): page loads with the bridge", h.wait_ready()):
        return
    if not h.check("axe-core is installed for the page (npm ci in apps/desktop/web)", os.path.exists(AXE_PATH), AXE_PATH):
        return
    setup_screen(h, language, theme)
    if not h.create_workspace("accessibility e2e"):
        return
    ids = seed(h)
    run_pass(h, ids, language, theme)
