"""The projects and archives screens as a person uses them: a project made through the editor
with a member, opened in its drawer; a small text file uploaded as an archive and opened in its
preview, which reads the file through the attachment route; with screenshots."""

import json
import re
import time

from driver import click_button, go_to, reload_page, unwrap, wait_for

RUN_SECONDS = 80

HAN = re.compile(r"[\u3400-\u9fff]")
VISIBLE_TEXT = "return document.body ? document.body.innerText : '';"
DIALOG = '[role="dialog"][aria-modal="true"]'
PERSON = "周明远"
PROJECT = "B 轮融资"
FILE_NAME = "会面纪要.txt"
FILE_TEXT = "第一次会面：<b>不是标记</b>\n下周再约。\n"

# Types into a field the way React hears it: the native value setter, then an input event.
TYPE_INTO = """
const [selector, text, scopeSelector] = arguments;
const scopes = scopeSelector ? Array.from(document.querySelectorAll(scopeSelector)) : [document];
const scope = scopes[scopes.length - 1];
if (!scope) return false;
const field = scope.querySelector(selector);
if (!field) return false;
const proto = field.tagName === 'TEXTAREA' ? HTMLTextAreaElement.prototype
  : field.tagName === 'SELECT' ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
Object.getOwnPropertyDescriptor(proto, 'value').set.call(field, text);
field.dispatchEvent(new Event(field.tagName === 'SELECT' ? 'change' : 'input', { bubbles: true }));
return true;
"""

# Hands the file input a file made in the page, as choosing it in the file chooser would.
CHOOSE_FILE = """
const [scopeSelector, name, text] = arguments;
const scopes = Array.from(document.querySelectorAll(scopeSelector));
const scope = scopes[scopes.length - 1];
const input = scope && scope.querySelector('input[type="file"]');
if (!input) return false;
const transfer = new DataTransfer();
transfer.items.add(new File([text], name, { type: 'text/plain' }));
input.files = transfer.files;
input.dispatchEvent(new Event('change', { bubbles: true }));
return input.files.length === 1;
"""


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


def start_in_chinese(h):
    return h.start_page("zh-CN")


def project_checks(h, person_id):
    go_to(h.driver, "/projects")
    h.check("the projects page opens empty", page_shows(h, "还没有项目 / 机会", 15), h.driver.script(VISIBLE_TEXT))
    click_button(h.driver, "新增项目", 10)
    wait_for(h.driver, "return !!document.querySelector('[data-phase=\"visible\"] [data-testid=\"project-editor\"]');", 10)
    typed = type_into(h, 'input[placeholder="例如：A 轮融资机会"]', f"  {PROJECT} ", DIALOG)
    kept_at_once = h.driver.script("return document.querySelector('input[placeholder=\"例如：A 轮融资机会\"]').value;")
    searched = type_into(h, 'input[placeholder="搜索人物姓名、职位或组织"]', "周", DIALOG)
    picked = bool(wait_for(h.driver, """
const [scopeSelector, name] = arguments;
const scopes = Array.from(document.querySelectorAll(scopeSelector));
const scope = scopes[scopes.length - 1];
const row = scope && Array.from(scope.querySelectorAll('button')).find((b) => b.textContent.includes(name) && !b.textContent.includes('移除'));
if (!row) return false;
row.click();
return true;
""", 15, DIALOG, PERSON))
    role_box = page_shows(h, "人物角色", 10)
    role_set = type_into(h, 'select[aria-label="人物角色"]', "决策人", DIALOG)
    kept = h.driver.script("return document.querySelector('input[placeholder=\"例如：A 轮融资机会\"]').value;")
    h.screenshot("project-editor-zh.png")
    saved = click_in(h, DIALOG, "保存项目")
    card = wait_for(h.driver, """
const card = Array.from(document.querySelectorAll('[data-testid="project-card"]')).find((c) => c.textContent.includes(arguments[0]));
return card ? card.textContent : null;
""", 15, PROJECT)
    h.check("a project made through the editor with a member shows as a card",
            typed and searched and picked and role_box and role_set and saved and bool(card) and "1 人" in (card or ""),
            repr((typed, kept_at_once, kept, searched, picked, role_box, role_set, saved, card)))

    listed = (h.value("list_projects", {"query": {"q": "融资"}}) or {}).get("items") or []
    project = listed[0] if listed else {}
    profile = h.value("get_project_profile", {"id": project.get("id", 0)}) or {}
    members = profile.get("people") or []
    h.check("the stored project has the trimmed name, the defaults and the member with the chosen role",
            project.get("name") == PROJECT and project.get("status") == "lead" and project.get("priority") == 3
            and project.get("category") == "销售机会" and len(members) == 1
            and members[0].get("person", {}).get("id") == person_id and members[0].get("role") == "决策人"
            and members[0].get("influence_level") == 3,
            json.dumps(profile, ensure_ascii=False))

    h.driver.script("""
const card = Array.from(document.querySelectorAll('[data-testid="project-card"]')).find((c) => c.textContent.includes(arguments[0]));
card.click();
return true;
""", PROJECT)
    drawer = wait_for(h.driver, """
const drawer = document.querySelector('[data-testid="project-drawer"]');
return drawer ? drawer.innerText : null;
""", 15)
    h.check("the card opens the drawer with the member under the chosen role",
            bool(drawer) and PERSON in drawer and "决策人" in drawer and "相关人物" in drawer, repr(drawer))
    graph = wait_for(h.driver, """
const svg = document.querySelector('[data-testid="project-mini-graph"]');
return svg ? svg.querySelectorAll('circle').length : 0;
""", 15)
    h.check("the drawer draws the project and its member in the sketch", graph == 2, repr(graph))
    time.sleep(0.4)
    h.screenshot("project-drawer-zh.png")
    h.driver.script("document.querySelector('[aria-label=\"关闭抽屉背景\"]').click(); return true;")
    wait_for(h.driver, "return !document.querySelector('[data-testid=\"project-drawer\"]');", 10)
    h.screenshot("projects-page-zh.png")


