"""The top bar's search in the real window: what is typed is looked up among persons,
organizations, tags and interactions; the matches are listed under the field, reached with the
arrow keys and opened with Enter or a click, each on its own page (an organization and a tag in
their own detail panels). The sidebar's second group
opens the reminders, projects, archives and tags pages."""

import json

from driver import go_to, unwrap, wait_for

NAME = "global_search"

TYPE_INTO_SEARCH = """
const field = document.querySelector('[data-global-search]');
if (!field) return false;
field.focus();
Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, arguments[0]);
field.dispatchEvent(new Event('input', { bubbles: true }));
return true;
"""

PRESS = """
const field = document.querySelector('[data-global-search]');
field.dispatchEvent(new KeyboardEvent('keydown', { key: arguments[0], bubbles: true }));
return true;
"""

OPTIONS = """
const list = document.querySelector('[role="listbox"]');
return list ? Array.from(list.querySelectorAll('[role="option"]')).map((o) => o.textContent) : null;
"""


def dumps(value):
    return json.dumps(value, ensure_ascii=False)


def run(h):
    if not h.check("search: page loads with the bridge", h.wait_ready()):
        return
    if not h.create_workspace("search e2e"):
        return
    organization = unwrap(h.invoke("create_organization", {"payload": {"name": "青禾书店"}})) or {}
    person = unwrap(h.invoke("create_person", {"payload": {"name": "青禾", "organization_id": organization.get("id")}})) or {}
    unwrap(h.invoke("create_tag", {"payload": {"name": "青年", "color": "#2563eb"}}))
    h.check("records to find", isinstance(person.get("id"), int), dumps(person))
    h.start_page("zh-CN")
    go_to(h.driver, "/today")

    # Ctrl+K puts the focus into the top bar's field
    h.driver.script("window.dispatchEvent(new KeyboardEvent('keydown', { key: 'k', ctrlKey: true, bubbles: true })); return true;")
    focused = h.driver.script("return document.activeElement && document.activeElement.hasAttribute('data-global-search');")
    h.check("Ctrl+K focuses the top bar's search", bool(focused), "")

    h.driver.script(TYPE_INTO_SEARCH, "青")
    options = wait_for(h.driver, "const o = (() => {" + OPTIONS + "})(); return o && o.length >= 3 ? o : null;", 10)
    h.check("typing lists the matching person, organization and tag under the field",
            bool(options) and any("青禾" in o for o in options) and any("青禾书店" in o for o in options)
            and any("青年" in o for o in options), dumps(options))
    h.driver.script(PRESS, "ArrowDown")
    active = h.driver.script("""
const field = document.querySelector('[data-global-search]');
const id = field.getAttribute('aria-activedescendant');
const option = id && document.getElementById(id);
return option ? [option.getAttribute('aria-selected'), option.textContent] : null;
""")
    h.check("the arrow key highlights the first match", bool(active) and active[0] == "true" and "青禾" in active[1], dumps(active))
    h.driver.script(PRESS, "Enter")
    detail = wait_for(h.driver, """
return window.location.pathname === '/persons'
  && Array.from(document.querySelectorAll('[role="dialog"]')).some((d) => d.textContent.includes('青禾'));
""", 15)
    h.check("Enter opens the person's detail on the people page", bool(detail),
            h.driver.script("return window.location.pathname + window.location.search;"))

    # an organization and a tag open their own detail panels
    for text, address in (("青禾书店", "/persons?organization="), ("青年", "/tags?tag=")):
        h.driver.script("document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })); return true;")
        go_to(h.driver, "/today")
        wait_for(h.driver, "return !!document.querySelector('[data-global-search]') && !document.querySelector('[role=\"dialog\"]');", 10)
        h.driver.script(TYPE_INTO_SEARCH, text)
        picked = wait_for(h.driver, """
const option = Array.from(document.querySelectorAll('[role="option"]')).find((o) => o.textContent.trim() === arguments[0]);
if (!option) return false;
option.click();
return true;
""", 10, text)
        panel = wait_for(h.driver, """
return Array.from(document.querySelectorAll('[role="dialog"]')).some((d) => {
  const title = document.getElementById(d.getAttribute('aria-labelledby') || '');
  return title && title.textContent.trim() === arguments[0];
});
""", 15, text)
        where = h.driver.script("return window.location.pathname + window.location.search;")
        h.check(f"choosing {text} opens its own detail panel", bool(picked) and bool(panel) and where.startswith(address), where)

    # the pages without a main entry are in the sidebar's second group
    h.driver.script("document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })); return true;")
    for route in ("reminders", "projects", "archives", "tags"):
        h.driver.script("document.querySelector(`nav button[data-route='${arguments[0]}']`).click(); return true;", route)
        shown = wait_for(h.driver, """
const button = document.querySelector(`nav button[data-route='${arguments[0]}']`);
return window.location.pathname === '/' + arguments[0] && button.getAttribute('aria-current') === 'page'
  && !!document.querySelector('main h1');
""", 10, route)
        h.check(f"the sidebar opens the {route} page and marks its entry", bool(shown), "")
    h.screenshot("sidebar-second-group.png")
