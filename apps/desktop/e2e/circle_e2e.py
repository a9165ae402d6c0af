"""Organizations, tags, relationship types, relationships and the owner profile through the
window's bridge: each is created, read back, and found on disk as the files another program
would read. The two persons are written as files from outside, as a sync tool would."""

import glob
import json
import os
import uuid

from driver import numeric_id

NAME = "circle"

PERSON_FILE = """---
id: {id}
name: {name}
organization_id: {organization}
revision: 1
schema_version: 1
tag_ids:
- {tag}
type: person
updated_at: 2026-01-01T00:00:00+00:00
updated_by: 7c9e6679-7425-40de-944b-e07fc1f90ae7
---
"""


def only_file(root, folder, extension):
    files = glob.glob(os.path.join(root, folder, "*." + extension))
    return files[0] if len(files) == 1 else None


def record_uuid(path):
    return os.path.basename(path).rsplit(".", 1)[0] if path else None


def data(answer):
    if isinstance(answer, dict) and answer.get("ok") is True:
        value = answer.get("value")
        if isinstance(value, dict) and "persistence" in value:
            return value.get("data")
        return value
    return None


def dump(value):
    return json.dumps(value, ensure_ascii=False)


def run(h):
    if not h.check("page loads with the bridge", h.wait_ready(), "window.__QUILLORY__ never appeared"):
        return
    root = h.create_workspace("circle workspace")
    if not root:
        return

    # An organization.
    created = h.invoke("create_organization", {"payload": {
        "name": "羽笺科技", "type": "公司", "industry": "软件", "region": "上海"}})
    organization = data(created)
    org_file = only_file(root, "organizations", "md")
    h.check("create_organization answers the organization and writes its file",
            isinstance(organization, dict) and organization.get("name") == "羽笺科技"
            and created["value"].get("persistence") == "committed" and org_file is not None,
            dump(created))
    if not isinstance(organization, dict) or org_file is None:
        return
    org_id = organization["id"]
    read = data(h.invoke("get_organization", {"id": org_id}))
    h.check("get_organization reads the organization back with its type",
            isinstance(read, dict) and read.get("type") == "公司" and read.get("industry") == "软件",
            dump(read))
    updated = data(h.invoke("update_organization", {"id": org_id, "payload": {"name": "羽笺"}}))
    h.check("update_organization without a type keeps the type",
            isinstance(updated, dict) and updated.get("name") == "羽笺"
            and updated.get("type") == "公司" and updated.get("region") == "上海", dump(updated))
    listed = data(h.invoke("list_organizations", {"query": {"type": "公司"}}))
    h.check("list_organizations filters by type",
            isinstance(listed, dict) and listed.get("total") == 1, dump(listed))

    # A tag, with its JSON file.
    tag = data(h.invoke("create_tag", {"payload": {"name": "老朋友", "description": "认识十年"}}))
    tag_file = only_file(root, "tags", "json")
    stored_tag = None
    if tag_file:
        with open(tag_file, encoding="utf-8") as f:
            stored_tag = json.load(f)
    h.check("create_tag writes a JSON file with the default colour",
            isinstance(tag, dict) and isinstance(stored_tag, dict)
            and stored_tag.get("name") == "老朋友" and stored_tag.get("color") == "#6366f1"
            and stored_tag.get("type") == "tag" and stored_tag.get("revision") == 1,
            dump([tag, stored_tag]))
    tags = data(h.invoke("list_tags", {"query": {"q": "朋友"}}))
    h.check("list_tags finds the tag",
            isinstance(tags, dict) and [t.get("name") for t in tags.get("items", [])] == ["老朋友"],
            dump(tags))
    if not isinstance(tag, dict) or not tag_file:
        return

    # A relationship type.
    rtype = data(h.invoke("create_relationship_type", {"payload": {"name": "同事", "sort_order": 2}}))
    types = data(h.invoke("list_relationship_types", {"query": {}}))
    h.check("a relationship type is created and listed",
            isinstance(rtype, dict) and isinstance(types, dict)
            and [t.get("name") for t in types.get("items", [])] == ["同事"]
            and only_file(root, "relationship-types", "json") is not None, dump(types))

    # Two persons written from outside, naming the organization and the tag.
    persons = {}
    os.makedirs(os.path.join(root, "people"), exist_ok=True)
    for name in ("Ada", "Bob"):
        person_id = str(uuid.uuid4())
        path = os.path.join(root, "people", person_id + ".md")
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            f.write(PERSON_FILE.format(id=person_id, name=name, organization=record_uuid(org_file),
                                       tag=record_uuid(tag_file)))
        os.rename(path + ".tmp", path)
        persons[name] = numeric_id(person_id)

    # A relationship between them; its strength is kept within 1 to 5.
    link = h.invoke("create_relationship", {"payload": {
        "source_person_id": persons["Ada"], "target_person_id": persons["Bob"],
        "relation_type": "同事", "strength": 9, "notes": "同一个项目"}})
    relationship = data(link)
    h.check("create_relationship links the two persons",
            isinstance(relationship, dict) and relationship.get("strength") == 5
            and (relationship.get("source_person") or {}).get("name") == "Ada"
            and (relationship.get("target_person") or {}).get("name") == "Bob"
            and only_file(root, "relationships", "json") is not None, dump(link))
    if not isinstance(relationship, dict):
        return
    changed = data(h.invoke("update_relationship", {"id": relationship["id"], "payload": {
        "source_person_id": persons["Ada"], "target_person_id": persons["Bob"],
        "relation_type": "朋友", "strength": 4}}))
    h.check("update_relationship without notes keeps the notes",
            isinstance(changed, dict) and changed.get("relation_type") == "朋友"
            and changed.get("notes") == "同一个项目", dump(changed))
    links = data(h.invoke("list_relationships", {"personId": persons["Bob"]}))
    rows = data(h.invoke("list_person_relationships", {"personId": persons["Bob"]}))
    h.check("the relationship is read back from both lists",
            isinstance(links, dict) and links.get("total") == 1
            and isinstance(rows, list) and len(rows) == 1
            and rows[0].get("other_person", {}).get("name") == "Ada", dump([links, rows]))

    # The tag and organization profiles see the persons.
    profile = data(h.invoke("get_tag_profile", {"id": tag["id"]}))
    people = profile.get("people", []) if isinstance(profile, dict) else []
    h.check("get_tag_profile lists both persons with their organization",
            sorted(p.get("name") for p in people) == ["Ada", "Bob"]
            and all((p.get("organization") or {}).get("name") == "羽笺" for p in people),
            dump(profile))
    org_profile = data(h.invoke("get_organization_profile", {"id": org_id}))
    h.check("get_organization_profile lists both persons",
            isinstance(org_profile, dict) and org_profile.get("stats", {}).get("people_count") == 2,
            dump(org_profile))

    # The owner profile: an update is read back; the empty text clears a field.
    owner = data(h.invoke("update_owner_profile", {"payload": {"name": "林", "city": "杭州"}}))
    again = data(h.invoke("get_owner_profile"))
    cleared = data(h.invoke("update_owner_profile", {"payload": {"city": ""}}))
    h.check("the owner profile is updated, read back and cleared",
            isinstance(owner, dict) and isinstance(again, dict) and isinstance(cleared, dict)
            and again.get("name") == "林" and again.get("city") == "杭州"
            and cleared.get("city") is None and cleared.get("name") == "林",
            dump([owner, again, cleared]))

    # Deletes.
    gone = [h.invoke("delete_relationship", {"id": relationship["id"]}),
            h.invoke("delete_tag", {"id": tag["id"]}),
            h.invoke("delete_organization", {"id": org_id})]
    missing = h.invoke("get_organization", {"id": org_id})
    h.check("deleted records are gone",
            all(isinstance(g, dict) and g.get("ok") for g in gone)
            and isinstance(missing, dict) and missing.get("ok") is False
            and (missing.get("error") or {}).get("message") == "组织不存在。",
            dump([gone, missing]))
