"""The file choosers in the page's language, as a person meets them: each folder chooser (the
first start's "open an existing vault", and Settings' "open an existing vault" and "choose where
to save") and the archive upload's chooser are the program's own, titled and labelled in the
page's language whatever the system's; the upload control on the page reads in the page's
language too. A file chosen there is uploaded byte for byte; one deleted after it was chosen is
refused in the page's words, naming it, in both languages, and once put back and chosen again in
the same form it is read again and uploaded. A chooser open as the page closes the
window (Settings' folder chooser) goes with it and answers as cancelled, and the program ends
cleanly.

The choosers are read from the program's dialog log (their title and buttons, where they are,
where their keyboard's focus goes, how they answered) and from the X server (the titles of the
program's windows), and answered with real clicks and keys of the X server's test pointer and
keyboard. WebKit gives a WebDriver-driven view's file choosers to WebDriver, so the upload's
chooser is met in a program whose view no WebDriver drives, started by the script: each click
there waits until the screen shows, at the place the driven program showed it, the very picture
of what it clicks, and the page's words are read as a person copies them. That picture is cut
from the driven program's screen only once the screen is known to show the element: painted in
one colour by the page, the element is seen so in every pixel, and then without it. The system speaks
English here (LANG=C.UTF-8), so the Chinese pass shows that the page's language, not the
system's, is what the choosers follow. Screenshots of each chooser go to the output folder.
"""

import json
import os
import time
from collections import Counter

from driver import (DIALOG_SECONDS, LATER_ESCAPE, WebDriverError, button, ended_with, end_session, go_to, labels,
                    program_dialogs, reload_page, shown, start_program, start_undriven, stop, unwrap, wait_for,
                    write_png)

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


SIDEBAR_ENTRY = 'nav button[data-route="archives"]'
CHOOSE_BUTTON = '[role="dialog"] [role="group"] button'

# Finds the element a look is taken of: the page's upload button by its words, any other by a
# selector.
FIND = """
function find(what, selector) {
  return what === 'upload'
    ? Array.from(document.querySelectorAll('main button')).find((b) => b.textContent.trim().includes(selector))
    : document.querySelector(selector);
}
"""

# An element's box on the page (left, top, width, height in the page's pixels) once it shows
# still, read in two frames of the page in a row, after the page has brought its animations up
# to date (a busy page may read an animation as finished while its style still holds an earlier
# frame's): alike in both, the page's fonts in, nothing over its middle (a dialog's backdrop,
# going or coming), and no animation or transition running on it, inside it or around it.
SETTLED_BOX = FIND + """
const done = arguments[arguments.length - 1];
const [what, selector] = arguments;
function settled() {
  const element = find(what, selector);
  if (!element || document.fonts.status !== 'loaded') return null;
  const moving = document.getAnimations().some((a) => a.playState === 'running' && a.effect && a.effect.target
    && (a.effect.target.contains(element) || element.contains(a.effect.target)));
  const box = element.getBoundingClientRect();
  const top = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
  const shown = top !== null && (top === element || element.contains(top));
  return !moving && shown && box.width > 0 ? [box.left, box.top, box.width, box.height].map(Math.round) : null;
}
requestAnimationFrame(() => {
  const first = settled();
  requestAnimationFrame(() => {
    const second = settled();
    done(first && second && first.join() === second.join() ? second : null);
  });
});
"""

# The proof that the screen shows the page as it is now, painted by the element itself: marked,
# its whole border box is one colour and nothing in it shows, so a box of the screen all of that
# colour was drawn from the page with the element there (a mark laid over the page may reach
# the screen before the page under it does). Its look comes and goes with no transition.
PROOF_STYLE = """
[data-e2e-still], [data-e2e-still] *, [data-e2e-still]::before, [data-e2e-still]::after,
[data-e2e-still] *::before, [data-e2e-still] *::after { transition: none !important; }
[data-e2e-proof] {
  background: #ff00ff !important; border-color: #ff00ff !important; border-radius: 0 !important;
  box-shadow: none !important; outline: none !important; opacity: 1 !important; filter: none !important;
  color: transparent !important; -webkit-text-fill-color: transparent !important; text-shadow: none !important;
  text-decoration: none !important;
}
[data-e2e-proof] *, [data-e2e-proof]::before, [data-e2e-proof]::after { visibility: hidden !important; }
"""

