"""Activity records through the real window: an interaction logged for a person shows in
the today overview, the interaction list and the person's profile; a reminder is created,
snoozed and completed, and its completion notice falls back to standard error when the
session bus has no notification service."""

import datetime
import json
import os
import time
import uuid

from driver import numeric_id

NAME = "activity"

PERSON_FILE = """---
id: {id}
name: {name}
revision: 1
schema_version: 1
type: person
updated_at: 2026-01-01T00:00:00.000Z
updated_by: 7c9e6679-7425-40de-944b-e07fc1f90ae7
---
"""


def local_time(delta=datetime.timedelta()):
    """A time as the page writes it: the computer's own offset, to the second."""
    return (datetime.datetime.now().astimezone() + delta).isoformat(timespec="seconds")


def dumps(value):
    return json.dumps(value, ensure_ascii=False)


def add_person(h, root, name):
    """A person through the person commands when they are there, else a file written from
    outside as a sync tool would; the person's number either way."""
    answer = h.invoke("create_person", {"payload": {"name": name}})
    if answer.get("ok") is True:
        data = answer["value"].get("data") or {}
        return data.get("id")
    person_id = str(uuid.uuid4())
    folder = os.path.join(root, "people")
    os.makedirs(folder, exist_ok=True)
    target = os.path.join(folder, person_id + ".md")
    with open(target + ".tmp", "w", encoding="utf-8") as f:
        f.write(PERSON_FILE.format(id=person_id, name=name))
    os.rename(target + ".tmp", target)
    number = numeric_id(person_id)
    deadline = time.time() + 15
    while time.time() < deadline:
        overview = h.invoke("get_today_overview")
        if overview.get("ok") is True and overview["value"].get("person_count") == 1:
            break
        time.sleep(0.3)
    return number


def data_of(answer):
    if isinstance(answer, dict) and isinstance(answer.get("data"), dict):
        return answer["data"]
    return None


def interaction_checks(h, person):
    title = "午饭 with Ada " + uuid.uuid4().hex[:6]
    created = data_of(h.value("create_interaction", {"payload": {
        "title": title, "interaction_type": "饭局", "occurred_at": local_time(),
        "summary": "talked about the trip", "mood": "开心", "person_ids": [person]}}))
    h.check("create_interaction answers the view with the person",
            bool(created) and created.get("title") == title
            and [p.get("id") for p in created.get("persons", [])] == [person],
            dumps(created))
    if not created:
        return None

    overview = h.value("get_today_overview") or {}
    recent = [i.get("title") for i in overview.get("recent_interactions", [])]
    h.check("the interaction shows in get_today_overview",
            title in recent and overview.get("interaction_count") == 1, dumps(overview)[:2000])

    listed = h.value("list_interactions", {"query": {"person_id": person}}) or {}
    h.check("the interaction shows in list_interactions for the person",
            [i.get("title") for i in listed.get("items", [])] == [title] and listed.get("total") == 1,
            dumps(listed))
    today = datetime.date.today().isoformat()
    by_day = h.value("list_interactions", {"query": {"date_from": today, "date_to": today}}) or {}
    h.check("a bare local day finds the interaction logged now",
            [i.get("title") for i in by_day.get("items", [])] == [title], dumps(by_day))

    profile = h.invoke("get_person_profile", {"id": person})
    if profile.get("ok") is True:
        value = profile.get("value") or {}
        h.check("the interaction shows in the person's profile",
                title in [i.get("title") for i in value.get("recent_interactions", [])],
                dumps(value)[:2000])
    else:
        print("     get_person_profile not built yet: " + dumps(profile))
    return created


def reminder_checks(h, person):
    title = "Call Ada " + uuid.uuid4().hex[:6]
    created = data_of(h.value("create_reminder", {"payload": {
        "title": title, "reminder_type": "跟进", "due_at": local_time(datetime.timedelta(hours=-1)),
        "person_id": person}}))
    h.check("create_reminder: a reminder due an hour ago is overdue",
            bool(created) and created.get("status") == "pending"
            and created.get("effective_status") == "overdue"
            and (created.get("person") or {}).get("id") == person, dumps(created))
    if not created:
        return
    reminder = created["id"]
    overview = h.value("get_today_overview") or {}
    h.check("the overdue reminder is counted and listed in the overview",
            overview.get("pending_reminder_count") == 1
            and title in [r.get("title") for r in overview.get("overdue_reminders", [])],
            dumps(overview)[:2000])

    tomorrow = local_time(datetime.timedelta(days=1))
    snoozed = data_of(h.value("snooze_reminder", {"id": reminder, "payload": {"due_at": tomorrow}}))
    h.check("snooze_reminder moves it to tomorrow and it is no longer overdue",
            bool(snoozed) and snoozed.get("due_at") == tomorrow
            and snoozed.get("effective_status") == "pending", dumps(snoozed))
    overview = h.value("get_today_overview") or {}
    h.check("after the snooze the overview lists nothing overdue",
            overview.get("overdue_reminders") == [] and overview.get("pending_reminder_count") == 1,
            dumps(overview)[:2000])

    completed = data_of(h.value("complete_reminder", {"id": reminder}))
    h.check("complete_reminder marks it completed",
            bool(completed) and completed.get("status") == "completed"
            and completed.get("effective_status") == "completed", dumps(completed))
    listed = h.value("list_reminders", {"query": {"status": "completed"}}) or {}
    h.check("list_reminders finds it completed",
            [r.get("title") for r in listed.get("items", [])] == [title], dumps(listed))

    # No notification service runs on the test's session bus: the notice is the line.
    line = "系统通知（未实现平台）：提醒已完成 - 「" + title + "」已标记为完成"
    deadline = time.time() + 10
    seen = False
    while time.time() < deadline and not seen:
        with open(h.log_path, encoding="utf-8", errors="replace") as f:
            seen = line in f.read()
        if not seen:
            time.sleep(0.3)
    h.check("without a notification service the completion notice is the standard-error line",
            seen, line)


def run(h):
    if not h.check("activity: page loads with the bridge", h.wait_ready()):
        return
    root = h.create_workspace("activity e2e")
    if not root:
        return
    person = add_person(h, root, "Ada")
    if not h.check("a person to log contacts with", isinstance(person, int), repr(person)):
        return
    interaction_checks(h, person)
    reminder_checks(h, person)
    h.screenshot("activity.png")
