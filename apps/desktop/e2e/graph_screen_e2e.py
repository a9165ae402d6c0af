"""The graph screens in the real window: on a workspace with people, a relationship and an
interaction made through the commands, the graph page draws its nodes on a canvas, the ego
view of a person shows that person's neighbourhood, the heatmap shows today's count and the
network report its totals. Screenshots: graph-screen.png, graph-ego.png, graph-report.png,
graph-heatmap.png."""

import datetime
import json
import time

from driver import wait_for

NAME = "graph_screen"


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


def follow(h, address):
    """Moves the page to an address as the browser's back and forward would."""
    h.driver.script("""
window.history.pushState(null, '', arguments[0]);
window.dispatchEvent(new PopStateEvent('popstate'));
""", address)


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
                    "window.location.reload(); return true;")
    time.sleep(0.5)
    h.check("graph screen: the page is back after the reload", h.wait_ready())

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
""", 5) and wait_for(h.driver, """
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
    follow(h, f"/graph?focus=person-{ada['id']}&depth=1")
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
    follow(h, "/graph")
    state, ok = settled(h, wanted, "", 180)
    drawn_after = time.time() - started
    rest = wait_for(h.driver, """
const box = document.querySelector('[data-testid="graph-canvas"]');
return box && box.dataset.settled === 'true';
""", 240)
    print(f"     2,000 people: drawn after {drawn_after:.1f} s, at rest after {time.time() - started:.1f} s")
    h.check("graph screen: 2,000 people are all drawn and the simulation comes to rest",
            ok and bool(rest) and len(wanted) > 2000,
            json.dumps({"drawn": len(state["drawn"]) if isinstance(state, dict) else None,
                        "wanted": len(wanted), "rest": rest}))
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