MARK = FIND + """
const element = find(arguments[0], arguments[1]);
if (!element) return false;
if (!document.getElementById('e2e-proof-style')) {
  const style = document.createElement('style');
  style.id = 'e2e-proof-style';
  style.textContent = arguments[2];
  document.head.appendChild(style);
}
element.setAttribute('data-e2e-still', '');
element.setAttribute('data-e2e-proof', '');
return true;
"""

# The mark taken away while transitions are still off, the style worked out with it gone, and
# only then transitions back: the element's own look returns at once, with nothing to animate.
UNMARK = FIND + """
const element = find(arguments[0], arguments[1]);
if (!element) return true;
element.removeAttribute('data-e2e-proof');
for (const each of [element, ...element.querySelectorAll('*')]) getComputedStyle(each).visibility;
element.removeAttribute('data-e2e-still');
return true;
"""

# Once the page has drawn two frames more: what may still be on its way to the screen is there.
TWO_FRAMES = """
const done = arguments[arguments.length - 1];
requestAnimationFrame(() => requestAnimationFrame(() => done(true)));
"""


def marked(pixels):
    """How many of the pixels (four bytes each, blue first) are the mark's colour: magenta, or
    all but (a neighbour's faint shadow may fall on it). Nothing of the page comes near it."""
    return sum(pixels[i] >= 0xB0 and pixels[i + 1] <= 0x30 and pixels[i + 2] >= 0xB0 for i in range(0, len(pixels), 4))


def screen_until(d, box, done, seconds=DIALOG_SECONDS):
    """The box's pixels once `done` holds for them, or the last seen with False."""
    deadline = time.time() + seconds
    while True:
        pixels = d.region(*box)
        if len(pixels) == box[2] * box[3] * 4 and done(pixels):
            return True, pixels
        if time.time() >= deadline:
            return False, pixels
        time.sleep(0.05)


def frame_answer(h, source, seconds, *args):
    """Asks a script that answers in a frame of the page until it answers something truthy;
    its last answer either way."""
    deadline = time.time() + seconds
    value = None
    while time.time() < deadline:
        try:
            value = h.driver.async_script(source, *args)
        except WebDriverError:
            value = None
        if value:
            return value
        time.sleep(0.1)
    return value


def settled_look(h, d, origin, what, selector, language, step):
    """Where an element of the driven program's page stands once still, and how it looks there
    on the screen: (box on the screen, its pixels, the whole screen then), or None after a failed
    check. The box is its inside, away from its border and from the ring of its focus. The look
    is taken only once the screen is known to show the element there: the box shown all in the
    mark's colour and then, the mark gone, none of it, so that every pixel of it was drawn again
    from the page as it is; and two looks in a row, two frames apart, alike."""

    def failed(detail):
        h.check(f"[{language}] the screen shows the driven program's {step} ({selector!r}) as its page draws it",
                False, detail)

    for _ in range(3):
        box = frame_answer(h, SETTLED_BOX, DIALOG_SECONDS, what, selector)
        if not box:
            failed(f"the page does not show it still: {box!r}")
            return None
        left, top, width, height = box
        inside = (origin[0] + left + 4, origin[1] + top + 4, max(1, width - 8), max(1, height - 8))
        area = inside[2] * inside[3]
        # Both scripts may be run again: the web view now and then loses a script's answer
        # while the page redraws.
        wait_for(h.driver, MARK, DIALOG_SECONDS, what, selector, PROOF_STYLE)
        shown_marked, seen = screen_until(d, inside, lambda pixels: marked(pixels) == area)
        wait_for(h.driver, UNMARK, DIALOG_SECONDS, what, selector)
        if not shown_marked:
            d.screenshot(h.out_dir, f"not-marked-{step}-{language}.png")
            write_png(h.out_dir, f"marked-seen-{step}-{language}.png", inside[2], inside[3], inside[2] * 4, seen)
            failed(f"box {inside}: {marked(seen)} of {area} pixels in the mark's colour")
            return None
        if frame_answer(h, SETTLED_BOX, DIALOG_SECONDS, what, selector) != box:
            # It moved or went while it was marked: it is looked at anew.
            continue
        cleared, seen = screen_until(d, inside, lambda pixels: marked(pixels) == 0)
        if not cleared:
            d.screenshot(h.out_dir, f"not-cleared-{step}-{language}.png")
            failed(f"box {inside}: {marked(seen)} of {area} pixels still in the mark's colour")
            return None
        look = d.region(*inside)
        for _ in range(10):
            try:
                h.driver.async_script(TWO_FRAMES)
            except WebDriverError:
                pass
            later = d.region(*inside)
            if later == look:
                return inside, look, d.frame()
            look = later
        failed(f"box {inside}: its look changes from frame to frame")
        return None
    failed("it moved each time it was marked")
    return None


