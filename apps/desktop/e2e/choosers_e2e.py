"""The file choosers in the page's language, as a person meets them: each folder chooser (the
first start's "open an existing vault", and Settings' "open an existing vault" and "choose where
to save") and the archive upload's chooser are the program's own, titled and labelled in the
page's language whatever the system's; the upload control on the page reads in the page's
language too.

The choosers are read from the program's dialog log (their title and buttons, where they are)
and from the X server (the titles of the program's windows), and answered with a real click of
the X server's test pointer. WebKit gives a WebDriver-driven view's file choosers to WebDriver,
so the upload's chooser is met in a program whose view no WebDriver drives, started by the
script and clicked through the X server at the places the driven program showed. The system
speaks English here (LANG=C.UTF-8), so the Chinese pass shows that the page's language, not the
system's, is what the choosers follow. Screenshots of each chooser go to the output folder.
"""

import json
import os
import time

from driver import (DIALOG_SECONDS, LATER_ESCAPE, button, ended_with, end_session, go_to, labels, program_dialogs,
                    reload_page, shown, start_program, start_undriven, stop, unwrap, wait_for)

NAME = "choosers"
RUN_SECONDS = 180

WORDS = {
    "zh-CN": {
        "setup_open": "选择已有羽笺仓库",
        "settings_open": "打开已有羽笺数据仓库",
        "save_place": "选择羽笺仓库的保存位置",
        "file": "选择文件",
        "buttons": ["取消", "选择"],
        "open_existing": "打开已有仓库",
        "switch": "切换仓库",
        "create": "创建新仓库",
        "choose_place": "选择一个文件夹（也可以是同步文件夹）",
        "upload": "上传档案",
        "control": "选择文件 未选择文件",
    },
    "en": {
        "setup_open": "Choose an existing Quillory vault",
        "settings_open": "Open an existing Quillory data vault",
        "save_place": "Choose where to save the Quillory vault",
        "file": "Choose file",
        "buttons": ["Cancel", "Select"],
        "open_existing": "Open existing vault",
        "switch": "Switch vault",
        "create": "Create new vault",
        "choose_place": "Choose a folder (a synced one works too)",
        "upload": "Upload archive",
        "control": "Choose file No file chosen",
    },
}

# Clicks, once the script's answer is back, the last enabled button whose text holds the given
# text: a chooser's question holds the page until it is answered.
CLICK_TEXT = """
const buttons = Array.from(document.querySelectorAll('button'))
  .filter((b) => !b.disabled && b.textContent.trim().includes(arguments[0]));
const target = buttons[buttons.length - 1];
if (!target) return false;
setTimeout(() => target.click(), 0);
return true;
"""

# The middle of an element, in the page's pixels from the window's top left corner.
MIDDLE_OF = """
const element = document.querySelector(arguments[0]);
if (!element) return null;
const box = element.getBoundingClientRect();
return box.width > 0 ? [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)] : null;
"""

UPLOAD_CONTROL = """
const dialog = document.querySelector('[role="dialog"]');
const group = dialog && dialog.querySelector('[role="group"]');
const input = dialog && dialog.querySelector('input[type="file"]');
if (!input) return null;
return { text: group ? group.innerText.replace(/\\s+/g, ' ').trim() : null, hidden: input.offsetParent === null,
         button: group ? !!group.querySelector('button') : false };
"""

SETUP_SHOWN = "return !!Array.from(document.querySelectorAll('button')).find((b) => b.textContent.includes(arguments[0]));"


def click_text(h, text, seconds=DIALOG_SECONDS):
    return bool(wait_for(h.driver, CLICK_TEXT, seconds, text))


def chooser(h, d, log, pid, language, what, title, shot=None, answer=True):
    """The next chooser the program shows: the program's own, titled `title` and with its
    buttons in the page's language; answered with its "cancel" unless `answer` is false. Its
    log line when it read right, else None."""
    words = WORDS[language]
    line = log.next("title")
    on_screen = d.titles_of(pid)
    ok = h.check(f"[{language}] {what} opens the program's chooser titled {title!r}, "
                 f"its buttons {' / '.join(words['buttons'])}",
                 line is not None and line["title"] == title and labels(line) == words["buttons"]
                 and title in on_screen,
                 f"dialog log: {shown(line)}; the program's windows on the X server: {on_screen}")
    if shot is not None and (line is not None or len(on_screen) > 1):
        d.screenshot(h.out_dir, shot)
    cancel = button(line, words["buttons"][0])
    if ok and not answer:
        return line
    if cancel is not None:
        d.click(cancel)
    else:
        # A chooser that is not the program's own is closed as a window manager would.
        main = d.main_window(pid)
        for window, _ in d.windows_of(pid):
            if window != main:
                d.send_close(window)
    return line if ok else None


