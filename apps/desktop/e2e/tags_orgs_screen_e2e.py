"""The tags page, the organization and tag panels, the relationship dialog, the contacts import
and the person card as a person uses them: a tag made, edited and cleared through the page, an
organization made through the people page and edited through its panel, a relationship between
two people, the address book's refusal on this platform, the card's QR code and its download, in
Chinese and in English, with screenshots."""

import glob
import json
import os
import re
import time

from driver import click_button, go_to, reload_page, unwrap, wait_for

RUN_SECONDS = 100

HAN = re.compile(r"[\u3400-\u9fff]")
VISIBLE_TEXT = "return document.body ? document.body.innerText : '';"

# Types into a field the way React hears it: the native value setter, then an input event.
TYPE_INTO = """
const [selector, text, scopeSelector] = arguments;
const scope = scopeSelector ? document.querySelector(scopeSelector) : document;
if (!scope) return false;
const field = scope.querySelector(selector);
if (!field) return false;
const proto = field.tagName === 'TEXTAREA' ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
Object.getOwnPropertyDescriptor(proto, 'value').set.call(field, text);
field.dispatchEvent(new Event('input', { bubbles: true }));
return true;
"""

DIALOG = '[role="dialog"][aria-modal="true"]'


def type_into(h, selector, text, scope=None):
    return bool(wait_for(h.driver, TYPE_INTO, 10, selector, text, scope))


def click_in(h, scope, text, seconds=10):
    """Clicks the first enabled button inside `scope` whose text is `text`."""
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


def click_exact(h, text, seconds=10):
    """Clicks the last enabled button on the page whose whole text is `text` (the topmost)."""
    return bool(wait_for(h.driver, """
const buttons = Array.from(document.querySelectorAll('button')).filter((b) => b.textContent.trim() === arguments[0] && !b.disabled);
const button = buttons[buttons.length - 1];
if (!button) return false;
button.click();
return true;
""", seconds, text))


def page_shows(h, text, seconds=10):
    return bool(wait_for(h.driver, "return document.body.innerText.includes(arguments[0]);", seconds, text))


def start_in_chinese(h):
    return h.start_page("zh-CN")


def tag_checks(h):
    go_to(h.driver, "/tags")
    h.check("the tags page opens with its heading and empty text",
            page_shows(h, "标签管理") and page_shows(h, "暂无标签。"), h.driver.script(VISIBLE_TEXT))
    # On a busy machine the page can still be settling when the form opens; a first attempt
    # that left nothing stored is described (with a screenshot) and made once more.
    card, typed, saved = None, False, False
    for attempt in (1, 2):
        click_button(h.driver, "新建标签", 10)
        typed = type_into(h, 'input[placeholder="标签名称"]', "  大学同学 ", DIALOG) and \
            type_into(h, 'textarea[placeholder="描述"]', "本科同班", DIALOG) and \
            bool(wait_for(h.driver, """
const dialog = document.querySelector(arguments[0]);
const name = dialog && dialog.querySelector('input[placeholder="标签名称"]');
const notes = dialog && dialog.querySelector('textarea[placeholder="描述"]');
return !!name && name.value === '  大学同学 ' && !!notes && notes.value === '本科同班';
""", 10, DIALOG))
        saved = click_in(h, DIALOG, "保存")
        card = wait_for(h.driver, """
const card = Array.from(document.querySelectorAll('[data-testid="tag-card"]')).find((c) => c.textContent.includes('大学同学'));
return card ? card.textContent : null;
""", 15)
        stored = ((h.value("list_tags", {"query": {"q": "大学"}}) or {}).get("items") or [])
        if card or stored or attempt == 2:
            break
        print(f"     first attempt at a tag left nothing stored (typed={typed}, saved={saved}); "
              f"the page showed: {h.driver.script(VISIBLE_TEXT)!r}")
        h.screenshot("tag-create-first-attempt.png")
        click_in(h, DIALOG, "取消", 2)
    h.check("a tag made through the page shows as a card", typed and saved and bool(card), repr(card))
    listed = h.value("list_tags", {"query": {"q": "大学"}}) or {}
    items = listed.get("items") or []
    tag = items[0] if items else {}
    h.check("the stored tag has the trimmed name, the default colour and the description",
            tag.get("name") == "大学同学" and tag.get("color") == "#64748b" and tag.get("description") == "本科同班",
            json.dumps(listed, ensure_ascii=False))

    # Clearing the description really clears it.
    click_in(h, '[data-testid="tag-card"]', "编辑")
    type_into(h, 'textarea[placeholder="描述"]', "", DIALOG)
    click_in(h, DIALOG, "保存")
    cleared = wait_for(h.driver, """
const card = Array.from(document.querySelectorAll('[data-testid="tag-card"]')).find((c) => c.textContent.includes('大学同学'));
return card && card.textContent.includes('暂无描述。');
""", 15)
    after = (h.value("list_tags", {"query": {"q": "大学"}}) or {}).get("items") or [{}]
    h.check("an emptied description is gone from the stored tag", bool(cleared) and after[0].get("description") is None,
            json.dumps(after, ensure_ascii=False))
    return tag.get("id")


