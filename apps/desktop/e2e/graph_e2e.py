"""The graph and insights: on a workspace with a few people, a relationship and
interactions, `get_graph` has their nodes and edges, `get_ego_graph` cuts a neighbourhood
out of it, and `get_heatmap` counts today's interaction on today's local date.

Records are made through the commands where they are built; a command that still answers
"unsupported" is stood in for by writing the record's file, as another tool would."""

import datetime
import json
import os
import uuid

NAME = "graph"

DEVICE = "7c9e6679-7425-40de-944b-e07fc1f90ae7"


def now_local():
    """The current time with the computer's own UTC offset, as the page writes it."""
    return datetime.datetime.now().astimezone().replace(microsecond=0)


def write_record(root, folder, extension, kind, fields):
    """A record file written from outside, in one rename; its UUID."""
    record_id = str(uuid.uuid4())
    envelope = {"id": record_id, "revision": 1, "schema_version": 1, "type": kind,
                "updated_at": "2026-01-01T00:00:00Z", "updated_by": DEVICE}
    os.makedirs(os.path.join(root, folder), exist_ok=True)
    target = os.path.join(root, folder, f"{record_id}.{extension}")
    if extension == "json":
        text = json.dumps({**fields, **envelope}, ensure_ascii=False, indent=2, sort_keys=True)
    else:
        lines = ["---"]
        for key, value in sorted({**fields, **envelope}.items()):
            lines.append(f"{key}: {json.dumps(value, ensure_ascii=False)}")
        lines.append("---")
        text = "\n".join(lines) + "\n"
    with open(target + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.rename(target + ".tmp", target)
    return record_id


def unbuilt(answer):
    error = answer.get("error") if isinstance(answer, dict) else None
    return isinstance(error, dict) and error.get("code") == "unsupported"


def made(h, command, payload):
    """The `data` of a create command's result; "unbuilt" when the command is still a
    placeholder; None (and a failed check) when it refused."""
    answer = h.invoke(command, {"payload": payload})
    if unbuilt(answer):
        return "unbuilt"
    value = answer.get("value") if isinstance(answer, dict) and answer.get("ok") else None
    data = value.get("data") if isinstance(value, dict) else None
    h.check(f"{command} answers", isinstance(data, dict), json.dumps(answer, ensure_ascii=False))
    return data if isinstance(data, dict) else None


def make_person(h, root, name, closeness):
    """(UUID text, numeric id or None) of a new person."""
    data = made(h, "create_person", {"name": name, "closeness": closeness})
    if data == "unbuilt":
        return write_record(root, "people", "md", "person",
                            {"name": name, "closeness": closeness, "importance": 3}), None
    return (data or {}).get("entity_id"), (data or {}).get("id")


def unpacked(packed):
    """The graph a packed answer of the graph commands stands for (written as the native
    side's features/graph/graph_packing.h describes it), to hold beside the plain answer."""
    if not isinstance(packed, dict) or "texts" not in packed:
        return None
    texts, keys = packed["texts"], packed["keys"]

    def text(code):
        return None if code == 0 else texts[code - 1]

    def metadata(value):
        return None if value is None else dict(zip(keys[value[0]], value[1:]))

    n = packed["nodes"]
    nodes = [{"id": n["id"][i], "type": text(n["type"][i]), "label": n["label"][i],
              "ref_id": n["ref_id"][i], "title": text(n["title"][i]), "avatar": text(n["avatar"][i]),
              "tags": None if n["tags"][i] is None else [text(code) for code in n["tags"][i]],
              "size": n["size"][i], "color": text(n["color"][i]), "degree": n["degree"][i],
              "metadata": metadata(n["metadata"][i]), "x": n["x"][i], "y": n["y"][i]}
             for i in range(len(n["id"]))]
    e = packed["edges"]
    named = dict(zip(e["named"], e["id"]))
    detailed = {at: index for index, at in enumerate(e["detailed"])}
    edges = []
    for i in range(len(e["source"])):
        source, target, kind = nodes[e["source"][i]]["id"], nodes[e["target"][i]]["id"], text(e["type"][i])
        if i in named:
            edge_id = named[i]
        elif kind == "self_person":
            edge_id = "self-person-" + target
        elif kind == "person_organization":
            edge_id = "person-organization-" + source
        else:
            edge_id = f"{kind.replace('_', '-')}-{source}-{target}"
        d = detailed.get(i)
        edges.append({"id": edge_id, "source": source, "target": target, "type": kind,
                      "edge_type": text(e["edge_type"][i]), "source_type": text(e["source_type"][i]),
                      "target_type": text(e["target_type"][i]),
                      "relation_type": None if d is None else text(e["relation_type"][d]),
                      "strength": None if d is None else e["strength"][d],
                      "label": None if d is None else text(e["label"][d]),
                      "weight": None if d is None else e["weight"][d],
                      "metadata": None if d is None else metadata(e["metadata"][d])})
    return {"nodes": nodes, "edges": edges}


def check_packed(h, what, command, args, plain):
    """The packed answer the graph screen asks for stands for the plain one, field for field."""
    packed = h.value(command, {**args, "form": "packed"}, timeout=120)
    size = len(json.dumps(packed, ensure_ascii=False)), len(json.dumps(plain, ensure_ascii=False))
    h.check(f"{what}: the packed answer is the plain one in fewer bytes",
            unpacked(packed) == plain and size[0] < size[1], json.dumps(size))


def node_of(graph, node_id):
    return next((n for n in graph.get("nodes", []) if n.get("id") == node_id), None)


def run(h):
    if not h.check("graph: page loads with the bridge", h.wait_ready()):
        return
    root = h.create_workspace("graph e2e")
    if not root:
        return

    ada, ada_number = make_person(h, root, "Ada", 5)
    bob, bob_number = make_person(h, root, "Bob", 2)
    cy, _ = make_person(h, root, "Cy", 3)
    if not (ada and bob and cy):
        return

    relationship = None
    if ada_number and bob_number:
        data = made(h, "create_relationship", {"source_person_id": ada_number,
                                               "target_person_id": bob_number,
                                               "relation_type": "同事", "strength": 4})
        if isinstance(data, dict):
            relationship = data.get("id")
    if relationship is None:
        relationship = write_record(root, "relationships", "json", "relationship",
                                    {"source_person_id": ada, "target_person_id": bob,
                                     "relation_type": "同事", "strength": 4})

    occurred = now_local()
    today = occurred.date().isoformat()
    interaction = None
    if ada_number:
        data = made(h, "create_interaction", {"title": "喝咖啡", "interaction_type": "meeting",
                                              "occurred_at": occurred.isoformat(),
                                              "person_ids": [ada_number], "mood": "开心"})
        interaction = data if isinstance(data, dict) else None
    if interaction is None:
        write_record(root, "interactions", "json", "interaction",
                     {"title": "喝咖啡", "interaction_type": "meeting",
                      "occurred_at": occurred.isoformat(), "mood": "开心",
                      "people": [{"person_id": ada}]})
    # Another one a week back, which today's count must not take in.
    write_record(root, "interactions", "json", "interaction",
                 {"title": "上周", "interaction_type": "call",
                  "occurred_at": (occurred - datetime.timedelta(days=7)).isoformat(),
                  "people": [{"person_id": bob}]})

    graph = h.value("get_graph")
    if not isinstance(graph, dict):
        return
    people = {n["id"]: n for n in graph.get("nodes", []) if n.get("type") == "person"}
    self_nodes = [n for n in graph.get("nodes", []) if n.get("type") == "self"]
    edges = graph.get("edges", [])
    ids = [e.get("id") for e in edges]
    relation = [e for e in edges if e.get("type") == "relationship"]
    h.check("get_graph has the owner and every person as nodes",
            len(self_nodes) == 1 and set(people) == {ada, bob, cy}
            and people[ada]["label"] == "Ada" and people[bob]["label"] == "Bob",
            json.dumps(graph.get("nodes"), ensure_ascii=False))
    h.check("get_graph ties the owner to each person, and Ada to Bob",
            {e["target"] for e in edges if e.get("type") == "self_person"} == {ada, bob, cy}
            and len(relation) == 1 and relation[0]["source"] == ada
            and relation[0]["target"] == bob and relation[0]["relation_type"] == "同事"
            and relation[0]["strength"] == 4 and len(ids) == len(set(ids)),
            json.dumps(edges, ensure_ascii=False))
    h.check("node degrees count the edges drawn",
            people[ada]["degree"] == 2 and people[cy]["degree"] == 1
            and self_nodes[0]["degree"] == 3,
            json.dumps(graph.get("nodes"), ensure_ascii=False))
    h.check("the person metadata carries the stale flag",
            people[ada]["metadata"].get("is_stale_90d") is False
            and people[cy]["metadata"].get("is_stale_90d") is True,
            json.dumps([people[ada]["metadata"], people[cy]["metadata"]], ensure_ascii=False))

    ego = h.value("get_ego_graph", {"nodeId": cy, "depth": 1})
    h.check("get_ego_graph at depth 1 around Cy holds Cy and the owner",
            isinstance(ego, dict) and {n["id"] for n in ego.get("nodes", [])}
            == {cy, self_nodes[0]["id"]} and len(ego.get("edges", [])) == 1,
            json.dumps(ego, ensure_ascii=False))
    check_packed(h, "get_graph", "get_graph", {}, graph)
    check_packed(h, "get_ego_graph around Cy", "get_ego_graph", {"nodeId": cy, "depth": 1}, ego)
    missing = h.invoke("get_ego_graph", {"nodeId": "person-12x", "depth": 1})
    h.check('an unknown node is "图谱节点不存在。"',
            isinstance(missing, dict) and missing.get("ok") is False
            and isinstance(missing.get("error"), dict)
            and missing["error"].get("message") == "图谱节点不存在。",
            json.dumps(missing, ensure_ascii=False))

    heatmap = h.value("get_heatmap", {"days": 30})
    items = heatmap.get("items", []) if isinstance(heatmap, dict) else []
    h.check("get_heatmap counts today's interaction on today's local date",
            len(items) == 30 and items[-1] == {"date": today, "count": 1}
            and sum(i.get("count", 0) for i in items) == 2,
            json.dumps(items[-8:], ensure_ascii=False))
    streak = h.value("get_streak")
    h.check("get_streak counts today",
            isinstance(streak, dict) and streak.get("current_streak") == 1
            and streak.get("last_active_date") == today, json.dumps(streak))
    stats = h.value("get_network_stats")
    h.check("get_network_stats counts the people, the relationship and the interactions",
            isinstance(stats, dict) and stats.get("total_people") == 3
            and stats.get("total_relationships") == 1 and stats.get("total_interactions") == 2,
            json.dumps(stats, ensure_ascii=False))
    achievements = h.value("check_achievements")
    h.check("check_achievements lists the first contact",
            isinstance(achievements, list)
            and [a.get("slug") for a in achievements] == ["first_interaction"],
            json.dumps(achievements, ensure_ascii=False))
