#!/usr/bin/env python3
"""The window's figures on one workspace: the real program under Xvfb, driven through the
end-to-end driver, rendering in software. Prints one `name=value` per line, a block per
language that starts with `lang=<language>`.

    measure.py --binary PATH --workspace DIR [--langs zh-CN,en] [--out DIR] [--hubs FILE]

With --hubs (the file that names the hub workspace's two hubs), each language block holds the
one-person view of each hub and the whole graph instead of the pages: ego_tags_*,
ego_relationships_* and hub_graph_* (`_shown_ms` and `_longest_frame_ms` each).

Times are taken in the page (performance.now and Date.now) and, for the program's start, from
the start time the kernel keeps for the process; memory and CPU come from /proc.
"""

import argparse
import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "apps", "desktop", "e2e"))

from driver import (Harness, Run, WebDriverError, descendant_processes, process_comm, process_stat,  # noqa: E402
                    wait_for, wait_for_file)

PAGES = ["today", "persons", "interactions", "reminders", "projects", "archives", "tags",
         "profile", "graph"]

# Per page, a script body that answers true once the page's content is on screen (not its
# loading state): the records the page exists to show.
SHOWN = {
    "today": """
const tiles = document.querySelector('[data-page="today"] section');
return !!tiles && /\\d/.test(tiles.innerText) && !tiles.innerText.includes('—');""",
    "persons": "return !!document.querySelector('[data-testid=\"person-list\"] [data-person-id]');",
    "interactions": """
const timeline = document.querySelector('[data-testid="timeline"]');
return !!timeline && !!timeline.querySelector('li, [data-interaction-id]');""",
    "reminders": "return !!document.querySelector('[data-reminder-id]');",
    "projects": "return !!document.querySelector('[data-testid=\"project-card\"]');",
    "archives": """
const page = document.querySelector('[data-testid="archives-page"]');
if (!page) return false;
if (page.querySelector('[data-testid="archive-card"]')) return true;
const people = page.querySelector('select');
return !!people && people.options.length > 1;""",
    "tags": "return !!document.querySelector('[data-testid=\"tag-card\"]');",
    "profile": """
const name = document.querySelector('main input[name="name"]');
return !!name && !name.readOnly && name.value !== '';""",
    "graph": """
const box = document.querySelector('[data-testid="graph-canvas"]');
return !!box && !!box.dataset.drawnNodes && box.dataset.drawnNodes.length > 0;""",
}

# The graph of a hub workspace: drawn, with the hub among its nodes and at least as many
# nodes as the hub has neighbours (arguments 3 and 4 of NAVIGATE_AND_WATCH).
HUB_SHOWN = """
const box = document.querySelector('[data-testid="graph-canvas"]');
const [, , , hub, least] = arguments;
return !!box && !!box.dataset.drawnNodes && box.dataset.drawnNodes.includes(hub)
  && Number(box.dataset.nodeCount) >= least;"""

GRAPH_SETTLED = """
const box = document.querySelector('[data-testid="graph-canvas"]');
return !!box && box.dataset.settled === 'true';"""

# The page's rules allow no script made from text, so each check is written into the script
# the driver runs (SHOWN_BODY, SETTLED_BODY, CHECK_BODY).
# Clicks a page in the sidebar (or, for a page without a sidebar entry, moves the address to it
# as the page's own links do) and follows the animation frames: the time from the click to
# the first frame whose content check holds, and the longest gap between two frames that
# began in the first `windowMs` after the click. Ends once both are known, or at `capMs`.
NAVIGATE_AND_WATCH = """
const [route, windowMs, capMs] = arguments;
const done = arguments[arguments.length - 1];
const shown = () => { SHOWN_BODY };
const settled = () => { SETTLED_BODY };
const button = document.querySelector(`nav button[data-route="${route}"]`);
const started = performance.now();
const clickedAt = Date.now();
let last = started;
let longest = 0;
let shownAt = null;
let settledAt = null;
if (button) {
  button.click();
} else {
  window.history.pushState(null, '', '/' + route);
  window.dispatchEvent(new PopStateEvent('popstate'));
}
const frame = () => {
  const now = performance.now();
  if (last - started < windowMs) longest = Math.max(longest, now - last);
  last = now;
  if (shownAt === null) {
    try { if (shown()) shownAt = now; } catch (error) { /* not drawn yet */ }
  }
  // Rest is watched in the same frames: a page at rest within the window counts from then,
  // not from the end of the window.
  if (settledAt === null) {
    try { if (settled()) settledAt = now; } catch (error) { /* not at rest yet */ }
  }
  const elapsed = now - started;
  if ((elapsed >= windowMs && shownAt !== null) || elapsed >= capMs) {
    done({ shown: shownAt === null ? null : shownAt - started, longest, clickedAt,
           settled: settledAt === null ? null : settledAt - started });
    return;
  }
  requestAnimationFrame(frame);
};
requestAnimationFrame(frame);
"""