def middle(box):
    return box[0] + box[2] // 2, box[1] + box[3] // 2


def upload_places(h, d, pid, language):
    """On the archives page of the driven program: the upload control reads in the page's
    language, and what a person sees on the way to its chooser (the sidebar's entry from the
    start page, the page's upload button, the control's button) and where a person clicks
    (the person's list, the upload), on the screen; None when they could not be found."""
    words = WORDS[language]
    window = d.main_window(pid)
    if window is None:
        h.check(f"[{language}] the driven program's window is found", False, f"pid {pid}")
        return None
    origin = d.origin(window)
    # The pointer out of the way: nothing is seen under it.
    d.move_to(1599, 999)
    go_to(h.driver, "/today")
    sidebar = settled_look(h, d, origin, "css", SIDEBAR_ENTRY, language, "sidebar")
    go_to(h.driver, "/archives")
    upload = settled_look(h, d, origin, "upload", words["upload"], language, "upload")
    click_text(h, words["upload"])
    control = wait_for(h.driver, UPLOAD_CONTROL, DIALOG_SECONDS)
    h.check(f"[{language}] the upload control reads {words['control']!r}: a button of the page's own over a "
            "hidden file input", isinstance(control, dict) and control.get("text") == words["control"]
            and control.get("hidden") is True and control.get("button") is True, json.dumps(control, ensure_ascii=False))
    choose = settled_look(h, d, origin, "css", CHOOSE_BUTTON, language, "choose")
    submit = h.driver.script(MIDDLE_OF, '[role="dialog"] .app-modal-footer button:last-of-type')
    person = h.driver.script(MIDDLE_OF, '[role="dialog"] select')
    heading = h.driver.script(MIDDLE_OF, '[role="dialog"] h2')
    h.screenshot(f"upload-control-{language}.png")
    h.driver.script(LATER_ESCAPE)
    wait_for(h.driver, "return !document.querySelector('[role=\"dialog\"]');", DIALOG_SECONDS)
    if not (sidebar and upload and choose and submit and person and heading):
        h.check(f"[{language}] the way to the upload's chooser is found on the page", False,
                f"sidebar {sidebar and sidebar[0]}, upload {upload and upload[0]}, control {choose and choose[0]}, "
                f"person {person}, submit {submit}, heading {heading}")
        return None

    def at(place):
        return origin[0] + place[0], origin[1] + place[1]

    return {"sidebar": sidebar, "upload": upload, "choose": choose, "person": at(person), "submit": at(submit),
            "heading": at(heading)}


def stored_upload(root, content, seconds=DIALOG_SECONDS):
    """The attachment in the workspace holding exactly `content`, once there is one."""
    folder = os.path.join(root, "attachments")
    deadline = time.time() + seconds
    while time.time() < deadline:
        for name in os.listdir(folder) if os.path.isdir(folder) else []:
            # The program writes a file under a passing name (a leading dot, ".tmp-" in it) and
            # renames it once it is whole: such a name may be gone by the time it is read.
            if name.startswith(".") and ".tmp-" in name:
                continue
            try:
                with open(os.path.join(folder, name), "rb") as f:
                    if f.read() == content:
                        return name
            except FileNotFoundError:
                continue
        time.sleep(0.2)
    return None


