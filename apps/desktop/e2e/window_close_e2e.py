"""The window's close and the program's own dialogs, as a person meets them: the window closed
through the window manager's close (WM_DELETE_WINDOW sent to it over the X server) while an
editor holds typed text asks first, in the program's own dialog, whether to close the program
and lose the text; "继续编辑" keeps the program and the text, "关闭并丢弃修改" ends it; with
nothing unsaved the close ends it at once. The page's confirm
and alert are the program's own dialogs too, titled with its name, in the page's language; and
every text of the program's own (the tray's menu, the message after two ends of the web
process) follows a language switch.

The program writes each of its dialogs, once shown, to a log (title, texts, buttons and where
they are on the screen); the checks read it there and answer with real clicks of the X server's
test pointer. Screenshots of each dialog (the whole screen) go to the output folder.
"""

import json
import os
import signal
import time

from driver import (LATER_ESCAPE, alive, attach_driver, button, click_button, descendant_processes, ended_with,
                    go_to, labels, program_dialogs, shown, start_program, stop, type_text, unwrap, wait_for)

NAME = "window_close"
RUN_SECONDS = 65

QUESTION_ZH = "修改尚未保存，确定关闭编辑窗口？"
QUESTION_EN = "Your changes are not saved. Close the editor anyway?"
CLOSE_QUESTION_ZH = "修改尚未保存。关闭羽笺会丢失这些修改，确定关闭吗？"
CLOSE_QUESTION_EN = "Your changes are not saved. Closing Quillory loses them. Close it anyway?"
TYPED = "周末一起爬山"
FIELD = '[role="dialog"] textarea'
RELATION_FIELD = '[data-testid="relationship-dialog"] textarea'
PERSON = "关系里的林小雨"
# Generous: whether a dialog comes, or the program ends, is the verdict, not how fast.
SECONDS = 30
# The two ends of the web process fall within the spacing however long the page takes to come
# back in between.
ENVIRONMENT = {"QUILLORY_E2E_WEB_RESTART_SPACING_S": "600"}
PAGE_BACK = "return document.readyState === 'complete' && !!window.__QUILLORY__;"

LATER_ALERT = """
window.__e2eAlerted = false;
setTimeout(() => { window.alert(arguments[0]); window.__e2eAlerted = true; }, 0);
return true;
"""
FIELD_VALUE = "const f = document.querySelector(arguments[0]); return f ? f.value : null;"


def web_processes(program):
    found = []
    for pid in descendant_processes(program):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                first = f.read().split(b"\0")[0].decode("utf-8", "replace")
        except OSError:
            continue
        if os.path.basename(first) == "WebKitWebProcess":
            found.append(pid)
    return found


def end_web_process(program, other_than=()):
    """kill -9 of the program's web process (one other than `other_than`): the killed pids."""
    deadline = time.time() + SECONDS
    while time.time() < deadline:
        pids = [pid for pid in web_processes(program) if pid not in other_than]
        if pids:
            for pid in pids:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            return pids
        time.sleep(0.2)
    return []


# ---- the checks ------------------------------------------------------------------------------
def open_tag_form(h):
    go_to(h.driver, "/tags")
    if not wait_for(h.driver, "return !!document.querySelector('[data-testid=\"tags-page\"] header button');", SECONDS):
        return False
    h.driver.script("document.querySelector('[data-testid=\"tags-page\"] header button').click(); return true;")
    return type_text(h.driver, FIELD, TYPED)


def open_relationship_dialog(h, person_id):
    """A person's panel, its "关系" action: the relationship dialog, with a note typed."""
    go_to(h.driver, f"/persons?person={person_id}")
    opened = wait_for(h.driver, """
const button = Array.from(document.querySelectorAll('[role="dialog"] button')).find((b) => b.textContent.trim() === '关系');
if (!button) return false;
button.click();
return true;
""", SECONDS)
    return bool(opened) and type_text(h.driver, RELATION_FIELD, TYPED)


def switch_language_live(h, code):
    """Settings' own language button, pressed on the page as it is."""
    h.driver.script("window.dispatchEvent(new Event('quillory:open-settings')); return true;")
    label = "English" if code == "en" else "简体中文"
    pressed = click_button(h.driver, label, SECONDS)
    switched = wait_for(h.driver, "return document.documentElement.lang === arguments[0];", SECONDS, code)
    h.driver.script(LATER_ESCAPE)
    wait_for(h.driver, "return !document.querySelector('[role=\"dialog\"]');", SECONDS)
    return bool(pressed) and bool(switched)