def tag_detail_checks(h, tag_id, screenshot=True):
    opened = h.driver.script("""
const card = Array.from(document.querySelectorAll('[data-testid="tag-card"]')).find((c) => c.textContent.includes('大学同学'));
if (!card) return false;
card.querySelector('button').click();
return true;
""")
    header = wait_for(h.driver, """
const header = document.querySelector('[data-testid="tag-header"]');
return header ? header.textContent : null;
""", 15)
    h.check("clicking a card opens the tag's detail", bool(opened) and bool(header) and "大学同学" in (header or ""),
            repr(header))
    h.check("the tag detail lists the person who carries the tag",
            page_shows(h, "林小雨") and page_shows(h, "关联人物"), h.driver.script(VISIBLE_TEXT))
    if screenshot:
        h.screenshot("tag-detail-zh.png")


def open_person_from_tag(h, name):
    """From the open tag detail, the person's detail dialog; True once it shows."""
    opened = h.driver.script("""
const row = Array.from(document.querySelectorAll('li')).find((li) => li.textContent.includes(arguments[0])
  && Array.from(li.querySelectorAll('button')).some((b) => b.textContent.trim() === '打开人物档案'));
if (!row) return false;
Array.from(row.querySelectorAll('button')).find((b) => b.textContent.trim() === '打开人物档案').click();
return true;
""", name)
    shown = wait_for(h.driver, """
return Array.from(document.querySelectorAll('button')).some((b) => b.textContent.trim() === '名片');
""", 15)
    return bool(opened) and bool(shown)


def relationship_checks(h, source_id, target_id):
    click_exact(h, "关系")
    dialog = wait_for(h.driver, "return !!document.querySelector('[data-testid=\"relationship-dialog\"]');", 10)
    described = page_shows(h, "从 林小雨 建立关系")
    picked = wait_for(h.driver, """
const dialog = document.querySelector('[data-testid="relationship-dialog"]');
if (!dialog) return false;
const row = Array.from(dialog.querySelectorAll('button')).find((b) => b.textContent.includes('陈一'));
if (!row) return false;
row.click();
return true;
""", 15)
    h.driver.script("""
const dialog = document.querySelector('[data-testid="relationship-dialog"]');
const five = Array.from(dialog.querySelectorAll('button')).find((b) => b.textContent.trim() === '4');
five.click();
return true;
""")
    type_into(h, 'textarea[placeholder="关系背景、来源或维护建议"]', " 大学室友 ", '[data-testid="relationship-dialog"]')
    h.screenshot("relationship-dialog-zh.png")
    click_in(h, DIALOG, "添加关系")
    toast = page_shows(h, "已添加关系", 15)
    rows = h.value("list_relationships", {"personId": source_id}) or []
    if isinstance(rows, dict):
        rows = rows.get("items") or []
    made = [r for r in rows if r.get("source_person_id") == source_id and r.get("target_person_id") == target_id]
    h.check("a relationship between two people is made through the dialog",
            bool(dialog) and described and bool(picked) and toast and len(made) == 1
            and made[0].get("strength") == 4 and made[0].get("relation_type") == "认识"
            and made[0].get("notes") == "大学室友" and made[0].get("direction") == "undirected",
            json.dumps(rows, ensure_ascii=False))


def card_checks(h, home):
    click_exact(h, "名片")
    card = wait_for(h.driver, "return !!document.querySelector('[data-testid=\"person-card\"]');", 10)
    click_in(h, '[data-testid="person-card"]', "二维码")
    image = wait_for(h.driver, """
const img = document.querySelector('[data-testid="public-card"] img');
return img && img.complete && img.naturalWidth > 0 ? img.getAttribute('alt') : null;
""", 20)
    h.check("the person card's QR button shows the public card's QR code",
            bool(card) and image == "林小雨的公开名片二维码", repr(image))
    h.screenshot("public-card-zh.png")
    click_in(h, '[data-testid="public-card"]', "下载")
    # No user-dirs file in the test HOME, so the download folder is ~/Downloads.
    target = os.path.join(home, "Downloads", "林小雨_quillory_qr.svg")
    deadline = time.time() + 15
    while time.time() < deadline and not os.path.exists(target):
        time.sleep(0.3)
    written = ""
    if os.path.exists(target):
        with open(target, encoding="utf-8", errors="replace") as f:
            written = f.read(4096)
    h.check("the QR download is written to the download folder under the card's name",
            "<svg" in written,
            repr(glob.glob(os.path.join(home, "**", "*quillory_qr*"), recursive=True)))
    h.driver.script("""
for (const dialog of Array.from(document.querySelectorAll('[role="dialog"]')).reverse()) {
  const close = dialog.querySelector('button[aria-label="关闭"]');
  if (close) { close.click(); break; }
}
return true;
""")
    time.sleep(0.4)
    click_in(h, '[data-testid="person-card-overlay"]', "关闭")
    wait_for(h.driver, "return !document.querySelector('[data-testid=\"person-card-overlay\"]');", 10)