# Waits, frame by frame, until a check holds; the wall-clock time (ms) of that frame, or null
# at the cap.
WAIT_FOR_FRAME = """
const [capMs] = arguments;
const done = arguments[arguments.length - 1];
const check = () => { CHECK_BODY };
const started = performance.now();
const frame = () => {
  let ok = false;
  try { ok = check(); } catch (error) { ok = false; }
  if (ok) { done(Date.now()); return; }
  if (performance.now() - started >= capMs) { done(null); return; }
  requestAnimationFrame(frame);
};
frame();
"""

# How many neighbours each hub of a hub workspace has.
HUB_NEIGHBOURS = 10_000

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
PAGE_SIZE = os.sysconf("SC_PAGE_SIZE")


# ---- processes -------------------------------------------------------------------------------
class Processes:
    """The program under test and its web processes, found below the harness's driver."""

    def __init__(self, h):
        self.h = h

    def program(self, seconds=30):
        return self.h.program_pid(seconds)

    def web(self, program):
        return [pid for pid in descendant_processes(program) if process_comm(pid).startswith("WebKitWebProces")]

    @staticmethod
    def started_at(pid):
        """The wall-clock time (s) the process started."""
        start_ticks = int(process_stat(pid)[19])
        with open("/proc/uptime", encoding="utf-8") as f:
            uptime = float(f.read().split()[0])
        return time.time() - (uptime - start_ticks / CLOCK_TICKS)

    @staticmethod
    def cpu_seconds(pids):
        total = 0
        for pid in pids:
            try:
                fields = process_stat(pid)
                total += int(fields[11]) + int(fields[12])
            except (OSError, ValueError, IndexError):
                continue
        return total / CLOCK_TICKS

    @staticmethod
    def rss_mb(pids):
        total = 0
        for pid in pids:
            try:
                with open(f"/proc/{pid}/statm", encoding="utf-8") as f:
                    total += int(f.read().split()[1]) * PAGE_SIZE
            except (OSError, ValueError, IndexError):
                continue
        return total / (1024 * 1024)


# ---- measuring -------------------------------------------------------------------------------
class Figures:
    def __init__(self):
        self.lines = []

    def put(self, name, value):
        """A figure; NA when it could not be taken (a page that never showed its content)."""
        if value is None:
            text = "NA"
        elif name.endswith(("_ms", "_mb")):
            text = f"{float(value):.0f}"
        else:
            text = f"{float(value):.3f}"
        self.lines.append(f"{name}={text}")
        print(f"{name}={text}")
        sys.stdout.flush()


def note(text):
    print(f"# {text}", file=sys.stderr)
    sys.stderr.flush()


def allow_long_scripts(h):
    h.driver.s("POST", "/timeouts", {"script": 900_000})


def prepare(h, language):
    h.driver.script("""
window.localStorage.setItem('quillory:onboarding-completed', 'true');
window.localStorage.setItem('quillory:shortcut-hint-shown', 'true');
window.localStorage.setItem('quillory-language', arguments[0]);
return true;
""", language)


def start_program(h, processes):
    """The window closed (which ends the program) and a new program started on the same
    folders; its pid and start time."""
    if os.path.exists(h.status_file):
        os.remove(h.status_file)
    h.driver.s("DELETE", "/window")
    if wait_for_file(h.status_file, 60) is None:
        raise RuntimeError("the program did not end when its window closed")
    h.restart()
    allow_long_scripts(h)
    pid = processes.program()
    if pid is None:
        raise RuntimeError("the program did not start")
    return pid, processes.started_at(pid)


def frame_time(h, body, cap_ms):
    return h.driver.async_script(WAIT_FOR_FRAME.replace("CHECK_BODY", body), cap_ms,
                                 timeout=cap_ms / 1000 + 60)


def measure_start(h, processes, figures):
    pid, started = start_program(h, processes)
    shown = frame_time(h, SHOWN["today"], 120_000)
    figures.put("start_to_today_ms", None if shown is None else shown - started * 1000)

    pid, started = start_program(h, processes)
    clicked = frame_time(h, """
const button = document.querySelector('nav button[data-route="persons"]');
if (!button) return false;
button.click();
return true;""", 60_000)
    shown = frame_time(h, SHOWN["persons"], 120_000) if clicked is not None else None
    figures.put("start_to_persons_ms", None if shown is None else shown - started * 1000)
    return pid