def page_question(h, d, log, language, shot, field=FIELD, what="the editor"):
    """The page's own question (its confirm) on Escape in an editor: the program's dialog;
    "取消" keeps the text."""
    product, question, cancel, ok = (("羽笺", QUESTION_ZH, "取消", "确定") if language == "zh-CN"
                                     else ("Quillory", QUESTION_EN, "Cancel", "OK"))
    h.driver.script(LATER_ESCAPE)
    line = log.next("title")
    h.check(f"[{language}] Escape in {what} asks the page's confirm as the program's own dialog, "
            "titled with its name, its buttons in the page's language",
            line is not None and line["title"] == product and line["texts"] == [question]
            and labels(line) == [cancel, ok], shown(line))
    if line is None or button(line, cancel) is None:
        return False
    if shot:
        d.screenshot(h.out_dir, shot)
    d.click(button(line, cancel))
    kept = wait_for(h.driver, FIELD_VALUE, SECONDS, field)
    return h.check(f'[{language}] "{cancel}" gives the page its answer: {what} stays with the text',
                   kept == TYPED, repr(kept))


def close_question(h, d, log, pid, language, answer, shot):
    """The window closed by the window manager with text typed: the question first."""
    product, question, keep, close = (("羽笺", CLOSE_QUESTION_ZH, "继续编辑", "关闭并丢弃修改") if language == "zh-CN"
                                      else ("Quillory", CLOSE_QUESTION_EN, "Keep editing", "Close and discard changes"))
    window = d.main_window(pid)
    if not h.check(f"[{language}] the program's window is on the X server", window is not None, str(pid)):
        return None
    d.send_close(window)
    line = log.next("title")
    h.check(f"[{language}] the window's close with typed text asks the program's own question first",
            line is not None and line["title"] == product and line["texts"] == [question]
            and labels(line) == [keep, close], shown(line))
    chosen = button(line, keep if answer == "keep" else close)
    if chosen is None:
        return None
    if shot:
        d.screenshot(h.out_dir, shot)
    d.click(chosen)
    return line


def chinese_pass(h, d, log):
    pid = start_program(h, log)
    if not h.check("[zh-CN] the program starts with its dialog log", pid is not None and h.wait_ready(), ""):
        return False
    if not h.create_workspace("window close e2e"):
        return False
    h.start_page("zh-CN")
    menu = log.next("menu")
    while menu is not None and menu["menu"] != ["显示羽笺", "退出"]:
        menu = log.next("menu", 5)
    h.check("[zh-CN] the tray's menu reads in Chinese", menu is not None, json.dumps(log.lines(), ensure_ascii=False))
    log.skip_all()

    made = unwrap(h.invoke("create_person", {"payload": {"name": PERSON}}))
    person_id = made.get("id") if isinstance(made, dict) else None
    if not h.check("[zh-CN] a person's relationship dialog takes a typed note",
                   person_id is not None and open_relationship_dialog(h, person_id), json.dumps(made, ensure_ascii=False)):
        return False
    if not page_question(h, d, log, "zh-CN", None, RELATION_FIELD, "the relationship dialog"):
        return False
    # Let go of it: "确定" closes the dialog.
    h.driver.script(LATER_ESCAPE)
    line = log.next("title")
    if line is not None and button(line, "确定") is not None:
        d.click(button(line, "确定"))
    h.check('[zh-CN] "确定" lets the relationship dialog close',
            bool(wait_for(h.driver, "return !document.querySelector(arguments[0]);", SECONDS, RELATION_FIELD)),
            shown(line))

    if not h.check("[zh-CN] the tags page's new-tag form takes typed text", open_tag_form(h), ""):
        return False
    if not page_question(h, d, log, "zh-CN", "confirm-zh.png"):
        return False

    # "继续编辑": the program and the text stay.
    if close_question(h, d, log, pid, "zh-CN", "keep", "close-question-zh.png") is None:
        return False
    kept = wait_for(h.driver, FIELD_VALUE, SECONDS, FIELD)
    h.check('[zh-CN] after "继续编辑" the program runs on and the editor holds the text',
            alive(pid) and kept == TYPED, f"alive {alive(pid)}, field {kept!r}")

    # "关闭并丢弃修改": the program ends, with status 0.
    if close_question(h, d, log, pid, "zh-CN", "close", None) is None:
        return False
    status = ended_with(h, pid)
    return h.check('[zh-CN] after "关闭并丢弃修改" the program has ended with status 0', status == "0", repr(status))