PLACE_FIELD = "GtkFileChooserEntry"


def chooser_gone(d, log, pid, title, seconds=DIALOG_SECONDS):
    """How the chooser titled `title` answered ("chosen", "cancelled"), once it has answered and
    its window is gone from the screen; None when it did not."""
    answer = log.next("answered", seconds, lambda entry: entry.get("chooser") == title)
    deadline = time.time() + seconds
    while title in d.titles_of(pid) and time.time() < deadline:
        time.sleep(0.1)
    return answer["answered"] if answer is not None and title not in d.titles_of(pid) else None


def choose_path(d, log, line, since, path, language):
    """Names `path` in the open chooser's place field (typed, as a person may) and chooses it:
    true once the chooser answered that a file was chosen. `since` is where the chooser's lines
    begin in the log."""
    title = line["title"]
    cancel = button(line, WORDS[language]["buttons"][0])
    d.move_to(cancel["x"] - 300, cancel["y"] - 200)
    window = d.window_titled(line["pid"], title)
    if window is None:
        return False

    def focused():
        moves = [entry for entry in log.lines()[since:] if "focus" in entry and entry.get("in") == title]
        return bool(moves) and moves[-1]["focus"] == PLACE_FIELD

    # Every key goes to the chooser alone: one it takes after it answered goes nowhere, never
    # to the page under it (where Return would click the control that opens it again).
    with d.keys_only_to(window):
        for _ in range(3):
            # Whatever the chooser does with the keyboard from here on is in the log past `mark`.
            mark = len(log.lines())
            # The place field takes the keyboard after Ctrl+L; the chooser may take it back to
            # its list once the list is read, and a path typed there is lost: then it is named
            # again.
            if not focused():
                d.press("l", control=True)
                log.next("focus", DIALOG_SECONDS,
                         lambda entry: entry.get("in") == title and entry["focus"] == PLACE_FIELD)
            d.press("a", control=True)
            d.type_keys(path)
            # The chooser greys its choose button out while it holds nothing it would take, and
            # lets a Return go by then; a busy one makes it usable only a while after the path
            # came. Return waits for that, as a person waits.
            usable = choose_usable(d, line, language, 10)
            d.press("Return")
            outcome = typed_outcome(log, title, mark)
            if outcome == "answered":
                return chooser_gone(d, log, line["pid"], title) == "chosen"
            print(f"     {title}: the path is typed again ({outcome or 'no answer'}, its choose button "
                  f"{'usable' if usable else 'greyed out'} at Return)")
    return False


def choose_usable(d, line, language, seconds=DIALOG_SECONDS):
    """Whether the chooser's choose button comes to look as its cancel button does (a button
    greyed out differs from it in every pixel of its face) within `seconds`."""
    cancel, choose = (button(line, label) for label in WORDS[language]["buttons"])

    def face(entry):
        return d.region(entry["x"] + 2, entry["y"] + 2, 4, entry["height"] - 4)

    deadline = time.time() + seconds
    while time.time() < deadline:
        if face(choose) == face(cancel):
            return True
        time.sleep(0.05)
    return False


