"""Typed text that is not saved, as a person meets it, in Chinese and in English: the owner's
profile (我) with a city typed asks before the window's close (the window manager's close, sent
over the X server), before the sidebar and before a number key take the page away, and keeps
the text when the person says no; with the quick log open and the focus off its fields (after
a click on its title), the single-key shortcuts move and open nothing behind it; the
organization, tag and relationship-type management dialogs ask before a typed name goes on
Escape, as the other editors do. A move back in the history asks as the sidebar does, and on
"no" the page, its entry in the history and the text stay; the window's own ways back (Alt+Left,
the mouse's back button) move nothing.

The program writes each of its dialogs (its own question, and the page's confirm) to a log;
the checks read them there and answer with real clicks of the X server's test pointer.
Screenshots of the profile's questions go to the output folder.
"""


import time

from driver import (DIALOG_SECONDS, LATER_ESCAPE, WebDriverError, alive, button, find_element, go_to, labels,
                    program_dialogs, shown, start_program, type_text, wait_for)

NAME = "unsaved"
RUN_SECONDS = 95

TYPED = "杭州"
WORDS = {
    "zh-CN": {
        "product": "羽笺",
        "window_question": "修改尚未保存。关闭羽笺会丢失这些修改，确定关闭吗？",
        "keep": "继续编辑",
        "discard": "关闭并丢弃修改",
        "page_question": "修改尚未保存，确定关闭编辑窗口？",
        "leave_question": "修改尚未保存。离开此页会丢失这些修改，确定离开吗？",
        "cancel": "取消",
        "ok": "确定",
    },
    "en": {
        "product": "Quillory",
        "window_question": "Your changes are not saved. Closing Quillory loses them. Close it anyway?",
        "keep": "Keep editing",
        "discard": "Close and discard changes",
        "page_question": "Your changes are not saved. Close the editor anyway?",
        "leave_question": "Your changes are not saved. Leaving this page loses them. Leave anyway?",
        "cancel": "Cancel",
        "ok": "OK",
    },
}

CITY = '[name="city"]'
FIELD_VALUE = "const f = document.querySelector(arguments[0]); return f ? f.value : null;"
PATH = "return window.location.pathname;"
DIALOGS = "return document.querySelectorAll('[role=\"dialog\"]').length;"

# The page's own ways away, run once the script's answer is back: the question they ask holds
# the page until it is answered.
LATER_SIDEBAR = """
setTimeout(() => document.querySelector('nav button[data-route="today"]').click(), 0);
return true;
"""
LATER_KEY = """
if (document.activeElement) document.activeElement.blur();
setTimeout(() => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: arguments[0], bubbles: true })), 0);
return true;
"""


def question(h, d, log, language, what, text, answers, answer, shot=None):
    """The next of the program's dialogs: titled with the product's name, saying `text`, with
    the buttons `answers`; answered with `answer`. True when it read right."""
    product = WORDS[language]["product"]
    line = log.next("title")
    ok = h.check(f"[{language}] {what} asks first, in the program's own dialog: {text!r}",
                 line is not None and line["title"] == product and line["texts"] == [text]
                 and labels(line) == answers, shown(line))
    if line is not None and shot is not None:
        d.screenshot(h.out_dir, shot)
    if button(line, answer) is not None:
        d.click(button(line, answer))
    return ok


def stayed(h, language, what, path, field=CITY):
    """After "no", the page and the typed text are still there."""
    kept = wait_for(h.driver, FIELD_VALUE, DIALOG_SECONDS, field)
    where = h.driver.script(PATH)
    return h.check(f"[{language}] after {what} the page and the typed text stay", kept == TYPED and where == path,
                   f"field {kept!r} at {where!r}")


def type_city(h, language):
    go_to(h.driver, "/profile")
    ready = wait_for(h.driver, "const f = document.querySelector(arguments[0]); return !!f && !f.readOnly;",
                     DIALOG_SECONDS, CITY)
    return h.check(f"[{language}] the 我 page takes a typed city", bool(ready) and type_text(h.driver, CITY, TYPED))