def organization_checks(h, root, organization_id):
    """From the person's detail, the organization's panel, and an edit through its editor."""
    clicked = wait_for(h.driver, """
const button = Array.from(document.querySelectorAll('[role="dialog"] button')).find((b) => b.textContent.trim() === '羽笺工作室');
if (!button) return false;
button.click();
return true;
""", 10)
    header = wait_for(h.driver, """
const header = document.querySelector('[data-testid="organization-header"]');
return header ? header.textContent : null;
""", 15)
    h.check("the person's organization opens its panel",
            bool(clicked) and bool(header) and "羽笺工作室" in header and "行业未填写" in header, repr(header))
    click_in(h, '[data-testid="organization-header"]', "编辑")
    wait_for(h.driver, "return Array.from(document.querySelectorAll('h2')).some((t) => t.textContent === '编辑组织');", 10)
    fields = h.driver.script("""
const dialogs = Array.from(document.querySelectorAll('[role="dialog"][aria-modal="true"]'));
const dialog = dialogs.find((d) => { const t = d.querySelector('h2'); return t && t.textContent === '编辑组织'; });
return dialog ? dialog.querySelectorAll('input').length : 0;
""")
    h.driver.script("""
const dialog = Array.from(document.querySelectorAll('[role="dialog"][aria-modal="true"]')).find((d) => { const t = d.querySelector('h2'); return t && t.textContent === '编辑组织'; });
const inputs = dialog.querySelectorAll('input');
const set = (field, text) => {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, text);
  field.dispatchEvent(new Event('input', { bubbles: true }));
};
set(inputs[2], '软件');
set(inputs[5], 'example.org');
return true;
""")
    click_in(h, DIALOG, "保存")
    toast = page_shows(h, "组织已更新。", 15)
    shown = wait_for(h.driver, """
const header = document.querySelector('[data-testid="organization-header"]');
return header && header.textContent.includes('软件') && header.textContent.includes('example.org');
""", 15)
    profile = h.value("get_organization_profile", {"id": organization_id}) or {}
    org = profile.get("organization") or {}
    h.check("the organization edited through its panel is stored, untouched fields left empty",
            fields == 6 and toast and bool(shown) and org.get("industry") == "软件"
            and org.get("website") == "example.org" and org.get("type") is None,
            json.dumps(profile, ensure_ascii=False))
    h.screenshot("organization-detail-zh.png")


def organization_create_checks(h):
    """An organization made through the people page's management dialog."""
    go_to(h.driver, "/persons?manage=organizations")
    typed = type_into(h, 'input[placeholder="新建组织"]', " 羽笺工作室 ", DIALOG)
    clicked = click_in(h, DIALOG, "创建组织")
    listed = page_shows(h, "羽笺工作室", 15)
    page = h.value("list_organizations", {"query": {"q": "羽笺"}}) or {}
    items = page.get("items") or []
    h.check("an organization made through the people page is stored with its trimmed name",
            typed and clicked and listed and len(items) == 1 and items[0].get("name") == "羽笺工作室",
            json.dumps(page, ensure_ascii=False))
    click_in(h, DIALOG, "") or h.driver.script(
        "const b = document.querySelector('[role=\"dialog\"] button[aria-label=\"关闭\"]'); if (b) b.click(); return true;")
    wait_for(h.driver, "return !document.querySelector('[role=\"dialog\"]');", 10)
    return items[0] if items else {}


def contacts_import_checks(h):
    """On this platform the address book cannot be read: the dialog says so in its alert box."""
    go_to(h.driver, "/persons")
    click_exact(h, "导入通讯录")
    opened = wait_for(h.driver, "return !!document.querySelector('[data-testid=\"contacts-import\"]');", 10)
    click_in(h, '[data-testid="contacts-import"]', "读取")
    alert = wait_for(h.driver, """
const box = document.querySelector('[data-testid="contacts-import"] [role="alert"]');
return box ? box.textContent : null;
""", 15)
    text = h.driver.script("return document.querySelector('[data-testid=\"contacts-import\"]').innerText;") or ""
    h.check("reading the address book shows this platform's refusal, not a request for access",
            bool(opened) and alert == "当前系统暂不支持直接读取通讯录，请使用 vCard 文件导入。"
            and "无法读取系统通讯录" not in text and "macOS" not in text
            and "读取系统通讯录后显示候选人物。" in text, repr(alert) + " " + text[:400])
    h.screenshot("contacts-import-zh.png")
    click_in(h, DIALOG, "取消")
    wait_for(h.driver, "return !document.querySelector('[data-testid=\"contacts-import\"]');", 10)


