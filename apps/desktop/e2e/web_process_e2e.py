"""The web process: it runs in WebKit's sandbox (a seccomp filter and namespaces of its own,
the workspace out of its sight), and when it ends the window loads the page again by itself,
on the same workspace, with one line on standard error naming why; a second end within a
minute asks the person with a native message instead.

WebKitWebDriver gives up its session when the page's web process dies, while the program lives
on; the checks after an end reach the same window through a second WebKitWebDriver that
attaches to the running program's inspector address."""

import json
import os
import signal
import subprocess
import time

from driver import WebDriverError, attach_driver, descendant_processes, go_to, stop, wait_for

NAME = "web_process"

PERSON = "沙箱里的林小雨"
ENDED = "网页进程已结束："
UNSANDBOXED = "网页进程未放入沙箱："
QUESTION_TITLE = "页面意外停止运行"
# The namespaces WebKit's sandbox makes for the web process; it shares the user namespace
# (none is needed by root) and the IPC one (X11 shared memory) with the program.
OWN_NAMESPACES = ("mnt", "pid", "net", "uts")
# Generous: whether the page comes back is the verdict, not how fast.
BACK_SECONDS = 30
# The program asks rather than reloads at a second end within the minute after a reload. Here
# that time is ten minutes, so the second end falls within it however slowly the checks before
# it run (the minute itself is held by the native tests).
ENVIRONMENT = {"QUILLORY_E2E_WEB_RESTART_SPACING_S": "600"}

SHOWS_PERSON = """
return location.pathname === '/persons' && !!document.querySelector('nav button[data-route]')
  && !!window.__QUILLORY__ && document.body.innerText.includes(arguments[0]);
"""


# ---- processes -------------------------------------------------------------------------------
def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return [part.decode("utf-8", "replace") for part in f.read().split(b"\0") if part]
    except OSError:
        return []


def web_processes(program):
    """The program's web content processes, however deep (the sandbox puts bubblewrap between):
    those whose own program is WebKitWebProcess, not a launcher that names it."""
    return [pid for pid in descendant_processes(program)
            if os.path.basename((command_line(pid) or [""])[0]) == "WebKitWebProcess"]


def wait_web_processes(program, seconds, other_than=()):
    deadline = time.time() + seconds
    while time.time() < deadline:
        found = [pid for pid in web_processes(program) if pid not in other_than]
        if found:
            return found
        time.sleep(0.2)
    return []


def status(pid):
    try:
        with open(f"/proc/{pid}/status", encoding="utf-8") as f:
            return dict(line.rstrip("\n").split(":\t", 1) for line in f if ":\t" in line)
    except OSError:
        return {}


def namespaces(pid):
    found = {}
    for name in OWN_NAMESPACES + ("user", "ipc"):
        try:
            found[name] = os.readlink(f"/proc/{pid}/ns/{name}")
        except OSError:
            found[name] = None
    return found


def page_text(driver):
    try:
        return driver.script("return [location.href, document.body ? document.body.innerText : ''];")
    except WebDriverError as error:
        return f"unreadable: {error}"


def log_lines(h, marker):
    if not os.path.exists(h.log_path):
        return []
    with open(h.log_path, encoding="utf-8", errors="replace") as f:
        return [line.rstrip("\n") for line in f if marker in line]


def wait_log_lines(h, marker, count, seconds):
    deadline = time.time() + seconds
    lines = log_lines(h, marker)
    while len(lines) < count and time.time() < deadline:
        time.sleep(0.2)
        lines = log_lines(h, marker)
    return lines


# ---- a second driver on the running program ------------------------------------------------
# ---- checks ----------------------------------------------------------------------------------
def sandbox_checks(h, program, root):
    web = wait_web_processes(program, 10)
    unsandboxed = log_lines(h, UNSANDBOXED)
    h.check("the program turns the web process's sandbox on here", not unsandboxed,
            json.dumps(unsandboxed, ensure_ascii=False))
    if not h.check("the program's web process is found", bool(web), f"program {program}"):
        return
    own, theirs = namespaces(program), {pid: namespaces(pid) for pid in web}
    fields = {pid: {k: status(pid).get(k) for k in ("Seccomp", "Seccomp_filters", "NoNewPrivs")}
              for pid in web}
    print(f"     program {program} {json.dumps(own)}")
    for pid in web:
        print(f"     web process {pid} {json.dumps(fields[pid])} {json.dumps(theirs[pid])}")
    h.check("the web process runs under a seccomp filter that it cannot drop (Seccomp: 2, NoNewPrivs: 1)",
            all(f["Seccomp"] == "2" and f["NoNewPrivs"] == "1" for f in fields.values()),
            json.dumps(fields))
    h.check("the web process has mount, PID, network and host-name namespaces of its own",
            all(ns[name] is not None and ns[name] != own[name]
                for ns in theirs.values() for name in OWN_NAMESPACES),
            json.dumps({"program": own, "web": theirs}))
    # Its /tmp is its own: the workspace (under the harness's temporary folder) is not there.
    h.check("the workspace is out of the web process's sight",
            all(os.path.isdir(root) and not os.path.exists(f"/proc/{pid}/root{root}") for pid in web),
            root)