def profile_checks(h, d, log, pid, language):
    """The profile's checks; the program they leave running (one started again when the
    window's close ended it)."""
    words = WORDS[language]
    if not type_city(h, language):
        return pid
    log.skip_all()

    window = d.main_window(pid)
    d.send_close(window)
    question(h, d, log, language, "the window's close on the 我 page", words["window_question"],
             [words["keep"], words["discard"]], words["keep"], f"profile-close-question-{language}.png")
    if not h.check(f"[{language}] the program runs on", alive(pid)):
        # The close took the program and the text with it: the other ways away are tried on a
        # program started again.
        pid = start_program(h, log)
        if not (pid is not None and h.wait_ready() and h.start_page(language) and type_city(h, language)):
            return pid
    else:
        stayed(h, language, f'"{words["keep"]}"', "/profile")

    h.driver.script(LATER_SIDEBAR)
    question(h, d, log, language, "the sidebar's 今日 on the 我 page", words["leave_question"],
             [words["cancel"], words["ok"]], words["cancel"], f"profile-leave-question-{language}.png")
    stayed(h, language, f'"{words["cancel"]}" to the sidebar', "/profile")

    h.driver.script(LATER_KEY, "1")
    question(h, d, log, language, "the number key 1 on the 我 page", words["leave_question"],
             [words["cancel"], words["ok"]], words["cancel"])
    stayed(h, language, f'"{words["cancel"]}" to the number key', "/profile")

    # Let go of it: "确定" takes the page away, and the text with it.
    h.driver.script(LATER_SIDEBAR)
    question(h, d, log, language, "the sidebar, once more,", words["leave_question"], [words["cancel"], words["ok"]],
             words["ok"])
    h.check(f'[{language}] "{words["ok"]}" lets the sidebar take the page away',
            wait_for(h.driver, "return window.location.pathname === '/today';", DIALOG_SECONDS),
            h.driver.script(PATH))
    return pid


# A move back in the history as a script makes it, once the script's answer is back.
LATER_BACK = """
setTimeout(() => window.history.back(), 0);
return true;
"""
# Records, before anything else of the page sees them, the keys and mouse buttons the page
# hears, each move of the pointer to the heading's sentinel place, and any move of the history
# or of the page away (a declined move the guard asks about shows in the dialog log instead).
HEAR = """
window.__heard = [];
const [x, y] = arguments;
window.addEventListener('keydown', (e) => window.__heard.push((e.altKey ? 'Alt+' : '') + e.key), true);
window.addEventListener('mouseup', () => window.__heard.push('mouse'), true);
window.addEventListener('mousemove', (e) => {
  if (e.clientX === x && e.clientY === y) window.__heard.push('moved');
}, true);
window.addEventListener('popstate', () => window.__heard.push('popstate:' + window.location.pathname), true);
window.addEventListener('pagehide', () => window.__heard.push('pagehide'), true);
return true;
"""
# The sentinels sent after Alt+Left and the back button (a key, and a move of the pointer),
# heard in the page. WebKit hands the page a key only once the program's side is done with the
# key before it, a binding of an unhandled key (a move back) included, and the pointer's events
# likewise one after another: whatever Alt+Left and the back button made the program's side
# start was begun by then, and whatever they made the page start was set going.
HEARD_ALL = """
const heard = window.__heard;
return ['Alt+ArrowLeft', 'mouse', 'Shift', 'moved'].every((what) => heard.includes(what)) ? heard : null;
"""
# Two frames and two turns of the page's tasks: a move the page set going has run, or asked
# the program's side to make it.
LATER_TURNS = """
const done = arguments[arguments.length - 1];
requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(() => setTimeout(() => done(window.__heard), 0), 0)));
"""
HISTORY = "return [window.history.length, window.history.state];"


def asked_since(log):
    """The program's questions written to the log since it was last read to its end."""
    return [line for line in log.lines()[log.seen:] if "title" in line]