def set_language(h, language, ready):
    """The page again in `language`, once `ready` answers."""
    h.driver.script("""
window.localStorage.setItem('quillory:onboarding-completed', 'true');
window.localStorage.setItem('quillory:shortcut-hint-shown', 'true');
window.localStorage.setItem('quillory-language', arguments[0]);
return true;
""", language)
    return bool(reload_page(h.driver, ready, DIALOG_SECONDS, WORDS[language]["open_existing"]))


def first_start(h, d, log, pid, language):
    """The set-up screen of a first start: "open an existing vault" asks for a folder."""
    words = WORDS[language]
    if not h.check(f"[{language}] the first start shows the set-up screen", set_language(h, language, SETUP_SHOWN)):
        return
    log.skip_all()
    click_text(h, words["open_existing"])
    chooser(h, d, log, pid, language, "the set-up screen's open-existing step", words["setup_open"],
            f"folder-chooser-setup-{language}.png")


def settings(h, d, log, pid, language):
    """Settings' switch: open an existing vault, and a new vault's place."""
    words = WORDS[language]
    log.skip_all()
    h.driver.script("window.dispatchEvent(new Event('quillory:open-settings')); return true;")
    click_text(h, words["switch"])
    click_text(h, words["open_existing"])
    chooser(h, d, log, pid, language, "Settings' open-existing step", words["settings_open"],
            f"folder-chooser-{language}.png")
    # Cancelled, the switch stays where it was: its choice, with the create step beside it.
    click_text(h, words["create"])
    click_text(h, words["choose_place"])
    chooser(h, d, log, pid, language, "Settings' create step", words["save_place"])
    for _ in range(3):
        h.driver.script(LATER_ESCAPE)
        if wait_for(h.driver, "return !document.querySelector('[role=\"dialog\"]');", 2):
            break


def upload_places(h, d, pid, language):
    """On the archives page of the driven program: the upload control reads in the page's
    language, and where a person clicks to reach the chooser (the sidebar's entry, the
    page's upload button, the control's button), from the window's corner; None when they
    could not be found."""
    words = WORDS[language]
    go_to(h.driver, "/archives")
    sidebar = wait_for(h.driver, MIDDLE_OF, DIALOG_SECONDS, 'nav button[data-route="archives"]')
    upload = wait_for(h.driver, """
const button = Array.from(document.querySelectorAll('main button')).find((b) => b.textContent.trim().includes(arguments[0]));
if (!button) return null;
const box = button.getBoundingClientRect();
return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];
""", DIALOG_SECONDS, words["upload"])
    click_text(h, words["upload"])
    control = wait_for(h.driver, UPLOAD_CONTROL, DIALOG_SECONDS)
    h.check(f"[{language}] the upload control reads {words['control']!r}: a button of the page's own over a "
            "hidden file input", isinstance(control, dict) and control.get("text") == words["control"]
            and control.get("hidden") is True and control.get("button") is True, json.dumps(control, ensure_ascii=False))
    # Where the button stands once the dialog has settled: the same place twice running.
    choose, before = None, None
    deadline = time.time() + DIALOG_SECONDS
    while time.time() < deadline:
        now = h.driver.script(MIDDLE_OF, '[role="dialog"] [role="group"] button') or \
            h.driver.script(MIDDLE_OF, '[role="dialog"] input[type="file"]')
        if now is not None and now == before:
            choose = now
            break
        before = now
        time.sleep(0.3)
    submit = h.driver.script(MIDDLE_OF, '[role="dialog"] .app-modal-footer button:last-of-type')
    person = h.driver.script(MIDDLE_OF, '[role="dialog"] select')
    h.screenshot(f"upload-control-{language}.png")
    h.driver.script(LATER_ESCAPE)
    wait_for(h.driver, "return !document.querySelector('[role=\"dialog\"]');", DIALOG_SECONDS)
    window = d.main_window(pid)
    if not (sidebar and upload and choose and submit and person and window):
        h.check(f"[{language}] the way to the upload's chooser is found on the page", False,
                f"sidebar {sidebar}, upload {upload}, control {choose}, person {person}, submit {submit}, "
                f"window {window}")
        return None
    return {"way": [sidebar, upload, choose], "person": person, "submit": submit}


def stored_upload(root, content, seconds=DIALOG_SECONDS):
    """The attachment in the workspace holding exactly `content`, once there is one."""
    folder = os.path.join(root, "attachments")
    deadline = time.time() + seconds
    while time.time() < deadline:
        for name in os.listdir(folder) if os.path.isdir(folder) else []:
            with open(os.path.join(folder, name), "rb") as f:
                if f.read() == content:
                    return name
        time.sleep(0.2)
    return None