def english_pass(h, d, log):
    log.skip_all()
    pid = start_program(h, log)
    if not h.check("[en] the program starts again on the workspace", pid is not None and h.wait_ready(), ""):
        return
    h.start_page("zh-CN")
    go_to(h.driver, "/")
    day = "document.querySelector('main header p') ? document.querySelector('main header p').textContent : null"
    before = wait_for(h.driver, f"const t = {day}; return t && /周/.test(t) ? t : null;", SECONDS)
    log.skip_all()
    switched = switch_language_live(h, "en")
    after = wait_for(h.driver, f"const t = {day}; return t && /^[A-Z][a-z]{{2}}, \\d\\d\\/\\d\\d$/.test(t) ? t : null;", SECONDS)
    h.check("[en] the language switched on Today rewrites the day at once",
            switched and bool(before) and bool(after), f"{before!r} -> {after!r}")
    menu = log.next("menu")
    h.check("[en] the tray's menu follows the switch", menu is not None and menu["menu"] == ["Show Quillory", "Quit"],
            shown(menu))

    # alert: the program's dialog with one button.
    h.driver.script(LATER_ALERT, "e2e alert")
    line = log.next("title")
    h.check("[en] the page's alert is the program's own dialog with its one button in English",
            line is not None and line["title"] == "Quillory" and line["texts"] == ["e2e alert"]
            and labels(line) == ["OK"], shown(line))
    if line is not None and button(line, "OK") is not None:
        d.screenshot(h.out_dir, "alert-en.png")
        d.click(button(line, "OK"))
        h.check("[en] the alert's OK lets the page go on", bool(wait_for(h.driver, "return window.__e2eAlerted;", SECONDS)))

    if not h.check("[en] the tags page's new-tag form takes typed text", open_tag_form(h), ""):
        return
    if not page_question(h, d, log, "en", "confirm-en.png"):
        return
    if close_question(h, d, log, pid, "en", "keep", "close-question-en.png") is None:
        return
    kept = wait_for(h.driver, FIELD_VALUE, SECONDS, FIELD)
    h.check('[en] after "Keep editing" the program runs on and the editor holds the text',
            alive(pid) and kept == TYPED, f"alive {alive(pid)}, field {kept!r}")

    # Two ends of the web process within the spacing: the program's message, in English. The
    # second end waits for the page to be back: a web process ended while it still starts
    # takes WebKit's side of the program with it, which is not what this checks.
    first = end_web_process(pid)
    proc, driver = attach_driver(h, pid) if first else (None, None)
    try:
        back = driver is not None and bool(wait_for(driver, PAGE_BACK, SECONDS))
    finally:
        stop(proc)
    second = end_web_process(pid, other_than=first) if back else []
    line = log.next("title")
    title = "The page stopped unexpectedly"
    h.check("[en] the message after two ends of the web process reads in English",
            bool(second) and line is not None and line["title"] == title
            and line["texts"] == [title, "It stopped twice within a minute. The vault is still open; reload to go on."]
            and labels(line) == ["Reload"], f"ended {first}, back {back}, ended {second}: {shown(line)}")
    if line is not None and button(line, "Reload") is not None:
        d.screenshot(h.out_dir, "page-stopped-en.png")
        d.click(button(line, "Reload"))

    # The typed text went with the web process: the close asks nothing and ends the program.
    window = d.main_window(pid)
    if window is not None:
        d.send_close(window)
    status = ended_with(h, pid)
    asked = log.next("title", 1)
    h.check("[en] with nothing unsaved the window's close ends the program at once, with status 0",
            window is not None and status == "0" and asked is None, f"status {status!r}, asked {shown(asked)}")


def run(h):
    with program_dialogs(h) as found:
        if found is None:
            return
        d, log = found
        if chinese_pass(h, d, log):
            english_pass(h, d, log)