def heard_or_asked(h, log, source, seconds=DIALOG_SECONDS):
    """The answer of `source` once truthy, or None once the program asks a question (which holds
    the page and its scripts) or `seconds` pass."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if asked_since(log):
            return None
        try:
            value = h.driver.script(source)
        except WebDriverError:
            value = None
        if value:
            return value
        time.sleep(0.1)
    return None


def page_answer(h, source, *args):
    """What the page answers to a script, or why it answered nothing (a question holds it)."""
    try:
        return h.driver.script(source, *args)
    except WebDriverError as error:
        return f"no answer: {error}"


def heard_once_settled(h, heard):
    """The page's hearing log once a move of the history begun before the sentinels were heard
    has reached the page: the page's own turns, then a call through the bridge (the program's
    side answers it after any move it was asked for or began, which the page gets first), then
    the page's turns again. A question asked meanwhile holds the page: its scripts then answer
    nothing."""
    try:
        h.driver.async_script(LATER_TURNS)
        h.invoke("get_workspace_status")
        return h.driver.async_script(LATER_TURNS)
    except WebDriverError as error:
        return f"{heard}, then no answer: {error}"


def history_checks(h, d, log, pid, language):
    """Moves of the history away from the 我 page with a typed city: the window's own ways
    (Alt+Left, the mouse's back button) move nothing; a move back the history makes asks
    first, keeps the page, its entry and the text on "no", and leaves on "yes"."""
    words = WORDS[language]
    go_to(h.driver, "/today")
    if not type_city(h, language):
        return
    log.skip_all()
    window = d.main_window(pid)
    heading = h.driver.script("const e = document.querySelector('main h1'); if (!e) return null; "
                              "const b = e.getBoundingClientRect(); return [Math.round(b.left + 4), Math.round(b.top + b.height / 2)];")
    heard = None
    if window is not None and heading is not None:
        left, top = d.origin(window)
        sentinel = (heading[0] + 6, heading[1])
        h.driver.script(HEAR, *sentinel)
        d.move_to(left + heading[0], top + heading[1])
        d.press("Left", alt=True)
        d.click_at(left + heading[0], top + heading[1], number=8)
        d.press("Shift_L")
        d.move_to(left + sentinel[0], top + sentinel[1])
        heard = heard_or_asked(h, log, HEARD_ALL)
        if heard is not None and not asked_since(log):
            heard = heard_once_settled(h, heard)
    asked = asked_since(log)
    moved = [entry for entry in heard if entry.startswith(("popstate", "pagehide"))] if isinstance(heard, list) else None
    where = None if asked else page_answer(h, PATH)
    city = None if asked else page_answer(h, FIELD_VALUE, CITY)
    h.check(f"[{language}] Alt+Left and the mouse's back button move nothing: once the page heard a key and a "
            "move of the pointer sent after them, and a move they began would have reached it, no move of the "
            "history came, it stays with the typed city and nothing asks",
            moved == [] and not asked and where == "/profile" and city == TYPED,
            f"heard {heard}, at {where!r}, city {city!r}, asked {asked}")
    for line in asked:
        # A move that asked holds the page until it is answered.
        if button(line, words["cancel"]) is not None:
            d.click(button(line, words["cancel"]))
    log.skip_all()

    before = h.driver.script(HISTORY)
    h.driver.script(LATER_BACK)
    question(h, d, log, language, "a move back in the history on the 我 page", words["leave_question"],
             [words["cancel"], words["ok"]], words["cancel"], f"profile-history-question-{language}.png")
    stayed(h, language, f'"{words["cancel"]}" to the move back', "/profile")
    after = h.driver.script(HISTORY)
    h.check(f'[{language}] after "{words["cancel"]}" the history stays at the entry it was at', after == before,
            f"before {before}, after {after}")

    h.driver.script(LATER_BACK)
    question(h, d, log, language, "the move back, once more,", words["leave_question"],
             [words["cancel"], words["ok"]], words["ok"])
    h.check(f'[{language}] "{words["ok"]}" lets the move back take the page away',
            wait_for(h.driver, "return window.location.pathname === '/today';", DIALOG_SECONDS),
            h.driver.script(PATH))


def press_keys(h, keys):
    """Real key presses, where the page's focus is."""
    strokes = []
    for key in keys:
        strokes += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
    h.driver.s("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": strokes}]})
    h.driver.s("DELETE", "/actions")