def typed_outcome(log, title, mark, seconds=10):
    """After a path was typed into the place field of the chooser `title` and Return pressed:
    "answered" once the chooser answered, "lost" once the keyboard went from its place field to
    another of its parts (keys typed then went there), whichever the log past `mark` shows first;
    None when neither comes within `seconds` (a chooser says nothing of a path it does not
    take): the path is then typed again. Only the chooser's answer is a verdict."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        for entry in log.lines()[mark:]:
            if "answered" in entry and entry.get("chooser") == title:
                return "answered"
            if entry.get("in") == title and entry.get("focus") not in (PLACE_FIELD, ""):
                return "lost"
        time.sleep(0.1)
    return None


def pick_person(d, pid, places):
    """The upload's person: the first in the list's menu (which holds the keyboard while
    open), chosen with the keyboard; true once the menu has come and gone."""
    before = len(d.windows_of(pid))
    d.click_at(*places["person"])
    deadline = time.time() + DIALOG_SECONDS
    while len(d.windows_of(pid)) <= before and time.time() < deadline:
        time.sleep(0.1)
    opened = len(d.windows_of(pid)) > before
    d.press("Down")
    d.press("Return")
    while len(d.windows_of(pid)) > before and time.time() < deadline:
        time.sleep(0.1)
    return opened and len(d.windows_of(pid)) == before


def shown_text(d, expected, seconds=DIALOG_SECONDS):
    """The page's text as a person copies it (Ctrl+A, Ctrl+C, where the pointer is), once it
    holds `expected`; the last copy otherwise."""
    text = None
    deadline = time.time() + seconds
    while time.time() < deadline:
        d.press("a", control=True)
        d.press("c", control=True)
        text = d.clipboard_text()
        if text is not None and expected in text:
            return text
        time.sleep(0.2)
    return text


WAY = ("sidebar", "upload", "choose")


def open_upload_chooser(h, d, log, pid, language, places, start):
    """The person's way to the upload's chooser through the X server from the step `start`
    (the sidebar's 资料 on the start page, the page's upload button, the upload dialog's
    control), each step once the page shows what it clicks as the driven program showed it;
    the control's button of a dialog still open is clicked at once (it has the focus, and
    looks it). The chooser's log line, with where its lines begin, or None."""
    words = WORDS[language]
    first = start == "sidebar"
    log.skip_all()
    for step in WAY[WAY.index(start):]:
        box, look, screen = places[step]
        # Nothing under the pointer while the page is looked at.
        d.move_to(1599, 999)
        still_open = step == start == "choose"
        if not still_open and not h.check(f"[{language}] the undriven program's page shows its {step} as the driven "
                                          "one did", d.wait_for_region(box, look), f"box {box}"):
            d.screenshot(h.out_dir, f"not-shown-{step}-{language}.png")
            write_png(h.out_dir, f"expected-screen-{step}-{language}.png", *screen)
            for seen, pixels in (("expected", look), ("seen", d.region(*box))):
                write_png(h.out_dir, f"{seen}-{step}-{language}.png", box[2], box[3], box[2] * 4, pixels)
            return None
        d.click_at(*middle(box))
    line = chooser(h, d, log, pid, language, "the archive upload's file control", words["file"],
                   f"upload-chooser-{language}.png" if first else None, answer=False)
    if line is not None:
        line["pid"] = pid
    return (line, log.seen) if line is not None else None


def upload_chosen(h, d, log, pid, language, places, root, start):
    """A file named in the chooser's place field and the upload sent: it reaches the workspace
    byte for byte."""
    content = "# 上传的简历\n\n从程序自己的文件选择器选来。\n".encode("utf-8")
    path = upload_file(h, "cv.md", content)
    opened = open_upload_chooser(h, d, log, pid, language, places, start)
    if opened is None:
        return
    line, since = opened
    chosen = choose_path(d, log, line, since, path, language)
    picked = pick_person(d, pid, places)
    d.screenshot(h.out_dir, f"upload-chosen-{language}.png")
    d.click_at(*places["submit"])
    stored = stored_upload(root, content)
    h.check(f"[{language}] a file chosen in the program's chooser is uploaded byte for byte",
            chosen and picked and stored is not None,
            f"chosen {chosen}, person picked {picked}, attachments: "
            f"{os.listdir(os.path.join(root, 'attachments')) if os.path.isdir(os.path.join(root, 'attachments')) else None}")


def upload_file(h, name, content):
    folder = os.path.join(h.root, "upload")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(content)
    return path


VANISHED = {
    "zh-CN": "无法读取所选文件「{}」，它可能已被移动或删除。",
    "en": "Could not read the chosen file “{}”; it may have been moved or deleted.",
}