def end_web_process(program):
    """kill -9 of the program's web processes; the killed pids."""
    killed = []
    for pid in web_processes(program):
        try:
            os.kill(pid, signal.SIGKILL)
            killed.append(pid)
        except ProcessLookupError:
            pass
    return killed


def question_shown(h, seconds):
    """Whether a top-level window titled as the question is on the display."""
    deadline = time.time() + seconds
    tree = ""
    while time.time() < deadline:
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=h.env, capture_output=True,
                              text=True, errors="replace", timeout=30).stdout
        if f'"{QUESTION_TITLE}"' in tree:
            return True, ""
        time.sleep(0.3)
    return False, tree[-1500:]


def run(h):
    if not h.check("web process: page loads with the bridge", h.wait_ready()):
        return
    root = h.create_workspace("web process e2e")
    if not root:
        return
    made = h.invoke("create_person", {"payload": {"name": PERSON}})
    if not h.check("a person of the workspace", isinstance(made, dict) and made.get("ok") is True,
                   json.dumps(made, ensure_ascii=False)):
        return
    h.start_page("zh-CN")
    go_to(h.driver, "/persons")
    if not h.check("the people page shows the person before the end",
                   bool(wait_for(h.driver, SHOWS_PERSON, 20, PERSON)),
                   json.dumps(page_text(h.driver), ensure_ascii=False)[:1500]):
        return

    program = h.program_pid()
    if not h.check("the program's process is found", program is not None, h.binary):
        return
    sandbox_checks(h, program, root)

    # The end: the web process killed. The session that drove it is gone with it.
    ended_before = len(log_lines(h, ENDED))
    killed = end_web_process(program)
    started = time.monotonic()
    if not h.check("the web process is killed", bool(killed), f"program {program}"):
        return
    # The program writes its line when it has taken the end in: the old session is gone then.
    lines = wait_log_lines(h, ENDED, ended_before + 1, BACK_SECONDS)[ended_before:]
    h.check("one line on standard error names the end's reason",
            len(lines) == 1 and "crashed" in lines[0] and "页面重新加载" in lines[0],
            json.dumps(lines, ensure_ascii=False))
    proc, driver = attach_driver(h, program)
    try:
        if not h.check("a new driver reaches the program's window", driver is not None, ""):
            return
        back = wait_for(driver, SHOWS_PERSON, BACK_SECONDS, PERSON)
        seconds = time.monotonic() - started
        h.check("the page comes back by itself on the same workspace, showing its person", bool(back),
                json.dumps(page_text(driver), ensure_ascii=False)[:1500])
        if not back:
            return
        print(f"     the page was back {seconds:.2f} s after the kill (including the start of a new driver)")
        h.driver = driver  # the harness's calls and its clean-up go to the attached session
        answer = h.invoke("get_workspace_status")
        value = answer.get("value") if isinstance(answer, dict) and answer.get("ok") else None
        h.check("the workspace is still open, as it was",
                isinstance(value, dict) and value.get("path") == root and value.get("available") is True,
                json.dumps(answer, ensure_ascii=False))
        again = wait_web_processes(program, 10, killed)
        h.check("the new web process is in the sandbox too",
                bool(again) and all(status(pid).get("Seccomp") == "2" for pid in again),
                json.dumps({pid: status(pid).get("Seccomp") for pid in again}))

        # A second end within the spacing: no second reload by itself, a question instead.
        end_web_process(program)
        lines = wait_log_lines(h, ENDED, ended_before + 2, 10)[ended_before:]
        h.check("a second end within the spacing is one more line, which says the person is asked",
                len(lines) == 2 and "一分钟内第二次" in lines[1], json.dumps(lines, ensure_ascii=False))
        shown, tree = question_shown(h, 15)
        h.check("a second end within the spacing shows the native question", shown, tree)
    finally:
        stop(proc)