def let_dialogs_go(h, d, log, language):
    """Escape on every open dialog, "确定" to each question it asks."""
    for _ in range(6):
        if not h.driver.script(DIALOGS):
            return
        log.skip_all()
        h.driver.script(LATER_ESCAPE)
        line = log.next("title", 3)
        if button(line, WORDS[language]["ok"]) is not None:
            d.click(button(line, WORDS[language]["ok"]))
        wait_for(h.driver, "return !document.querySelector('[role=\"dialog\"][data-phase=\"exiting\"]');", 3)


def shortcut_checks(h, d, log, language):
    go_to(h.driver, "/today")
    wait_for(h.driver, "return !!document.querySelector('.topbar-quick-button');", DIALOG_SECONDS)
    h.driver.script("document.querySelector('.topbar-quick-button').click(); return true;")
    field = '[role="dialog"] [name="interaction-summary"]'
    typed = type_text(h.driver, field, "周末一起爬山")
    title = find_element(h.driver, '[role="dialog"] h2')
    if not h.check(f"[{language}] the quick log takes typed text", typed and title is not None):
        return
    # A click on the quick log's title: the focus leaves its fields for the page's body.
    h.driver.s("POST", f"/element/{title}/click", {})
    focus = h.driver.script("return document.activeElement ? document.activeElement.tagName : null;")
    for key, what in (("5", "moves the page behind to 我"), ("n", "opens 新增人物 on top"), ("r", "opens 新增提醒 on top")):
        press_keys(h, [key])
        # Whatever the key did has happened once the page answers again.
        h.driver.async_script("const done = arguments[arguments.length - 1]; requestAnimationFrame(() => setTimeout(() => done(true), 50));")
        where, dialogs = h.driver.script(PATH), h.driver.script(DIALOGS)
        h.check(f"[{language}] with the quick log open (focus on {focus}), the key {key!r} no longer {what}",
                where == "/today" and dialogs == 1, f"at {where!r}, {dialogs} dialogs")
    kept = h.driver.script(FIELD_VALUE, field)
    h.check(f"[{language}] the quick log keeps its text", kept == "周末一起爬山", repr(kept))
    let_dialogs_go(h, d, log, language)


MANAGED = (("organizations", "组织管理"), ("tags", "标签管理"), ("relationships", "关系类型管理"))
NAME_FIELD = '[role="dialog"] input.app-input'


def management_checks(h, d, log, language):
    words = WORDS[language]
    for panel, what in MANAGED:
        go_to(h.driver, f"/persons?manage={panel}")
        if not h.check(f"[{language}] {what} takes a typed name", type_text(h.driver, NAME_FIELD, "大学同学")):
            let_dialogs_go(h, d, log, language)
            continue
        log.skip_all()
        h.driver.script(LATER_ESCAPE)
        question(h, d, log, language, f"Escape in {what} with a typed name", words["page_question"],
                 [words["cancel"], words["ok"]], words["cancel"])
        kept = wait_for(h.driver, FIELD_VALUE, DIALOG_SECONDS, NAME_FIELD)
        h.check(f'[{language}] after "{words["cancel"]}" {what} stays open with the name', kept == "大学同学",
                repr(kept))
        h.driver.script(LATER_ESCAPE)
        question(h, d, log, language, f"Escape in {what} once more", words["page_question"],
                 [words["cancel"], words["ok"]], words["ok"])
        h.check(f'[{language}] "{words["ok"]}" lets {what} close',
                wait_for(h.driver, "return !document.querySelector('[role=\"dialog\"]');", DIALOG_SECONDS),
                str(h.driver.script(DIALOGS)))
        let_dialogs_go(h, d, log, language)


def run(h):
    with program_dialogs(h) as found:
        if found is None:
            return
        d, log = found
        pid = start_program(h, log)
        if not h.check("the program starts with its dialog log", pid is not None and h.wait_ready(), ""):
            return
        if not h.create_workspace("unsaved e2e"):
            return
        for language in ("zh-CN", "en"):
            if not h.check(f"[{language}] the page starts in the language", h.start_page(language)):
                return
            pid = profile_checks(h, d, log, pid, language)
            if pid is None or not alive(pid):
                h.check(f"[{language}] the program runs for the other checks", False, f"pid {pid}")
                return
            let_dialogs_go(h, d, log, language)
            history_checks(h, d, log, pid, language)
            shortcut_checks(h, d, log, language)
            management_checks(h, d, log, language)
