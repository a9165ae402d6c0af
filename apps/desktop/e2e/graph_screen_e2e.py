"""The graph screens in the real window: on a workspace with people, a relationship and an
interaction made through the commands, the graph page draws its nodes on a canvas, the ego
view of a person shows that person's neighbourhood, the heatmap shows today's count and the
network report its totals. Screenshots: graph-screen.png, graph-ego.png, graph-report.png,
graph-heatmap.png."""

import datetime
import json
import time

from driver import WebDriverError, find_element, go_to, reload_page, wait_for

NAME = "graph_screen"
RUN_SECONDS = 125


def made(h, command, payload):
    """The `data` of a create command's result, or None (and a failed check)."""
    answer = h.invoke(command, {"payload": payload})
    value = answer.get("value") if isinstance(answer, dict) and answer.get("ok") else None
    data = value.get("data") if isinstance(value, dict) else None
    h.check(f"{command} answers", isinstance(data, dict), json.dumps(answer, ensure_ascii=False))
    return data if isinstance(data, dict) else None


def go(h, route):
    """Chooses a page in the sidebar."""
    return bool(wait_for(h.driver, """
const button = document.querySelector(`nav button[data-route="${arguments[0]}"]`);
if (!button) return false;
button.click();
return true;
""", 20, route))


# What the canvas holds: the items of its node data set, and how many of its pixels carry the
# person colour (#3b82f6), which only drawn person dots have.
CANVAS_STATE = """
const box = document.querySelector('[data-testid="graph-canvas"]');
const canvas = box && box.querySelector('canvas');
if (!canvas || canvas.width === 0) return null;
const context = canvas.getContext('2d');
const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
let blue = 0;
for (let i = 0; i < pixels.length; i += 4) {
  if (Math.abs(pixels[i] - 0x3b) < 12 && Math.abs(pixels[i + 1] - 0x82) < 12 && Math.abs(pixels[i + 2] - 0xf6) < 12) blue += 1;
}
return {
  drawn: (box.dataset.drawnNodes || '').split(',').filter(Boolean),
  blue,
  title: (document.querySelector('[data-testid="graph-mode-title"]') || {}).textContent || '',
  nodes: (document.querySelector('[data-testid="graph-node-count"]') || {}).textContent || '',
  loading: !!Array.from(document.querySelectorAll('[data-testid="graph-mode"] span')).find((s) => /Loading|加载中/.test(s.textContent)),
};
"""


# Counts the frames the canvas draws over about half a second of animation frames.
QUIET_FRAMES = """
const done = arguments[arguments.length - 1];
const box = document.querySelector('[data-testid="graph-canvas"]');
const before = box.dataset.draws ?? null;
let frames = 0;
const tick = () => {
  frames += 1;
  if (frames < 30) requestAnimationFrame(tick);
  else setTimeout(() => done({ before, after: box.dataset.draws ?? null, frames }), 200);
};
requestAnimationFrame(tick);
"""

# A person's dot on the large canvas to click: in view, clear of the toolbar and the card, and
# with no other node drawn over the point clicked (the page's pixel, rounded as a pointer is).
# Of those, one whose click the rule of old got wrong (a later node within its reach of 4.5
# pixels beyond the edge), the one with the nearest neighbour first.
DOT_TO_CLICK = """
const [radii, people, skip] = arguments;
const box = document.querySelector('[data-testid="graph-canvas"]');
const view = box.graphView();
const places = box.graphPositions();
const order = (box.dataset.drawnNodes || '').split(',').filter(Boolean);
const rect = box.getBoundingClientRect();
const wanted = new Set(people);
const points = order.map((id, index) => ({
  id, index,
  x: places[id].x * view.scale + view.offsetX,
  y: places[id].y * view.scale + view.offsetY,
  r: Math.max((radii[id] ?? 46) * view.scale, 1.5),
}));
let best = null;
for (const p of points) {
  if (!wanted.has(p.id) || p.id === skip) continue;
  if (p.x < 40 || p.x > rect.width - 420 || p.y < 110 || p.y > rect.height - 60) continue;
  const px = Math.round(rect.left + p.x);
  const py = Math.round(rect.top + p.y);
  const cx = px - rect.left;
  const cy = py - rect.top;
  let covered = false;
  let nearest = Infinity;
  let oldMiss = false;
  for (const q of points) {
    if (q === p) continue;
    const d = Math.hypot(q.x - cx, q.y - cy);
    if (d <= q.r + 0.5) covered = true;
    nearest = Math.min(nearest, d - q.r);
    if (q.index > p.index && d <= q.r + 4.5) oldMiss = true;
  }
  if (covered) continue;
  const rank = (oldMiss ? 0 : 1e6) + nearest;
  if (best === null || rank < best.rank) best = { id: p.id, x: px, y: py, nearest, oldMiss, scale: view.scale, rank };
}
return best;
"""