GONE = b"# gone\n"


def upload_vanished(h, d, log, pid, language, places, start):
    """A file chosen in the program's chooser, then deleted before 上传: the upload is refused in
    the page's words, naming the file. The dialog stays open with its message. The file's path
    once the refusal was seen, else None."""
    name = f"gone-{language}.md"
    path = upload_file(h, name, GONE)
    opened = open_upload_chooser(h, d, log, pid, language, places, start)
    if opened is None:
        return
    line, since = opened
    chosen = choose_path(d, log, line, since, path, language)
    picked = pick_person(d, pid, places)
    os.remove(path)
    d.click_at(*places["submit"])
    expected = VANISHED[language].format(name)
    text = shown_text(d, expected)
    # A click on the dialog's title lets go of the copied selection.
    d.click_at(*places["heading"])
    d.screenshot(h.out_dir, f"upload-vanished-{language}.png")
    refused = h.check(f"[{language}] a chosen file deleted before 上传 is refused in the page's words: {expected!r}",
                      chosen and picked and text is not None and expected in text,
                      f"chosen {chosen}, person picked {picked}, the page's text: {(text or '')[:600]!r}")
    return path if refused else None


def shown_below(d, box, look, reach, seconds=DIALOG_SECONDS):
    """How far below the box (1 to `reach` pixels) the screen shows `look`, the box's pixels as
    the driven program showed them, once it does; None when it does not within `seconds`.
    It is seen where the most of its drawn pixels (those not of its face's colour: its icon and
    words) are, and only once nine in ten of those and of all its pixels are: a bare stretch of
    the dialog, all face, differs in its drawn pixels, and a place a pixel or two off matches
    fewer of them than the place itself. The screen may still show the page from before the
    line that moves it down (the page's text holds the line before its pixels do): it counts
    only once the box itself no longer shows it, and the same place is seen in two looks in a
    row."""
    left, top, width, height = box
    wanted = [pixel & 0xFFFFFF for pixel in memoryview(look).cast("I")]
    face = Counter(wanted).most_common(1)[0][0]
    drawn = [i for i, pixel in enumerate(wanted) if pixel != face]
    deadline = time.time() + seconds
    last = None
    while True:
        raw = d.region(left, top, width, height + reach)
        place = None
        if drawn and len(raw) == width * (height + reach) * 4:
            seen = [pixel & 0xFFFFFF for pixel in memoryview(raw).cast("I")]
            matched = [sum(seen[dy * width + i] == wanted[i] for i in drawn) for dy in range(reach + 1)]
            best, lower = max((count, dy) for dy, count in enumerate(matched) if dy > 0)
            whole = sum(a == b for a, b in zip(seen[lower * width:(lower + height) * width], wanted))
            if matched[0] < 0.9 * len(drawn) and best >= 0.9 * len(drawn) and whole >= 0.9 * len(wanted):
                place = lower
        if place is not None and place == last:
            return place
        last = place
        if time.time() >= deadline:
            return None
        time.sleep(0.1)