def choose_and_upload(h, d, pid, language, line, places, root):
    """A file named in the chooser's location (typed, as a person may) and the upload sent:
    the file reaches the workspace byte for byte."""
    content = "# 上传的简历\n\n从程序自己的文件选择器选来。\n".encode("utf-8")
    folder = os.path.join(h.root, "upload")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "cv.md")
    with open(path, "wb") as f:
        f.write(content)
    cancel = button(line, WORDS[language]["buttons"][0])
    # The keyboard goes to the window under the pointer: the chooser's file list. Its place
    # field comes up a moment after Ctrl+L, and a key pressed sooner goes to the list: a path
    # that did not arrive whole leaves the chooser open (on a folder, or on no file), and is
    # typed again.
    d.move_to(cancel["x"] - 300, cancel["y"] - 200)
    deadline = time.time() + DIALOG_SECONDS * 2
    while line["title"] in d.titles_of(pid) and time.time() < deadline:
        d.press("l", control=True)
        time.sleep(0.5)
        d.type_keys(path)
        d.press("Return")
        settle = time.time() + 3
        while line["title"] in d.titles_of(pid) and time.time() < settle:
            time.sleep(0.1)
    # Back on the page: the person from the list's menu (it holds the keyboard while open),
    # then the upload.
    window = d.main_window(pid)
    left, top = d.origin(window)
    x, y = places["person"]
    before = len(d.windows_of(pid))
    d.click_at(left + x, top + y)
    deadline = time.time() + DIALOG_SECONDS
    while len(d.windows_of(pid)) <= before and time.time() < deadline:
        time.sleep(0.1)
    d.press("Down")
    d.press("Return")
    d.screenshot(h.out_dir, f"upload-chosen-{language}.png")
    x, y = places["submit"]
    d.click_at(left + x, top + y)
    stored = stored_upload(root, content)
    h.check(f"[{language}] a file chosen in the program's chooser is uploaded byte for byte",
            stored is not None, f"attachments: {os.listdir(os.path.join(root, 'attachments')) if os.path.isdir(os.path.join(root, 'attachments')) else None}")


def upload_chooser(h, d, log, language, places, root=None):
    """The upload's chooser in a program whose view no WebDriver drives: the person's clicks
    through the X server, tried again until the chooser comes (a click before the page is
    ready does nothing), then its title and buttons; with `root`, a file is chosen and
    uploaded into that workspace, else the chooser is cancelled."""
    words = WORDS[language]
    log.skip_all()
    proc, pid = start_undriven(h, log)
    try:
        window = None
        deadline = time.time() + 90
        while window is None and time.time() < deadline:
            window = d.main_window(pid) if pid is not None else None
            time.sleep(0.2)
        if not h.check(f"[{language}] the program whose view no WebDriver drives shows its window",
                       window is not None, f"pid {pid}"):
            return
        left, top = d.origin(window)

        def shown_yet():
            return any("title" in line for line in log.lines()[log.seen:])

        while not shown_yet() and time.time() < deadline:
            # A round begun before the page was ready may have left a dialog of the page open
            # where its clicks fell: Escape puts it away (nothing was typed into it).
            d.move_to(left + 5, top + 5)
            d.press("Escape")
            time.sleep(0.5)
            for x, y in places["way"]:
                if shown_yet():
                    break
                d.click_at(left + x, top + y)
                time.sleep(1)
            settle = time.time() + 5
            while not shown_yet() and time.time() < settle:
                time.sleep(0.1)
        line = chooser(h, d, log, pid, language, "the archive upload's file control", words["file"],
                       f"upload-chooser-{language}.png", answer=root is None)
        if root is not None and line is not None:
            choose_and_upload(h, d, pid, language, line, places, root)
        # The page is the program's again: nothing unsaved, the close ends it.
        d.send_close(window)
        status = ended_with(h, pid)
        h.check(f"[{language}] after the chooser the program closes at once, with status 0",
                status == "0", repr(status))
    finally:
        stop(proc)


def run(h):
    with program_dialogs(h) as found:
        if found is None:
            return
        d, log = found
        pid = start_program(h, log, real_choosers=True)
        if not h.check("the program starts with its dialog log and unanswered choosers",
                       pid is not None and h.wait_ready(), ""):
            return
        for language in ("en", "zh-CN"):
            first_start(h, d, log, pid, language)
        root = h.create_workspace("choosers e2e")
        if not root:
            return
        made = unwrap(h.invoke("create_person", {"payload": {"name": "上传里的林小雨"}}))
        h.check("a person is made for the archives page", isinstance(made, dict) and made.get("id") is not None,
                json.dumps(made, ensure_ascii=False))
        for language in ("zh-CN", "en"):
            if not h.check(f"[{language}] the page starts in the language", h.start_page(language)):
                return
            settings(h, d, log, pid, language)
            places = upload_places(h, d, pid, language)
            end_session(h, pid)
            if places is not None:
                # One pass chooses a file and uploads it; the other cancels.
                upload_chooser(h, d, log, language, places, root if language == "zh-CN" else None)
            pid = start_program(h, log, real_choosers=True)
            if not h.check(f"[{language}] the driven program starts again", pid is not None and h.wait_ready(), ""):
                return