def drawn_radius(node):
    """The radius the canvas draws a node at, in graph units, for the owner and persons."""
    degree = min(node.get("degree") or 0, 8)
    if node.get("type") == "self":
        return max(min(76, 62 + degree) / 1.65, 34)
    importance = (node.get("metadata") or {}).get("importance", 3)
    return max(min(56, 36 + 2 * importance + degree) / 1.65, 20)


ZOOM_LABELS = {"Zoom in": "放大", "Zoom out": "缩小"}

SCALE = """
const box = document.querySelector('[data-testid="graph-canvas"]');
const view = box && typeof box.graphView === 'function' ? box.graphView() : null;
return view ? view.scale : null;
"""


def pointer(h, *steps):
    """Real pointer input through WebDriver: the steps of one mouse, in viewport pixels."""
    h.driver.s("POST", "/actions", {"actions": [{
        "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
        "actions": list(steps)}]})
    h.driver.s("DELETE", "/actions")


def click_at(h, x, y):
    pointer(h, {"type": "pointerMove", "duration": 0, "x": x, "y": y, "origin": "viewport"},
            {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0})


def wheel_at(h, x, y, delta_y):
    """The wheel turned over a point: WebDriver's wheel when it has one, else the event the
    page would get from it."""
    try:
        h.driver.s("POST", "/actions", {"actions": [{
            "type": "wheel", "id": "wheel",
            "actions": [{"type": "scroll", "x": x, "y": y, "deltaX": 0, "deltaY": delta_y,
                         "duration": 0, "origin": "viewport"}]}]})
        h.driver.s("DELETE", "/actions")
        return "webdriver"
    except WebDriverError:
        h.driver.script("""
const [x, y, deltaY] = arguments;
document.elementFromPoint(x, y).dispatchEvent(new WheelEvent('wheel', { deltaY, clientX: x, clientY: y, bubbles: true, cancelable: true }));
return true;
""", x, y, delta_y)
        return "event"


def card_of(h, label):
    return wait_for(h.driver, """
const card = document.querySelector('[data-testid="person-card"]');
return card && card.textContent.includes(arguments[0]) ? card.textContent : null;
""", 20, label)


def clicks_open_cards(h, labels, radii):
    """At the fitted view of the large graph a click on a dot opens that person's card; after a
    zoom with the wheel and with the buttons, a click does again."""
    people = list(labels)
    dot = h.driver.script(DOT_TO_CLICK, radii, people, None)
    if not h.check("graph screen: the fitted large graph has a person's dot clear to click",
                   isinstance(dot, dict), json.dumps(dot)):
        return
    click_at(h, dot["x"], dot["y"])
    card = card_of(h, labels[dot["id"]])
    h.check("graph screen: a click on a dot of the fitted large graph opens that person's card",
            bool(card), json.dumps({"dot": dot, "label": labels[dot["id"]], "card": card}, ensure_ascii=False))

    fitted = h.driver.script(SCALE)
    how = wheel_at(h, dot["x"], dot["y"], -240)
    wheeled = wait_for(h.driver, SCALE.replace("return view ? view.scale : null;",
                                               "return view && view.scale > arguments[0] * 1.05 ? view.scale : null;"), 10, fitted)
    # Twice in and once out with the buttons: a quarter larger than after the wheel.
    scales = []
    for label in ("Zoom in", "Zoom in", "Zoom out"):
        button = find_element(h.driver, f'button[aria-label="{label}"], button[aria-label="{ZOOM_LABELS[label]}"]')
        before = h.driver.script(SCALE)
        if button is not None:
            h.driver.s("POST", f"/element/{button}/click", {})
        scales.append(wait_for(h.driver, SCALE.replace("return view ? view.scale : null;",
                                                       "return view && view.scale !== arguments[0] ? view.scale : null;"), 10, before))
    print(f"     2,000 people: clicked a dot at scale {dot['scale']:.3f}, {dot['nearest']:.1f} px from the next"
          f" edge{' (a later node within the old reach)' if dot['oldMiss'] else ''}; wheel by {how}")
    h.check("graph screen: the large graph zooms with the wheel and with the buttons",
            isinstance(fitted, (int, float)) and bool(wheeled) and all(scales)
            and abs(scales[-1] / wheeled - 1.25) < 1e-6,
            json.dumps({"fitted": fitted, "wheel": [how, wheeled], "buttons": scales}))

    again = h.driver.script(DOT_TO_CLICK, radii, people, dot["id"])
    if not h.check("graph screen: the zoomed large graph has another person's dot clear to click",
                   isinstance(again, dict), json.dumps(again)):
        return
    print(f"     2,000 people: clicked a dot at scale {again['scale']:.3f}, {again['nearest']:.1f} px from the next"
          f" edge{' (a later node within the old reach)' if again['oldMiss'] else ''}")
    click_at(h, again["x"], again["y"])
    card = card_of(h, labels[again["id"]])
    h.check("graph screen: after the zoom a click on a dot opens that person's card",
            bool(card), json.dumps({"dot": again, "label": labels[again["id"]], "card": card}, ensure_ascii=False))
    h.screenshot("graph-large-card.png")


