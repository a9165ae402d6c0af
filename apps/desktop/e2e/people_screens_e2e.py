"""The people screens as a person meets them in the real window: an organization or tag panel
opened from the person detail is drawn over it and takes the focus, Escape closing it alone; the
person card is closed by Escape without the detail under it and does not come back with the
next detail; the search field is cleared by its button; a chosen related person keeps its chip
after a new search hides them; an organization saved with an emptied name is refused in the
dialog; in English the relationship directions read in English while a tag named "家人" and a
relationship type named "朋友" stay as the person wrote them."""

import base64
import json
import struct
import time
import zlib

from driver import WebDriverError, click_button, find_element, type_text, wait_for

NAME = "people_screens"
RUN_SECONDS = 100

VISIBLE_TEXT = "return document.body ? document.body.innerText : '';"

TOP_DIALOG = """
// The dialog drawn on top at the centre of its own panel, by its title.
const dialogs = Array.from(document.querySelectorAll('[role="dialog"]'));
const named = dialogs.find((d) => (d.querySelector('h2')?.textContent ?? '').trim() === arguments[0]);
if (!named) return false;
const panel = named.querySelector('h2').closest('div.flex.flex-col') ?? named;
const box = named.querySelector('h2').getBoundingClientRect();
const hit = document.elementFromPoint(box.left + 2, box.top + box.height / 2);
return !!hit && named.contains(hit);
"""


def png_pixel(data, x, y):
    """The (r, g, b) of one pixel of an 8-bit RGB or RGBA PNG, as the window painted it."""
    pos, idat, width, channels = 8, b"", 0, 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width = struct.unpack(">I", body[:4])[0]
            channels = {2: 3, 6: 4}[body[9]]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    previous = bytearray(stride)
    for row in range(y + 1):
        start = row * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        previous = line
    return tuple(previous[x * channels:x * channels + 3])


def painted(h, x, y):
    """What the window shows at a CSS pixel, read from a screenshot."""
    h.driver.async_script("""
const done = arguments[arguments.length - 1];
requestAnimationFrame(() => requestAnimationFrame(() => done(true)));
""", timeout=20)
    ratio = h.driver.script("return window.devicePixelRatio || 1;") or 1
    shot = base64.b64decode(h.driver.s("GET", "/screenshot"))
    return png_pixel(shot, int(x * ratio), int(y * ratio))


# Resolves once nothing is about to open and no animation with an end is running: a panel
# that slides in has come to where it rests. One that stays at its first frame is then seen
# there (the wait ends at its cap without an answer).
AT_REST = """
const done = arguments[arguments.length - 1];
const moving = () => !!document.querySelector('[data-phase="entering"]') || document.getAnimations().some(
  (a) => a.playState === 'running' && a.effect !== null && a.effect.getComputedTiming().endTime !== Infinity);
const look = () => (moving() ? setTimeout(look, 50) : done(true));
look();
"""


def panel_in_view(h):
    """What the window paints beside the detail, inside a side panel's width, is the panel's
    light ground, not the dimmed page: the panel is in view, not left at the first frame of its
    slide under the dialog."""
    try:
        h.driver.async_script(AT_REST, timeout=30)
    except WebDriverError:
        pass
    size = h.driver.script("return [window.innerWidth, window.innerHeight];") or [1280, 800]
    pixel = painted(h, size[0] - 130, int(size[1] * 0.75))
    return {"inside": min(pixel) > 200, "pixel": pixel}