def chosen_again(h, d, log, pid, language, places, root, path):
    """The vanished file put back at its path and chosen again in the same upload form, its
    refusal still shown: the file is read again and uploaded byte for byte (a form whose file
    input still held the path would take the same path as no change, and keep the file it read
    before). The refusal's line pushes the dialog's lower part down: its choose button is clicked
    where the screen shows it, and 上传 as far below its place. True once the file is in the
    workspace, the dialog then on its way out."""
    upload_file(h, os.path.basename(path), GONE)
    # Nothing under the pointer while the dialog is looked at.
    d.move_to(1599, 999)
    box, look, screen = places["choose"]
    lower = shown_below(d, box, look, 150)
    if not h.check(f"[{language}] the undriven program's dialog shows its choose under the refusal as the driven "
                   "one did", lower is not None, f"box {box}"):
        d.screenshot(h.out_dir, f"not-shown-choose-again-{language}.png")
        return False
    moved = dict(places, choose=((box[0], box[1] + lower, box[2], box[3]), look, screen),
                 submit=(places["submit"][0], places["submit"][1] + lower))
    opened = open_upload_chooser(h, d, log, pid, language, moved, "choose")
    if opened is None:
        return False
    line, since = opened
    chosen = choose_path(d, log, line, since, path, language)
    d.click_at(*moved["submit"])
    stored = stored_upload(root, GONE)
    text = None
    if stored is None:
        # What the page says instead, for the record: the verdict is the workspace's.
        d.screenshot(h.out_dir, f"upload-again-{language}.png")
        text = shown_text(d, VANISHED[language].format(os.path.basename(path)), 5)
        # A click on the dialog's title (raised as far as the rest went down) lets go of the
        # copied selection.
        d.click_at(places["heading"][0], places["heading"][1] - lower)
    h.check(f"[{language}] a vanished file put back and chosen again in the same upload form is read again and "
            "uploaded byte for byte", chosen and stored is not None,
            f"chosen {chosen}, the page's text: {(text or '')[:600]!r}")
    return stored is not None


def upload_chooser(h, d, log, language, places, root):
    """The upload's chooser in a program whose view no WebDriver drives, met through the X
    server as a person meets it. In both languages a file deleted after it was chosen is
    refused; then in Chinese it is put back and chosen again, and another chosen file is
    uploaded, in English the chooser is cancelled first. The program then closes at once."""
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
        if language == "zh-CN":
            path = upload_vanished(h, d, log, pid, language, places, "sidebar")
            if path is None or not chosen_again(h, d, log, pid, language, places, root, path):
                # A dialog that may still be open (nothing typed in it) goes with Escape; one
                # whose upload went through goes by itself.
                d.press("Escape")
            # The next upload starts once the page shows its upload button as the driven
            # program showed it: the dialog gone.
            upload_chosen(h, d, log, pid, language, places, root, "upload")
        else:
            opened = open_upload_chooser(h, d, log, pid, language, places, "sidebar")
            if opened is not None:
                d.click(button(opened[0], WORDS[language]["buttons"][0]))
                h.check(f"[{language}] the upload's chooser answers its cancel as such",
                        chooser_gone(d, log, pid, opened[0]["title"]) == "cancelled")
            upload_vanished(h, d, log, pid, language, places, "choose")
        # The page is the program's again: nothing typed, the close ends it.
        d.send_close(window)
        status = ended_with(h, pid)
        h.check(f"[{language}] after the chooser the program closes at once, with status 0", status == "0",
                repr(status))
    finally:
        stop(proc)


def gone_with_window(h, d, log, pid, title, what):
    """The window closed by the page (as WebDriver closes it) while the chooser `title` is open:
    the chooser goes with it and answers as cancelled, and the program ends with status 0. (The
    window manager's close waits while a chooser, modal to the window, is open.)"""
    log.skip_all()
    h.driver.s("DELETE", "/window")
    answered = log.next("answered", DIALOG_SECONDS, lambda entry: entry.get("chooser") == title)
    status = ended_with(h, pid)
    h.check(f"{what}, open as the window closes, goes with it and answers as cancelled; the program ends "
            "with status 0", answered is not None and answered["answered"] == "cancelled" and status == "0",
            f"answer {shown(answered)}, exit status {status!r}")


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
                upload_chooser(h, d, log, language, places, root)
            pid = start_program(h, log, real_choosers=True)
            if not h.check(f"[{language}] the driven program starts again", pid is not None and h.wait_ready(), ""):
                return
        # Settings' folder chooser open as the window closes.
        words = WORDS["en"]
        if not h.check("[en] the page starts in the language", h.start_page("en")):
            return
        log.skip_all()
        h.driver.script("window.dispatchEvent(new Event('quillory:open-settings')); return true;")
        click_text(h, words["switch"])
        click_text(h, words["open_existing"])
        if chooser(h, d, log, pid, "en", "Settings' open-existing step", words["settings_open"], answer=False):
            gone_with_window(h, d, log, pid, words["settings_open"], "[en] Settings' folder chooser")