def archive_checks(h, person_id):
    go_to(h.driver, "/archives")
    h.check("the archives page opens", page_shows(h, "选择一个档案查看详情。", 15), h.driver.script(VISIBLE_TEXT))
    click_button(h.driver, "上传档案", 10)
    wait_for(h.driver, "return !!document.querySelector('[data-phase=\"visible\"] input[type=\"file\"]');", 10)
    chose_person = type_into(h, "select", str(person_id), DIALOG)
    chose_file = bool(wait_for(h.driver, CHOOSE_FILE, 10, DIALOG, FILE_NAME, FILE_TEXT))
    uploaded = click_in(h, DIALOG, "上传")
    size = len(FILE_TEXT.encode("utf-8"))
    card = wait_for(h.driver, """
const card = Array.from(document.querySelectorAll('[data-testid="archive-card"]')).find((c) => c.textContent.includes(arguments[0]));
return card ? card.textContent : null;
""", 20, FILE_NAME)
    h.check("a small text file uploads as an archive of the person and shows its size",
            chose_person and chose_file and uploaded and bool(card) and f"{PERSON} · {FILE_NAME} · {size} B" in (card or ""),
            repr(card))

    listed = (h.value("list_archives", {"query": {"person_id": person_id}}) or {}).get("items") or []
    archive = listed[0] if listed else {}
    h.check("the stored archive is a file archive with the file's name, type and size",
            archive.get("archive_type") == "file" and archive.get("file_name") == FILE_NAME
            and archive.get("mime_type") == "text/plain" and archive.get("size_bytes") == size
            and str(archive.get("stored_path", "")).startswith("attachments/"),
            json.dumps(archive, ensure_ascii=False))

    opened = h.driver.script("""
const card = Array.from(document.querySelectorAll('[data-testid="archive-card"]')).find((c) => c.textContent.includes(arguments[0]));
const button = card && Array.from(card.querySelectorAll('button')).find((b) => b.textContent.trim() === '打开');
if (!button) return false;
button.click();
return true;
""", FILE_NAME)
    frame = wait_for(h.driver, """
const box = document.querySelector('[data-testid="archive-opened"]');
const frame = box && box.querySelector('iframe');
return frame ? frame.getAttribute('src') : null;
""", 15)
    h.check("opening the archive frames its file at the attachment route",
            bool(opened) and frame == "/" + str(archive.get("stored_path")), repr(frame))
    served = h.driver.async_script("""
const done = arguments[arguments.length - 1];
fetch(arguments[0]).then(async (r) => done({ status: r.status, type: r.headers.get('content-type'), text: await r.text() }))
  .catch((e) => done({ error: String(e) }));
""", frame or "/attachments/none", timeout=20)
    h.check("the attachment route answers the file's bytes as plain text",
            isinstance(served, dict) and served.get("status") == 200 and served.get("text") == FILE_TEXT
            and str(served.get("type", "")).startswith("text/plain"),
            json.dumps(served, ensure_ascii=False))
    markup = h.driver.script("""
const box = document.querySelector('[data-testid="archive-opened"]');
return box ? box.querySelectorAll('b, script, img').length : -1;
""")
    h.check("the preview puts none of the file's text into the page as markup", markup == 0, repr(markup))
    notice = h.driver.script("return document.querySelector('[data-testid=\"archive-opened\"]').innerText;")
    h.check("a text file shown in place carries no notice that it cannot be shown",
            "该格式暂不支持应用内预览。" not in (notice or ""), repr(notice))
    time.sleep(1.0)
    h.screenshot("archive-preview-zh.png")
    h.driver.script("const b = Array.from(document.querySelectorAll('[aria-label=\"关闭\"]')).pop(); b && b.click(); return true;")
    wait_for(h.driver, "return !document.querySelector('[data-testid=\"archive-opened\"]');", 10)
    h.driver.script("""
const card = Array.from(document.querySelectorAll('[data-testid="archive-card"]')).find((c) => c.textContent.includes(arguments[0]));
card && card.click();
return true;
""", FILE_NAME)
    page_shows(h, "该档案为二进制文件，可点击打开查看或下载。", 10)
    h.screenshot("archives-page-zh.png")


