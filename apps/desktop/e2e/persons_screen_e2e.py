"""The people page in the real window: a person made through the form (name, phone, a new
tag), seen in the list, edited, opened in its detail dialog and deleted; an organization and
a tag made in the management modal; the page with three people, in Chinese and in English."""

import json
import re
import time

from driver import WebDriverError, click_button, find_element, type_text, wait_for

NAME = "persons_screen"
RUN_SECONDS = 60

HAN = re.compile(r"[\u3400-\u9fff]")
VISIBLE_TEXT = "return document.body ? document.body.innerText : '';"


def click(h, css, seconds=10):
    """Clicks as a person does, once nothing (a closing dialog) lies over the element."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        element = find_element(h.driver, css, 2)
        if element is not None:
            try:
                h.driver.s("POST", f"/element/{element}/click", {})
                return True
            except WebDriverError:
                pass
        time.sleep(0.3)
    return False


def dialog_button(h, dialog_title, text, seconds=10):
    """Clicks a button of the open dialog named `dialog_title` whose text is `text`."""
    return bool(wait_for(h.driver, """
const dialog = Array.from(document.querySelectorAll('[role="dialog"]')).find((d) => {
  const title = d.querySelector('h2');
  return title && title.textContent.trim() === arguments[0];
});
if (!dialog) return false;
const button = Array.from(dialog.querySelectorAll('button')).find((b) => b.textContent.trim() === arguments[1] && !b.disabled);
if (!button) return false;
button.click();
return true;
""", seconds, dialog_title, text))


def row_ids(h):
    return h.driver.script(
        "return Array.from(document.querySelectorAll('[data-person-id]')).map((r) => r.textContent);") or []


def wait_row(h, name, present=True, seconds=15):
    return bool(wait_for(h.driver, """
const rows = Array.from(document.querySelectorAll('[data-person-id]')).map((r) => r.textContent);
return rows.some((t) => t.includes(arguments[0])) === arguments[1];
""", seconds, name, present))


def open_people(h, language):
    """The page afresh in the given language, on "/persons" through the navigation."""
    h.start_page(language)
    h.driver.script("document.querySelector('nav button[data-route=\"persons\"]').click(); return true;")
    return bool(wait_for(h.driver, "return location.pathname === '/persons' && !!document.querySelector('[data-testid=\"person-list\"]');", 20))


def person_named(h, name):
    page = h.value("list_persons", {"query": {"q": name}})
    items = page.get("items", []) if isinstance(page, dict) else []
    return items[0] if items else None


def run(h):
    if not h.check("persons screen: page loads with the bridge", h.wait_ready()):
        return
    if not h.create_workspace("persons screen e2e"):
        return
    h.check('"/persons" opens the people page', open_people(h, "zh-CN"), h.driver.script(VISIBLE_TEXT))

    # A person through the form: name, phone and a tag made on the spot.
    h.check("the form opens", click_button(h.driver, "添加人物", 10) and bool(find_element(h.driver, 'input[placeholder="姓名 *"]')))
    type_text(h.driver, 'input[placeholder="姓名 *"]', "林小雨")
    type_text(h.driver, 'input[placeholder="手机号码"]', "138 0000 0000")
    type_text(h.driver, 'input[placeholder="快速创建标签"]', "大学同学")
    tagged = click_button(h.driver, "创建并选择标签", 10) and bool(wait_for(h.driver, """
return Array.from(document.querySelectorAll('button[aria-pressed="true"]')).some((b) => b.textContent.trim() === '大学同学');
""", 10))
    h.check("a tag made in the form is chosen", tagged)
    saved = dialog_button(h, "新增人物", "添加人物")
    h.check("the new person shows as a row", saved and wait_row(h, "林小雨"), repr(row_ids(h)))
    person = person_named(h, "林小雨")
    tags = h.value("list_tags", {"query": {}}) or {}
    tag_ids = [t["id"] for t in tags.get("items", []) if t.get("name") == "大学同学"]
    h.check("the person is stored with its phone and tag",
            isinstance(person, dict) and person.get("phone") == "138 0000 0000" and len(tag_ids) == 1
            and (h.value("get_person", {"id": person["id"]}) or {}).get("tag_ids") == tag_ids,
            json.dumps(person, ensure_ascii=False))
    if not isinstance(person, dict):
        return
    pid = person["id"]

    # Edit: clear the phone, set a title.
    click(h, f'[data-person-id="{pid}"] button[aria-label="编辑人物"]')
    h.check("the edit form opens with the stored phone", bool(wait_for(h.driver, """
const input = document.querySelector('input[placeholder="手机号码"]');
return input && input.value === '138 0000 0000';
""", 10)))
    type_text(h.driver, 'input[placeholder="手机号码"]', "", clear=True)
    h.driver.script("document.querySelector('details') && (document.querySelector('details').open = true); return true;")
    h.check("the form counts its change as unsaved", bool(wait_for(h.driver, "return document.body.innerText.includes('有未保存的修改');", 10)))
    dialog_button(h, "编辑人物", "保存修改")
    wait_for(h.driver, "return !Array.from(document.querySelectorAll('[role=\"dialog\"] h2')).some((t) => t.textContent === '编辑人物');", 10)
    stored = h.value("get_person", {"id": pid}) or {}
    h.check("the cleared phone is removed from the record", stored.get("phone") is None and stored.get("name") == "林小雨",
            json.dumps(stored, ensure_ascii=False))

    # The detail dialog.
    click(h, f'[data-person-id="{pid}"]')
    detail = wait_for(h.driver, """
