"""Persons through the window's bridge: create, update, list, get and delete, with the
person's file on disk after each; an edit made by another program survives the next update
of another field."""

import json
import os
import re
import subprocess
import sys

from driver import unwrap


def person_path(root, entity_id):
    return os.path.join(root, "people", entity_id + ".md")


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return None


def frontmatter(text):
    """The frontmatter's top-level "key: value" lines as a dict (values as written)."""
    if not text or not text.startswith("---\n"):
        return None
    end = text.find("\n---\n", 4)
    if end < 0:
        return None
    fields = {}
    for line in text[4:end].split("\n"):
        match = re.match(r"^([a-z_]+): ?(.*)$", line)
        if match:
            fields[match.group(1)] = match.group(2)
    return fields


def run(h):
    if not h.check("people: page loads with the bridge", h.wait_ready()):
        return
    root = h.create_workspace("people e2e")
    if not root:
        return

    # Create.
    created = h.invoke("create_person", {"payload": {
        "name": "  林小雨 ", "phone": "13800000000", "city": "杭州", "importance": 9}})
    view = unwrap(created)
    ok = isinstance(view, dict) and view.get("name") == "林小雨" and view.get("importance") == 5
    h.check("create_person answers the new person", ok, json.dumps(created, ensure_ascii=False))
    if not ok:
        return
    person_id, entity_id = view["id"], view["entity_id"]
    path = person_path(root, entity_id)
    text = read(path)
    fields = frontmatter(text)
    h.check("the created person is a Markdown file with a YAML frontmatter",
            fields is not None and fields.get("name") == "林小雨" and fields.get("importance") == "5"
            and fields.get("city") == "杭州" and fields.get("revision") == "1"
            and fields.get("type") == "person" and fields.get("id") == entity_id
            and text.endswith("---\n"), repr(text))

    # Update.
    updated = unwrap(h.invoke("update_person", {"id": person_id, "payload": {
        "name": "林小雨", "title": "设计师", "clear_fields": ["city"]}}))
    text = read(path)
    fields = frontmatter(text) or {}
    h.check("update_person writes the change and the next revision",
            isinstance(updated, dict) and updated.get("title") == "设计师"
            and updated.get("city") is None and fields.get("title") == "设计师"
            and "city" not in fields and fields.get("revision") == "2"
            and fields.get("phone") == "'13800000000'", repr(text))

    # List and get.
    page = h.value("list_persons", {"query": {"q": "小雨"}})
    h.check("list_persons finds the person",
            isinstance(page, dict) and page.get("total") == 1
            and page["items"][0].get("entity_id") == entity_id, json.dumps(page, ensure_ascii=False))
    got = h.value("get_person", {"id": person_id})
    h.check("get_person answers what the file holds",
            isinstance(got, dict) and got.get("title") == "设计师" and got.get("phone") == "13800000000",
            json.dumps(got, ensure_ascii=False))
    h.check("the list and get left the file as it was", read(path) == text)

    # Another program changes the phone in the file.
    edited = text.replace("phone: '13800000000'", "phone: '13911112222'")
    subprocess.run([sys.executable, "-c",
                    "import os,sys; open(sys.argv[1]+'.tmp','w',encoding='utf-8').write(sys.argv[2]);"
                    "os.rename(sys.argv[1]+'.tmp', sys.argv[1])", path, edited], check=True, timeout=30)
    updated = unwrap(h.invoke("update_person", {"id": person_id, "payload": {
        "name": "林小雨", "nickname": "小雨"}}))
    fields = frontmatter(read(path)) or {}
    h.check("an update of another field keeps the other program's change",
            isinstance(updated, dict) and updated.get("phone") == "13911112222"
            and fields.get("phone") == "'13911112222'" and fields.get("nickname") == "小雨"
            and fields.get("title") == "设计师", json.dumps(fields, ensure_ascii=False))

    # Delete.
    deleted = h.invoke("delete_person", {"id": person_id})
    h.check("delete_person answers committed with no data",
            isinstance(deleted, dict) and deleted.get("ok") is True
            and deleted["value"].get("data") is None
            and deleted["value"].get("persistence") == "committed",
            json.dumps(deleted, ensure_ascii=False))
    tombstone = os.path.join(root, "system", "tombstones", "person", entity_id + ".json")
    h.check("the person's file stays and a tombstone names it",
            read(path) is not None and os.path.exists(tombstone), tombstone)
    again = h.invoke("get_person", {"id": person_id})
    h.check('the deleted person is "人物不存在。"',
            isinstance(again, dict) and again.get("ok") is False
            and isinstance(again.get("error"), dict) and again["error"].get("message") == "人物不存在。"
            and again["error"].get("code") == "internal", json.dumps(again, ensure_ascii=False))
    page = h.value("list_persons", {})
    h.check("the list no longer shows the person", isinstance(page, dict) and page.get("total") == 0,
            json.dumps(page, ensure_ascii=False))