def measure_pages(h, processes, program, figures):
    for page in PAGES:
        cap = 300_000 if page == "graph" else 120_000
        settled_body = GRAPH_SETTLED if page == "graph" else "return false;"
        script = NAVIGATE_AND_WATCH.replace("SHOWN_BODY", SHOWN[page]).replace("SETTLED_BODY", settled_body)
        answer = h.driver.async_script(script, page, 5000, cap, timeout=cap / 1000 + 60)
        if not isinstance(answer, dict) or "error" in answer:
            note(f"{page}: {answer}")
            figures.put(f"{page}_shown_ms", None)
            figures.put(f"{page}_longest_frame_ms", None)
            continue
        figures.put(f"{page}_shown_ms", answer["shown"])
        figures.put(f"{page}_longest_frame_ms", float(answer["longest"]))
        if page == "graph":
            if answer.get("settled") is not None:
                figures.put("graph_settled_ms", answer["settled"])
            else:
                rest = frame_time(h, GRAPH_SETTLED, 600_000)
                figures.put("graph_settled_ms", None if rest is None else rest - answer["clickedAt"])
            web = processes.web(program)
            before = processes.cpu_seconds(web)
            time.sleep(30)
            figures.put("graph_idle_cpu_share", (processes.cpu_seconds(web) - before) / 30)
        else:
            time.sleep(0.5)
    figures.put("web_rss_after_pages_mb", processes.rss_mb(processes.web(program)))
    figures.put("quillory_rss_mb", processes.rss_mb([program]))


def watch(h, route, shown_body, *args):
    """Moves to a page as NAVIGATE_AND_WATCH does: the time it is shown and the longest frame."""
    cap = 300_000
    script = NAVIGATE_AND_WATCH.replace("SHOWN_BODY", shown_body).replace("SETTLED_BODY", "return false;")
    answer = h.driver.async_script(script, route, 5000, cap, *args, timeout=cap / 1000 + 60)
    if not isinstance(answer, dict) or "error" in answer:
        note(f"{route}: {answer}")
        return None, None
    return answer["shown"], float(answer["longest"])


def measure_hubs(h, processes, hubs, figures):
    """The whole graph from the sidebar, then each hub's one-person view, opened from the today
    page as another page's link opens it (the graph page keeps a focus it was opened with, so
    the whole graph comes first)."""
    tags_hub, relationships_hub = hubs
    start_program(h, processes)
    frame_time(h, SHOWN["today"], 120_000)
    shown, longest = watch(h, "graph", HUB_SHOWN, relationships_hub, 2 * HUB_NEIGHBOURS)
    figures.put("hub_graph_shown_ms", shown)
    figures.put("hub_graph_longest_frame_ms", longest)
    for name, hub in (("ego_tags", tags_hub), ("ego_relationships", relationships_hub)):
        watch(h, "today", SHOWN["today"])
        time.sleep(0.5)
        shown, longest = watch(h, f"graph?focus={hub}&depth=1", HUB_SHOWN, hub, HUB_NEIGHBOURS)
        figures.put(f"{name}_shown_ms", shown)
        figures.put(f"{name}_longest_frame_ms", longest)


def open_workspace(h, workspace):
    answer = h.invoke("open_workspace", {"path": workspace}, timeout=600)
    if not (isinstance(answer, dict) and answer.get("ok")):
        raise RuntimeError("open_workspace: " + json.dumps(answer, ensure_ascii=False)[:500])
    deadline = time.time() + 600
    while time.time() < deadline:
        status = h.invoke("get_workspace_status", {}, timeout=120)
        value = status.get("value") if isinstance(status, dict) else None
        if isinstance(value, dict) and value.get("available"):
            return
        time.sleep(0.5)
    raise RuntimeError("the workspace did not become available")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--workspace", required=True)
    parser.add_argument("--langs", default="zh-CN,en")
    parser.add_argument("--out", default="window-shots")
    parser.add_argument("--hubs")
    options = parser.parse_args()
    hubs = None
    if options.hubs is not None:
        with open(options.hubs, encoding="utf-8") as f:
            hubs = f.read().split("\n")[:2]
        if len(hubs) != 2 or not all(hubs):
            raise RuntimeError(f"{options.hubs} does not name two hubs")
    # Software rendering: no GPU, as on a machine without one.
    os.environ["LIBGL_ALWAYS_SOFTWARE"] = "1"
    os.environ["WEBKIT_DISABLE_DMABUF_RENDERER"] = "1"
    run = Run()
    binary = os.path.abspath(options.binary)
    workspace = os.path.abspath(options.workspace)
    with Harness(binary, options.out, run) as h:
        if not h.wait_ready(120):
            raise RuntimeError("the page did not load")
        allow_long_scripts(h)
        open_workspace(h, workspace)
        processes = Processes(h)
        for language in options.langs.split(","):
            print(f"lang={language}")
            sys.stdout.flush()
            prepare(h, language)
            figures = Figures()
            if hubs is not None:
                measure_hubs(h, processes, hubs, figures)
                continue
            program = measure_start(h, processes, figures)
            measure_pages(h, processes, program, figures)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (WebDriverError, RuntimeError, OSError) as error:
        print(f"window benchmark failed: {error}", file=sys.stderr)
        sys.exit(1)