def press(h, key):
    """A key pressed as a person does, on whatever has the focus."""
    h.driver.s("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": [
        {"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]}]})
    h.driver.s("DELETE", "/actions")


def dialog_titles(h):
    return h.driver.script(
        "return Array.from(document.querySelectorAll('[role=\"dialog\"] h2')).map((t) => t.textContent.trim());") or []


def open_people(h, language):
    h.start_page(language)
    h.driver.script("document.querySelector('nav button[data-route=\"persons\"]').click(); return true;")
    return bool(wait_for(h.driver, "return location.pathname === '/persons' && !!document.querySelector('[data-testid=\"person-list\"]');", 20))


def open_detail(h, pid, name):
    h.driver.script("document.querySelector(arguments[0]).click(); return true;", f'[data-person-id="{pid}"]')
    return bool(wait_for(h.driver, "return Array.from(document.querySelectorAll('[role=\"dialog\"] h2')).some((t) => t.textContent.trim() === arguments[0]);", 10, name))


def close_all(h):
    for _ in range(6):
        if not dialog_titles(h):
            return
        press(h, "\ue00c")
        time.sleep(0.4)


def seed(h):
    org = h.value("create_organization", {"payload": {"name": "青木设计"}}) or {}
    org = org.get("data", org)
    tag = h.value("create_tag", {"payload": {"name": "家人", "color": "#64748b"}}) or {}
    tag = tag.get("data", tag)
    h.value("create_relationship_type", {"payload": {"name": "朋友", "sort_order": 100}})
    lin = h.value("create_person", {"payload": {"name": "林小雨", "organization_id": org.get("id"), "tag_ids": [tag.get("id")]}}) or {}
    lin = lin.get("data", lin)
    wang = h.value("create_person", {"payload": {"name": "王芳"}}) or {}
    wang = wang.get("data", wang)
    chen = h.value("create_person", {"payload": {"name": "陈一鸣"}}) or {}
    chen = chen.get("data", chen)
    return org, tag, lin, wang, chen


def panels_over_detail(h, lin):
    h.check("the detail opens", open_detail(h, lin["id"], "林小雨"), repr(dialog_titles(h)))
    clicked = wait_for(h.driver, """
const dialog = Array.from(document.querySelectorAll('[role="dialog"]')).find((d) => d.querySelector('h2')?.textContent.trim() === '林小雨');
const button = dialog && Array.from(dialog.querySelectorAll('button')).find((b) => b.textContent.trim() === '青木设计');
if (!button) return false;
button.focus();
button.click();
return true;
""", 10)
    shown = clicked and wait_for(h.driver, TOP_DIALOG, 10, "青木设计")
    middle = panel_in_view(h)
    h.check("the organization panel opened from the detail is drawn over it",
            bool(shown) and isinstance(middle, dict) and middle.get("inside") is True, repr((dialog_titles(h), middle)))
    focused = wait_for(h.driver, """
const dialog = Array.from(document.querySelectorAll('[role="dialog"]')).find((d) => d.querySelector('h2')?.textContent.trim() === '青木设计');
return !!dialog && dialog.contains(document.activeElement);
""", 10)
    h.check("the organization panel takes the focus", bool(focused))
    h.screenshot("people-organization-over-detail.png")
    press(h, "\ue00c")
    back = wait_for(h.driver, """
const titles = Array.from(document.querySelectorAll('[role="dialog"] h2')).map((t) => t.textContent.trim());
return !titles.includes('青木设计') && titles.includes('林小雨');
""", 10)
    h.check("Escape closes the panel alone and the detail stays", bool(back), repr(dialog_titles(h)))
    tagged = wait_for(h.driver, """
const dialog = Array.from(document.querySelectorAll('[role="dialog"]')).find((d) => d.querySelector('h2')?.textContent.trim() === '林小雨');
const button = dialog && Array.from(dialog.querySelectorAll('button')).find((b) => b.textContent.trim() === '家人');
if (!button) return false;
button.click();
return true;
""", 10)
    shown = tagged and wait_for(h.driver, TOP_DIALOG, 10, "家人")
    view = panel_in_view(h)
    h.check("the tag panel opened from the detail is drawn over it", bool(shown) and view["inside"], repr((dialog_titles(h), view)))
    press(h, "\ue00c")
    wait_for(h.driver, "return !Array.from(document.querySelectorAll('[role=\"dialog\"] h2')).some((t) => t.textContent.trim() === '家人');", 10)


def card_checks(h, lin, wang):
    clicked = click_button(h.driver, "名片", 10)
    h.check("the card opens over the detail", clicked and bool(wait_for(h.driver, "return !!document.querySelector('[data-testid=\"person-card-overlay\"]');", 10)))
    press(h, "\ue00c")
    alone = wait_for(h.driver, """
return !document.querySelector('[data-testid="person-card-overlay"]')
  && Array.from(document.querySelectorAll('[role="dialog"] h2')).some((t) => t.textContent.trim() === '林小雨');
""", 10)
    h.check("Escape closes the card and leaves the detail", bool(alone), repr(dialog_titles(h)))
    click_button(h.driver, "名片", 10)
    wait_for(h.driver, "return !!document.querySelector('[data-testid=\"person-card-overlay\"]');", 10)
    h.driver.script("document.querySelector('[data-testid=\"person-card-overlay\"] button:not([tabindex=\"-1\"])').click(); return true;")
    close_all(h)
    wait_for(h.driver, "return !document.querySelector('[role=\"dialog\"]');", 10)
    h.check("the next detail opens without the card", open_detail(h, wang["id"], "王芳")
            and not h.driver.script("return !!document.querySelector('[data-testid=\"person-card-overlay\"]');"))
    close_all(h)


def search_checks(h):
    typed = type_text(h.driver, 'input[placeholder="搜索姓名、昵称、手机、微信、邮箱、备注"]', "王")
    narrowed = typed and wait_for(h.driver, "return document.querySelectorAll('[data-person-id]').length === 1;", 10)
    cleared = narrowed and bool(wait_for(h.driver, """
const button = document.querySelector('button[aria-label="清空搜索"]');
if (!button) return false;
button.click();
return true;
""", 10))
    back = cleared and wait_for(h.driver, """
return document.querySelector('input[placeholder="搜索姓名、昵称、手机、微信、邮箱、备注"]').value === ''
  && document.querySelectorAll('[data-person-id]').length === 3;
""", 10)
    h.check('"清空搜索" empties the search and lists everyone again', bool(back), h.driver.script(VISIBLE_TEXT))


def picker_checks(h):
    click_button(h.driver, "添加人物", 10)
    find_element(h.driver, 'input[placeholder="姓名 *"]')
    picker = '[role="dialog"] input[placeholder="搜索人物姓名、职位或组织"]'
    type_text(h.driver, picker, "王")
    chosen = wait_for(h.driver, """
const row = Array.from(document.querySelectorAll('[role="dialog"] button[aria-pressed]')).find((b) => b.textContent.includes('王芳'));
if (!row) return false;
row.click();
return true;
""", 10)
    type_text(h.driver, picker, "陈", clear=True)
    kept = chosen and wait_for(h.driver, """
const rows = Array.from(document.querySelectorAll('[role="dialog"] button[aria-pressed]')).map((b) => b.textContent);
return rows.some((t) => t.includes('陈一鸣')) && !rows.some((t) => t.includes('王芳'))
  && !!document.querySelector('[role="dialog"] button[aria-label="移除王芳"]');
""", 10)
    h.check("a chosen related person keeps its chip after a new search hides them", bool(kept), h.driver.script(VISIBLE_TEXT))
    h.driver.script("window.confirm = () => true; return true;")
    close_all(h)


def organization_name_checks(h, org):
    click_button(h.driver, "组织管理", 10)
    opened = wait_for(h.driver, """
const row = Array.from(document.querySelectorAll('[role="dialog"] li button')).find((b) => b.textContent.includes('青木设计'));
if (!row) return false;
row.click();
return true;
""", 10)
    edit = opened and click_button(h.driver, "编辑组织", 10)
    name_field = '[role="dialog"] input.app-input'
    emptied = edit and wait_for(h.driver, "return Array.from(document.querySelectorAll('[role=\"dialog\"] h2')).some((t) => t.textContent.trim() === '编辑组织');", 10)
    if emptied:
        h.driver.script("""
const dialog = Array.from(document.querySelectorAll('[role="dialog"]')).find((d) => d.querySelector('h2')?.textContent.trim() === '编辑组织');
dialog.querySelector('input').setAttribute('data-e2e', 'org-name');
return true;
""")
        type_text(h.driver, 'input[data-e2e="org-name"]', "", clear=True)
        wait_for(h.driver, """
const dialog = Array.from(document.querySelectorAll('[role="dialog"]')).find((d) => d.querySelector('h2')?.textContent.trim() === '编辑组织');
const save = Array.from(dialog.querySelectorAll('button')).find((b) => b.textContent.trim() === '保存');
if (!save || save.disabled) return false;
save.click();
return true;
""", 10)
    refused = wait_for(h.driver, """
const dialog = Array.from(document.querySelectorAll('[role="dialog"]')).find((d) => d.querySelector('h2')?.textContent.trim() === '编辑组织');
return !!dialog && dialog.innerText.includes('组织名称不能为空。');
""", 10)
    stored = h.value("get_organization_profile", {"id": org.get("id")}) or {}
    h.check("an emptied organization name is refused in the dialog and nothing is written",
            bool(refused) and stored.get("organization", {}).get("name") == "青木设计" and "组织已更新。" not in (h.driver.script(VISIBLE_TEXT) or ""),
            json.dumps(stored, ensure_ascii=False))
    close_all(h)


def english_checks(h, lin):
    h.check("the people page in English", open_people(h, "en"))
    h.check("the detail opens in English", open_detail(h, lin["id"], "林小雨"))
    shown = wait_for(h.driver, """
const dialog = Array.from(document.querySelectorAll('[role="dialog"]')).find((d) => d.querySelector('h2')?.textContent.trim() === '林小雨');
return dialog ? dialog.innerText : '';
""", 10) or ""
    h.check('a tag named "家人" stays "家人" in English', "家人" in shown and "Family" not in shown, shown)
    clicked = wait_for(h.driver, """
const dialog = Array.from(document.querySelectorAll('[role="dialog"]')).find((d) => d.querySelector('h2')?.textContent.trim() === '林小雨');
const button = dialog && Array.from(dialog.querySelectorAll('button')).find((b) => b.textContent.trim() === 'Relationships');
if (!button) return false;
button.click();
return true;
""", 10)
    options = clicked and wait_for(h.driver, """
const selects = Array.from(document.querySelectorAll('[data-testid="relationship-dialog"] select'));
if (selects.length < 2) return null;
const texts = selects.map((s) => Array.from(s.options).map((o) => o.textContent));
return texts[0].includes('朋友') && texts[1].length === 3 ? texts : null;
""", 10)
    han = any(any("\u4e00" <= ch <= "\u9fff" for ch in text) for text in (options or [[], []])[1])
    h.check("the relationship directions read in English and the type \"朋友\" stays as written",
            bool(options) and not han, json.dumps(options, ensure_ascii=False))
    h.screenshot("people-relationship-dialog-en.png")
    close_all(h)


def run(h):
    if not h.check("people screens: page loads with the bridge", h.wait_ready()):
        return
    if not h.create_workspace("people screens e2e"):
        return
    org, tag, lin, wang, chen = seed(h)
    if not (lin.get("id") and wang.get("id") and chen.get("id")):
        h.check("the people are seeded", False, json.dumps([org, tag, lin, wang, chen], ensure_ascii=False))
        return
    h.check('"/persons" opens the people page', open_people(h, "zh-CN"))
    wait_for(h.driver, "return document.querySelectorAll('[data-person-id]').length === 3;", 15)
    panels_over_detail(h, lin)
    card_checks(h, lin, wang)
    search_checks(h)
    picker_checks(h)
    organization_name_checks(h, org)
    english_checks(h, lin)