def person_panel_checks(h):
    go_to(h.driver, "/projects")
    wait_for(h.driver, """
const card = Array.from(document.querySelectorAll('[data-testid="project-card"]')).find((c) => c.textContent.includes(arguments[0]));
if (!card) return false;
card.click();
return true;
""", 15, PROJECT)
    opened = click_in(h, '[data-testid="project-drawer"]', "打开人物档案", 15)
    panel = wait_for(h.driver, """
const panel = document.querySelector('[data-testid="person-archive-panel"]');
return panel && panel.innerText.includes(arguments[0]) && document.querySelector('[data-testid="archive-preview-text"], [data-testid="person-archive-panel"] p') ? panel.innerText : null;
""", 15, FILE_NAME)
    h.check("the member's profile, opened from the drawer, lists the uploaded archive in its panel",
            opened and bool(panel) and "人物资料" in (panel or ""), repr(panel))
    time.sleep(0.5)
    h.driver.script("""
const panel = document.querySelector('[data-testid="person-archive-panel"]');
panel && panel.scrollIntoView();
return true;
""")
    h.screenshot("person-archive-panel-zh.png")


def english_checks(h):
    h.driver.script("window.localStorage.setItem('quillory-language', 'en'); return true;")
    reload_page(h.driver, "return !!document.querySelector('nav button[data-route]');")
    go_to(h.driver, "/projects")
    shown = page_shows(h, "Total projects", 15)
    text = (h.driver.script(VISIBLE_TEXT) or "").replace(PROJECT, "")
    h.check("the projects page reads in English", shown and not HAN.search(text),
            ", ".join(sorted(set(HAN.findall(text)))))
    h.screenshot("projects-page-en.png")


def run(h):
    if not h.check("projects and archives: page loads with the bridge", h.wait_ready()):
        return
    root = h.create_workspace("projects screens e2e")
    if not root or not h.check("the page starts in Chinese", start_in_chinese(h)):
        return
    person = unwrap(h.invoke("create_person", {"payload": {"name": PERSON}}))
    if not h.check("a person to work with is made", isinstance(person, dict), repr(person)):
        return
    project_checks(h, person.get("id"))
    archive_checks(h, person.get("id"))
    person_panel_checks(h)
    english_checks(h)
