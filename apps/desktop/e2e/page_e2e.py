"""The page as a person meets it, in English (the harness starts the program on a system whose
language is not Chinese): the setup screen, a folder that is not a workspace, Settings in the
dark theme, the search shortcut, and an open workspace folder that vanishes and comes back."""

import re

from driver import click_button, go_to, reload_page, wait_for

NAME = "page"

HAN = re.compile(r"[\u3400-\u9fff]")

# Text the person sees on the page; the language button "简体中文" reads in English too.
VISIBLE_TEXT = "return document.body ? document.body.innerText : '';"

CTRL = "\ue009"


def press(h, *keys):
    """Presses the keys together and lets them go, as a person does."""
    down = [{"type": "keyDown", "value": k} for k in keys]
    up = [{"type": "keyUp", "value": k} for k in reversed(keys)]
    h.driver.s("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": down + up}]})
    h.driver.s("DELETE", "/actions")


def setup_screen_checks(h):
    shown = wait_for(h.driver, """
return document.body && document.body.innerText.includes("Choose your Quillory vault");
""", 30)
    h.check("the setup screen starts in English", bool(shown), "its heading never appeared")
    text = h.driver.script(VISIBLE_TEXT)
    h.check("the setup screen shows no Chinese in English mode", not HAN.search(text or ""),
            ", ".join(sorted(set(HAN.findall(text or "")))))
    h.check("the setup screen names no other platform's service",
            "iCloud" not in (text or "") and "Finder" not in (text or ""), text)
    h.screenshot("setup-screen-en.png")

    # The picked folder is empty: not a workspace. The message comes from the native side.
    opened = click_button(h.driver, "Open existing vault", 10)
    message = wait_for(h.driver, """
const alert = document.querySelector('[role="alert"]');
return alert ? alert.textContent : null;
""", 20)
    h.check("opening a folder that is not a workspace says so in English",
            opened and bool(message) and not HAN.search(message) and "vault" in message.lower(),
            repr(message))
    nxt = wait_for(h.driver, """
return Array.from(document.querySelectorAll("button")).some((b) => b.textContent.trim() === "Choose another folder");
""", 10)
    h.check("the failed step offers to choose another folder", bool(nxt), h.driver.script(VISIBLE_TEXT))
    h.screenshot("setup-screen-en-not-a-vault.png")


def main_view(h):
    """A workspace made through the command the setup screen uses, then the page afresh."""
    root = h.create_workspace("Quillory")
    if not root:
        return None
    h.driver.script("window.localStorage.setItem('quillory:onboarding-completed', 'true');"
                    "window.localStorage.setItem('quillory:shortcut-hint-shown', 'true');"
                    "return true;")
    nav = reload_page(h.driver, """
const items = Array.from(document.querySelectorAll("nav button[data-route]")).map((b) => b.textContent.trim());
return items.length ? items : null;
""")
    h.check('the navigation reads in English, "Me" capitalised like its neighbours',
            nav == ["Today", "People", "Connections", "Interactions", "Me",
                    "Reminders", "Projects", "Archives", "Tags"], repr(nav))
    return root


def shortcut_checks(h):
    h.driver.script("document.activeElement && document.activeElement.blur(); return true;")
    press(h, CTRL, "k")
    focused = wait_for(h.driver, """
const a = document.activeElement;
return a && a.hasAttribute("data-global-search");
""", 10)
    h.check("Ctrl+K focuses the search field", bool(focused),
            h.driver.script("return document.activeElement && document.activeElement.outerHTML.slice(0, 120);"))

    # N on the Today page opens the new-person form on the people page; the control that had the
    # focus went with its page, so Escape gives the focus to the people page's own add button.
    go_to(h.driver, "/today")
    on_today = wait_for(h.driver, """
const button = document.querySelector('main button');
if (!button) return false;
button.focus();
return document.activeElement === button;
""", 10)
    press(h, "n")
    opened = wait_for(h.driver, "return !!document.querySelector('[role=\"dialog\"] input');", 10)
    wait_for(h.driver, "return !!document.activeElement && !!document.activeElement.closest('[role=\"dialog\"]');", 10)
    press(h, "\ue00c")
    back = wait_for(h.driver, """
const a = document.activeElement;
return !document.querySelector('[role="dialog"]') && a && a.closest('main') && a.textContent.trim() === "Add people";
""", 10)
    h.check("Escape on the form N opened leaves the focus on the people page's add button", bool(on_today) and bool(opened) and bool(back),
            h.driver.script("return document.activeElement && document.activeElement.outerHTML.slice(0, 120);"))


def settings_checks(h):
    h.driver.script("document.activeElement && document.activeElement.blur(); return true;")
    clicked = h.driver.script("""
const button = Array.from(document.querySelectorAll("aside button")).find((b) => b.textContent.trim() === "Settings");
if (!button) return false;
button.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true }));
button.click();
return true;
""")
    dialog = wait_for(h.driver, """
return document.querySelector('[role="dialog"][aria-modal="true"]') ? true : null;
""", 10)
    h.check("Settings opens from the sidebar", bool(clicked) and bool(dialog), "")
    click_button(h.driver, "Dark", 10)
    dark = wait_for(h.driver, "return document.documentElement.classList.contains('dark');", 10)
    rescanned = h.driver.script("""
const button = document.querySelector('button[title="Rescan Vault"]');
if (!button || button.disabled) return false;
button.click();
return true;
""")
    banner = wait_for(h.driver, """
const note = document.querySelector('.notice-success');
return note ? note.textContent : null;
""", 15)
    text = h.driver.script(VISIBLE_TEXT) or ""
    h.check("Settings in English: no Chinese, Linux words, spaces after colons",
            bool(dark) and not HAN.search(text) and "Finder" not in text and "iCloud" not in text
            and "Show in file manager" in text and re.search(r"Pending writes: \d", text) is not None
            and "Last synced: Not synced yet" not in text,
            text)
    h.check("a rescan reports its success and the time of the last sync", rescanned and bool(banner),
            repr(banner))
    chosen = h.driver.script("""
const english = Array.from(document.querySelectorAll("button")).find((b) => b.textContent.trim() === "English");
return english ? english.className : null;
""")
    h.check("the chosen language reads as selected in the dark theme",
            bool(chosen) and "is-active" in chosen, repr(chosen))
    h.screenshot("settings-dark.png")

    # Escape closes Settings and the focus goes back to the sidebar's settings button.
    press(h, "\ue00c")
    back = wait_for(h.driver, """
const a = document.activeElement;
return !document.querySelector('[role="dialog"]') && a && a.textContent.trim() === "Settings";
""", 10)
    h.check("closing Settings gives the focus back to the button that opened it", bool(back),
            h.driver.script("return document.activeElement && document.activeElement.outerHTML.slice(0, 120);"))
    # A keyboard user sees where it went: the button shows its focus ring.
    ring = h.driver.script("const a = document.activeElement; return a ? getComputedStyle(a).outlineStyle : null;")
    h.check("the focus Escape gives back shows its ring", bool(back) and ring not in (None, "none"), repr(ring))


def run(h):
    if not h.check("page loads with the bridge", h.wait_ready(), "window.__QUILLORY__ never appeared"):
        return
    setup_screen_checks(h)
    root = main_view(h)
    if not root:
        return
    shortcut_checks(h)
    settings_checks(h)
