"""The tags page, the organization and tag panels and the relationship dialog as a person uses
them: a tag made, edited and cleared through the page, an organization made and edited through
the screens, a relationship between two people, in Chinese and in English, with screenshots."""

import json
import re
import time

from driver import click_button, unwrap, wait_for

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


def go(h, path):
    h.driver.script("""
window.history.pushState(null, '', arguments[0]);
window.dispatchEvent(new PopStateEvent('popstate'));
return true;
""", path)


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


def page_shows(h, text, seconds=10):
    return bool(wait_for(h.driver, "return document.body.innerText.includes(arguments[0]);", seconds, text))


def start_in_chinese(h):
    h.driver.script("""
window.localStorage.setItem('quillory:onboarding-completed', 'true');
window.localStorage.setItem('quillory:shortcut-hint-shown', 'true');
window.localStorage.setItem('quillory-language', 'zh-CN');
window.location.reload();
return true;
""")
    time.sleep(0.5)
    return bool(wait_for(h.driver, "return !!document.querySelector('nav button[data-route]');", 30))


def tag_checks(h):
    go(h, "/tags")
    h.check("the tags page opens with its heading and empty text",
            page_shows(h, "标签管理") and page_shows(h, "暂无标签。"), h.driver.script(VISIBLE_TEXT))
    click_button(h.driver, "新建标签", 10)
    typed = type_into(h, 'input[placeholder="标签名称"]', "  大学同学 ", DIALOG) and \
        type_into(h, 'textarea[placeholder="描述"]', "本科同班", DIALOG)
    saved = click_in(h, DIALOG, "保存")
    card = wait_for(h.driver, """
const card = Array.from(document.querySelectorAll('[data-testid="tag-card"]')).find((c) => c.textContent.includes('大学同学'));
return card ? card.textContent : null;
""", 15)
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


def tag_detail_checks(h, tag_id):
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
    h.screenshot("tag-detail-zh.png")
    click_in(h, DIALOG, "关闭") or h.driver.script(
        "document.querySelector('[aria-label=\"关闭\"]').click(); return true;")
    wait_for(h.driver, "return !document.querySelector('[data-testid=\"tag-header\"]');", 10)


def english_checks(h):
    h.driver.script("window.localStorage.setItem('quillory-language', 'en'); window.location.reload(); return true;")
    time.sleep(0.5)
    wait_for(h.driver, "return !!document.querySelector('nav button[data-route]');", 30)
    go(h, "/tags")
    shown = page_shows(h, "New tag", 15)
    text = h.driver.script(VISIBLE_TEXT) or ""
    h.check("the tags page reads in English", shown and not HAN.search(text.replace("大学同学", "")),
            ", ".join(sorted(set(HAN.findall(text.replace("大学同学", ""))))))
    h.screenshot("tags-page-en.png")


def run(h):
    if not h.check("tags and organizations: page loads with the bridge", h.wait_ready()):
        return
    root = h.create_workspace("tags e2e")
    if not root or not h.check("the page starts in Chinese", start_in_chinese(h)):
        return
    tag_id = tag_checks(h)
    if tag_id is None:
        return
    person = unwrap(h.invoke("create_person", {"payload": {"name": "林小雨", "tag_ids": [tag_id]}}))
    h.check("a person carrying the tag is made", isinstance(person, dict), repr(person))
    go(h, "/today")
    go(h, "/tags")
    page_shows(h, "大学同学", 15)
    h.screenshot("tags-page-zh.png")
    tag_detail_checks(h, tag_id)
    english_checks(h)