def settled(h, wanted_ids, title_part, seconds):
    """(state, True) once the canvas holds exactly the wanted nodes, has drawn person dots and
    shows the title; (last state, False) otherwise."""
    deadline = time.time() + seconds
    state = None
    while time.time() < deadline:
        state = h.driver.script(CANVAS_STATE)
        if (isinstance(state, dict) and set(state["drawn"]) == set(wanted_ids)
                and state["blue"] > 50 and title_part in state["title"] and not state["loading"]):
            return state, True
        time.sleep(0.4)
    return state, False


def run(h):
    if not h.check("graph screen: page loads with the bridge", h.wait_ready()):
        return
    root = h.create_workspace("graph screen e2e")
    if not root:
        return
    people = {}
    for name, closeness in (("Ada", 5), ("Bob", 2), ("Cy", 3)):
        data = made(h, "create_person", {"name": name, "closeness": closeness})
        if data is None:
            return
        people[name] = data
    made(h, "create_relationship", {"source_person_id": people["Ada"]["id"],
                                    "target_person_id": people["Bob"]["id"],
                                    "relation_type": "同事", "strength": 4})
    occurred = datetime.datetime.now().astimezone().replace(microsecond=0)
    today = occurred.date().isoformat()
    made(h, "create_interaction", {"title": "喝咖啡", "interaction_type": "meeting",
                                   "occurred_at": occurred.isoformat(),
                                   "person_ids": [people["Ada"]["id"]], "mood": "开心"})

    graph = h.value("get_graph") or {}
    all_ids = [n["id"] for n in graph.get("nodes", [])]
    self_ids = [n["id"] for n in graph.get("nodes", []) if n.get("type") == "self"]
    h.check("the graph data holds the owner and the three people",
            len(all_ids) == 4 and len(self_ids) == 1, json.dumps(all_ids))

    # The page afresh on the open workspace, past the first-run hints.
    h.driver.script("window.localStorage.setItem('quillory:onboarding-completed', 'true');"
                    "window.localStorage.setItem('quillory:shortcut-hint-shown', 'true');"
                    "return true;")
    h.check("graph screen: the page is back after the reload",
            bool(reload_page(h.driver, "return document.readyState === 'complete' && !!window.__QUILLORY__;", 60)))

    # ---- the global graph --------------------------------------------------------------------
    h.check("graph screen: the sidebar opens the graph", go(h, "graph"))
    state, ok = settled(h, all_ids, "", 40)
    h.check("graph screen: the canvas draws every node of the data set",
            ok and state["nodes"] == "4", json.dumps(state, ensure_ascii=False))
    h.screenshot("graph-screen.png")

    # The canvas follows the dark theme and comes back to the light one.
    themed = wait_for(h.driver, """
const root = document.documentElement;
root.classList.add('dark');
root.setAttribute('data-theme', 'dark');
return true;
""", 10) and wait_for(h.driver, """
const box = document.querySelector('[data-testid="graph-canvas"]');
return box && getComputedStyle(box).backgroundColor === 'rgb(11, 15, 19)' ? true : null;
""", 10)
    h.screenshot("graph-dark.png")
    h.driver.script("""
const root = document.documentElement;
root.classList.remove('dark');
root.setAttribute('data-theme', 'light');
return true;
""")
    h.check("graph screen: the canvas follows the dark theme", bool(themed))

    # Search finds Bob by name; choosing him selects him and opens his card.
    found = wait_for(h.driver, """
const input = document.querySelector('[data-testid="graph-search"]');
const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
setter.call(input, 'bo');
input.dispatchEvent(new Event('input', { bubbles: true }));
const option = document.querySelector('[role="option"]');
return option ? option.textContent : null;
""", 10)
    h.check("graph screen: search lists Bob by name", bool(found) and "Bob" in found, str(found))

    # ---- the ego view of a person ------------------------------------------------------------
    ada = people["Ada"]
    ada_uuid = ada.get("entity_id")
    go_to(h.driver, f"/graph?focus=person-{ada['id']}&depth=1")
    ego = h.value("get_ego_graph", {"nodeId": f"person-{ada['id']}", "depth": 1}) or {}
    ego_ids = [n["id"] for n in ego.get("nodes", [])]
    state, ok = settled(h, ego_ids, "Ada", 40)
    h.check("graph screen: the ego view of Ada draws her neighbourhood",
            ok and set(ego_ids) == {ada_uuid, people["Bob"]["entity_id"], *self_ids},
            json.dumps([state, ego_ids], ensure_ascii=False))
    card = wait_for(h.driver, """
const card = document.querySelector('[data-testid="person-card"]');
return card && card.textContent.includes(arguments[0]) ? card.textContent : null;
""", 20, "Ada")
    h.check("graph screen: the ego view opens the centre's person card",
            bool(card) and "Ada" in card, str(card))
    h.screenshot("graph-ego.png")

    # ---- the network report on the profile page ---------------------------------------------
    h.check("graph screen: the sidebar opens the profile page", go(h, "profile"))
    report = wait_for(h.driver, """
const panel = document.querySelector('[data-testid="network-report"]');
if (!panel) return null;
const tiles = Array.from(panel.querySelectorAll('[data-testid="report-tile"]')).map((t) => t.textContent);
return tiles.length === 4 ? { tiles, text: panel.textContent } : null;
""", 30)
    h.check("graph screen: the network report counts 3 people, 1 relationship, 1 interaction",
            isinstance(report, dict) and report["tiles"][0].startswith("3")
            and report["tiles"][1].startswith("1") and report["tiles"][2].startswith("1"),
            json.dumps(report, ensure_ascii=False))
    wait_for(h.driver, """
const panel = document.querySelector('[data-testid="network-report"]');
if (panel) panel.scrollIntoView({ block: 'start' });
return true;
""", 5)
    h.screenshot("graph-report.png")

    # ---- the heatmap -------------------------------------------------------------------------
    h.check("graph screen: the sidebar opens the Today page", go(h, "today"))
    # The calendar is drawn before its counts arrive: wait for today's cell to count something,
    # and report the cell as it is if it never does.
    read_cell = """
const cell = document.querySelector(`[data-testid="heatmap-calendar"] button[data-date="${arguments[0]}"]`);
if (!cell) return null;
if (arguments[1] && cell.dataset.count === '0') return null;
cell.scrollIntoView({ block: 'center' });
return { count: cell.dataset.count, level: cell.dataset.level, title: cell.title };
"""
    cell = wait_for(h.driver, read_cell, 30, today, True) or h.driver.script(read_cell, today, False)
    h.check("graph screen: the heatmap shows today's count",
            isinstance(cell, dict) and cell["count"] == "1" and cell["level"] == "4",
            json.dumps(cell, ensure_ascii=False))
    h.screenshot("graph-heatmap.png")


    large_graph(h, root)