def close_drawers(h):
    """Closes every open drawer and dialog, topmost first."""
    for _ in range(4):
        if not h.driver.script("""
const dialogs = Array.from(document.querySelectorAll('[role="dialog"]'));
const top = dialogs[dialogs.length - 1];
if (!top) return false;
const close = top.querySelector('button[aria-label="关闭"]');
if (close) close.click();
return true;
"""):
            return
        time.sleep(0.5)


def english_checks(h):
    h.driver.script("window.localStorage.setItem('quillory-language', 'en'); return true;")
    reload_page(h.driver, "return !!document.querySelector('nav button[data-route]');")
    go_to(h.driver, "/tags")
    shown = page_shows(h, "New tag", 15)
    text = h.driver.script(VISIBLE_TEXT) or ""
    h.check("the tags page reads in English", shown and not HAN.search(text.replace("大学同学", "")),
            ", ".join(sorted(set(HAN.findall(text.replace("大学同学", ""))))))
    h.screenshot("tags-page-en.png")
    h.driver.script("""
const card = document.querySelector('[data-testid="tag-card"]');
if (card) card.querySelector('button').click();
return true;
""")
    # The detail is read once its linked people are listed: the tag's person, by name. A list
    # that never comes fails the check; what the panel showed then is only its detail.
    panel = wait_for(h.driver, """
const dialogs = Array.from(document.querySelectorAll('[role="dialog"]'));
const top = dialogs[dialogs.length - 1];
if (!top || !top.querySelector('[data-testid="tag-header"]')) return '';
const text = top.innerText;
return text.includes('Linked people') && text.includes(arguments[0]) ? text : '';
""", 15, "林小雨") or ""
    seen = panel or h.driver.script("""
const dialogs = Array.from(document.querySelectorAll('[role="dialog"]'));
return dialogs.length ? dialogs[dialogs.length - 1].innerText : '';
""") or ""
    # Names the user typed, and the avatar's initial, stay as written.
    names = ("大学同学", "林小雨", "羽笺工作室", "陈一", "设计师", "林")
    rest = seen
    for name in names:
        rest = rest.replace(name, "")
    h.check("the tag detail lists its person and reads in English", bool(panel) and not HAN.search(rest),
            ", ".join(sorted(set(HAN.findall(rest)))) + " | " + seen[:300])
    h.screenshot("tag-detail-en.png")
    close_drawers(h)


def run(h):
    if not h.check("tags and organizations: page loads with the bridge", h.wait_ready()):
        return
    root = h.create_workspace("tags e2e")
    if not root or not h.check("the page starts in Chinese", start_in_chinese(h)):
        return
    tag_id = tag_checks(h)
    if tag_id is None:
        return
    organization = organization_create_checks(h)
    person = unwrap(h.invoke("create_person", {"payload": {
        "name": "林小雨", "tag_ids": [tag_id], "phone": "13800000000", "title": "设计师",
        "organization_id": organization.get("id")}})) or {}
    other = unwrap(h.invoke("create_person", {"payload": {"name": "陈一"}})) or {}
    h.check("two people, one in the organization and carrying the tag, are made",
            bool(person.get("id")) and bool(other.get("id")) and bool(organization.get("id")),
            json.dumps([person, other, organization], ensure_ascii=False))
    contacts_import_checks(h)
    go_to(h.driver, "/tags")
    page_shows(h, "大学同学", 15)
    h.screenshot("tags-page-zh.png")
    tag_detail_checks(h, tag_id)
    if h.check("the tag detail opens the person's detail dialog", open_person_from_tag(h, "林小雨")):
        relationship_checks(h, person.get("id"), other.get("id"))
        organization_checks(h, root, organization.get("id"))
    close_drawers(h)
    english_checks(h)
    # The card last: the QR picture is the heaviest thing the window draws here.
    if start_in_chinese(h):
        go_to(h.driver, "/tags")
        page_shows(h, "大学同学", 15)
        tag_detail_checks(h, tag_id, screenshot=False)
        if h.check("the person's detail opens again for the card", open_person_from_tag(h, "林小雨")):
            card_checks(h, h.env["HOME"])