const dialog = Array.from(document.querySelectorAll('[role="dialog"]')).find((d) => d.querySelector('h2')?.textContent === '林小雨');
return dialog ? dialog.innerText : null;
""", 10)
    h.check("the detail dialog shows the person's profile",
            bool(detail) and "你们的关系" in detail and "记录联系" in detail and "未关联组织" in detail, repr(detail))
    h.screenshot("persons-detail-zh.png")
    dialog_button(h, "林小雨", "") or h.driver.script(
        "document.querySelector('[role=\"dialog\"] button[aria-label=\"关闭\"]').click(); return true;")
    wait_for(h.driver, "return !document.querySelector('[role=\"dialog\"]');", 10)

    # Delete.
    click(h, f'[data-person-id="{pid}"] button[aria-label="删除人物"]')
    confirmed = dialog_button(h, "删除人物", "确认删除")
    h.check("the deleted person leaves the list", confirmed and wait_row(h, "林小雨", present=False), repr(row_ids(h)))

    # An organization and a tag in the management modal.
    click_button(h.driver, "组织管理", 10)
    type_text(h.driver, 'input[placeholder="新建组织"]', "青木设计")
    dialog_button(h, "组织管理", "创建组织")
    orgs = wait_for(h.driver, """
return Array.from(document.querySelectorAll('[role="dialog"] li')).some((li) => li.textContent.includes('青木设计'));
""", 10)
    listed = h.value("list_organizations", {"query": {}}) or {}
    h.check("an organization made in the management modal is listed and stored",
            bool(orgs) and any(o.get("name") == "青木设计" for o in listed.get("items", [])), json.dumps(listed, ensure_ascii=False))
    h.driver.script("document.querySelector('[role=\"dialog\"] button[aria-label=\"关闭\"]').click(); return true;")
    wait_for(h.driver, "return !document.querySelector('[role=\"dialog\"]');", 10)
    click_button(h.driver, "标签管理", 10)
    type_text(h.driver, 'input[placeholder="新建标签"]', "投资人")
    dialog_button(h, "标签管理", "创建标签")
    tags = h.value("list_tags", {"query": {}}) or {}
    h.check("a tag made in the management modal is stored",
            bool(wait_for(h.driver, """
return Array.from(document.querySelectorAll('[role="dialog"] button')).some((b) => b.textContent.trim() === '投资人');
""", 10)) and any(t.get("name") == "投资人" for t in tags.get("items", [])), json.dumps(tags, ensure_ascii=False))
    h.driver.script("document.querySelector('[role=\"dialog\"] button[aria-label=\"关闭\"]').click(); return true;")

    # Three people for the pictures.
    org_id = next((o["id"] for o in listed.get("items", []) if o.get("name") == "青木设计"), None)
    investor = [t["id"] for t in tags.get("items", []) if t.get("name") == "投资人"]
    people = [
        {"name": "王芳", "title": "产品经理", "organization_id": org_id, "avatar": "preset:cartoon-3",
         "phone": "13900001111", "email": "wangfang@example.com", "relationship_type": "同事", "is_starred": True},
        {"name": "Alex Chen", "nickname": "Alex", "avatar": "preset:cartoon-14", "tag_ids": investor,
         "social_accounts": [{"platform": "telegram", "account": "@alexc"}], "relationship_type": "朋友"},
        {"name": "陈一鸣", "title": "律师", "city": "上海", "wechat": "yiming_c"},
    ]
    for payload in people:
        h.value("create_person", {"payload": payload})
    h.check("the page with three people (Chinese)", open_people(h, "zh-CN") and all(wait_row(h, p["name"]) for p in people),
            repr(row_ids(h)))
    text = h.driver.script(VISIBLE_TEXT) or ""
    h.check("the footer counts three people", "共 3 人" in text and "当前共 3 位人物" in text, text)
    h.screenshot("persons-page-zh.png")

    h.check("the page with three people (English)", open_people(h, "en") and all(wait_row(h, p["name"]) for p in people),
            repr(row_ids(h)))
    wait_for(h.driver, "return document.body.innerText.includes('People');", 10)
    text = h.driver.script(VISIBLE_TEXT) or ""
    for p in people:
        text = text.replace(p["name"], "")
    for word in ("产品经理", "律师", "上海", "同事", "朋友", "投资人", "青木设计", "陈"):
        text = text.replace(word, "")
    h.check("the English page shows no Chinese beyond the records' own words", not HAN.search(text),
            ", ".join(sorted(set(HAN.findall(text)))))
    h.screenshot("persons-page-en.png")

    # The owner profile page: a title saved, a city cleared.
    h.value("update_owner_profile", {"payload": {"name": "林小雨", "city": "杭州"}})
    h.driver.script("document.querySelector('nav button[data-route=\"profile\"]').click(); return true;")
    loaded = wait_for(h.driver, """
const city = document.querySelector('input[name="city"]');
return city && city.value === '杭州';
""", 15)
    h.check("the profile page shows the stored profile", bool(loaded), h.driver.script(VISIBLE_TEXT))
    type_text(h.driver, 'input[name="title"]', "产品设计师")
    type_text(h.driver, 'input[name="city"]', "", clear=True)
    click_button(h.driver, "Save", 10)
    saved = wait_for(h.driver, "return document.body.innerText.includes('Profile saved.');", 10)
    owner = h.value("get_owner_profile") or {}
    h.check("saving the profile stores the title and clears the city",
            bool(saved) and owner.get("title") == "产品设计师" and owner.get("city") is None,
            json.dumps(owner, ensure_ascii=False))
    h.screenshot("profile-page-en.png")