def large_graph(h, root):
    """2,000 people written by another tool, 1,500 relationships among them, tags and
    organizations: the page draws them all and its simulation comes to rest."""
    import random
    from graph_e2e import check_packed, write_record
    rng = random.Random(7)
    tags = [write_record(root, "tags", "json", "tag", {"name": f"T{index}", **({"color": "#f97316"} if index == 0 else {})})
            for index in range(20)]
    organizations = [write_record(root, "organizations", "md", "organization", {"name": f"O{index}"}) for index in range(10)]
    ids = [write_record(root, "people", "md", "person",
                        {"name": f"P{index:04d}", "importance": 1 + index % 5, "tag_ids": [tags[index % 20]],
                         **({"organization_id": organizations[index % 10], "title": "工程师"} if index % 3 == 0 else {})})
           for index in range(2000)]
    for _ in range(1500):
        a, b = rng.sample(ids, 2)
        write_record(root, "relationships", "json", "relationship",
                     {"source_person_id": a, "target_person_id": b, "relation_type": "朋友",
                      "strength": rng.randint(1, 5)})
    h.value("rescan_workspace", timeout=120)
    asked = time.time()
    graph = h.value("get_graph", timeout=120) or {}
    print(f"     2,000 people: get_graph answered in {time.time() - asked:.1f} s")
    check_packed(h, "2,000 people", "get_graph", {}, graph)
    wanted = [n["id"] for n in graph.get("nodes", [])]
    # What stays once relationship edges are hidden: the kinds shown at first but those.
    owner_edges = sum(1 for e in graph.get("edges", [])
                      if e.get("type") in ("self_person", "person_organization", "person_tag"))
    go(h, "today")
    started = time.time()
    go_to(h.driver, "/graph")
    state, ok = settled(h, wanted, "", 180)
    drawn_after = time.time() - started
    rest = wait_for(h.driver, """
const box = document.querySelector('[data-testid="graph-canvas"]');
return box && box.dataset.settled === 'true';
""", 240)
    print(f"     2,000 people: drawn after {drawn_after:.1f} s, at rest after {time.time() - started:.1f} s")
    # At rest the large canvas draws no frame: its count of frames stays put while nothing changes.
    quiet = h.driver.async_script(QUIET_FRAMES, timeout=20) if rest else None
    h.check("graph screen: 2,000 people are all drawn and the canvas comes to rest, drawing nothing more",
            ok and bool(rest) and len(wanted) > 2000 and isinstance(quiet, dict)
            and quiet["before"] is not None and int(quiet["before"]) >= 1
            and quiet["after"] == quiet["before"],
            json.dumps({"drawn": len(state["drawn"]) if isinstance(state, dict) else None,
                        "wanted": len(wanted), "rest": rest, "frames": quiet}))
    h.screenshot("graph-large-fitted.png")
    labels = {n["id"]: n.get("label") for n in graph.get("nodes", []) if n.get("type") == "person"}
    radii = {n["id"]: drawn_radius(n) for n in graph.get("nodes", []) if n.get("type") in ("self", "person")}
    clicks_open_cards(h, labels, radii)
    # Where the native side placed a node is where the canvas draws it.
    native = {n["id"]: (n["x"], n["y"]) for n in graph.get("nodes", [])
              if isinstance(n.get("x"), (int, float)) and isinstance(n.get("y"), (int, float))}
    if native:
        drawn_at = h.driver.script(
            "const box = document.querySelector('[data-testid=\"graph-canvas\"]');"
            "return box && typeof box.graphPositions === 'function' ? box.graphPositions() : null;") or {}
        off = [node for node, (x, y) in native.items()
               if node not in drawn_at or abs(drawn_at[node]["x"] - x) > 1 or abs(drawn_at[node]["y"] - y) > 1]
        h.check("graph screen: 2,000 people are drawn where the native layout placed them",
                not off, json.dumps(off[:5]))
    else:
        print("     2,000 people: the graph carries no native positions")
    # A filter change keeps the same canvas: only the data set changes.
    same = h.driver.script("""
const box = document.querySelector('[data-testid="graph-canvas"]');
window.__graphCanvasBefore = box.querySelector('canvas');
document.querySelector('button[aria-label="Filter"], button[aria-label="筛选"]').click();
return true;
""")
    toggled = wait_for(h.driver, """
const chip = Array.from(document.querySelectorAll('[data-testid="graph-filter-panel"] button'))
  .find((b) => /^(Relationship edges|关系边)$/.test(b.textContent.trim()));
if (!chip) return false;
chip.click();
return true;
""", 10)
    kept = wait_for(h.driver, """
const box = document.querySelector('[data-testid="graph-canvas"]');
const count = document.querySelector('[data-testid="graph-edge-count"]').textContent;
return box.querySelector('canvas') === window.__graphCanvasBefore && count === arguments[0] ? count : null;
""", 30, str(owner_edges))
    h.check("graph screen: hiding relationship edges updates the same canvas in place",
            bool(same) and bool(toggled) and kept == str(owner_edges), repr(kept))
    h.screenshot("graph-large.png")
