"""Projects: a project created through the window's bridge with a member, found again in the
list by that member, and shown with the member in its profile and graph."""

import json
import os

from driver import numeric_id

NAME = "projects"


def run(h):
    started = h.workspace_with_person("项目成员 (Project Member)")
    if started is None:
        return
    root, person = started
    person_id = numeric_id(person)

    answer = h.invoke("create_project", {"payload": {
        "name": "融资 Round A", "status": "active", "priority": 4,
        "people": [{"person_id": person_id, "role": "lead", "influence_level": 5, "notes": "决策人"},
                   {"person_id": 1, "role": "ghost", "influence_level": 1}]}})
    data = answer.get("value", {}).get("data") if isinstance(answer, dict) and answer.get("ok") else None
    h.check("a project is created with a member through the bridge",
            isinstance(data, dict) and data.get("name") == "融资 Round A"
            and data.get("people_count") == 1 and data.get("priority") == 4,
            json.dumps(answer, ensure_ascii=False))
    if not isinstance(data, dict):
        return
    project_id = data["id"]

    files = os.listdir(os.path.join(root, "projects")) if os.path.isdir(os.path.join(root, "projects")) else []
    h.check("the project's file is in the workspace", len(files) == 1 and files[0].endswith(".md"),
            repr(files))

    listed = h.value("list_projects", {"query": {"person_id": person_id}})
    h.check("the project is listed by its member",
            isinstance(listed, dict) and listed.get("total") == 1
            and listed["items"][0]["id"] == project_id,
            json.dumps(listed, ensure_ascii=False))

    profile = h.value("get_project_profile", {"id": project_id})
    people = profile.get("people") if isinstance(profile, dict) else None
    h.check("the profile shows the member with role and influence",
            isinstance(people, list) and len(people) == 1
            and people[0]["person"]["id"] == person_id and people[0]["role"] == "lead"
            and people[0]["influence_level"] == 5 and people[0]["notes"] == "决策人",
            json.dumps(profile, ensure_ascii=False))

    graph = h.value("get_project_graph", {"id": project_id})
    edges = graph.get("edges") if isinstance(graph, dict) else None
    h.check("the project graph links the project to the member",
            isinstance(edges, list) and len(edges) == 1 and edges[0]["type"] == "project_lead"
            and edges[0]["target"] == "person-" + person,
            json.dumps(graph, ensure_ascii=False))
