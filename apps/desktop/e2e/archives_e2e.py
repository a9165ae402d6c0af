"""Archives: a file uploaded through the window's bridge comes back byte for byte through the
attachment route of the program's own scheme; the route refuses every other name; an upload
over the size limit writes nothing."""

import json
import os
import uuid

from driver import numeric_id

NAME = "archives"

PERSON_FILE = """---
id: {id}
name: 档案人 (Archive Person)
revision: 1
schema_version: 1
type: person
updated_at: 2026-01-01T00:00:00+00:00
updated_by: 7c9e6679-7425-40de-944b-e07fc1f90ae7
---
"""

# Fetches a path of the program's own origin from the page: status, a few headers and the
# body as a list of byte values (or the failure text).
FETCH = """
const done = arguments[arguments.length - 1];
fetch(arguments[0]).then(async (response) => {
  const body = new Uint8Array(await response.arrayBuffer());
  done({ status: response.status, type: response.headers.get("content-type"),
         nosniff: response.headers.get("x-content-type-options"),
         disposition: response.headers.get("content-disposition"),
         bytes: Array.from(body) });
}, (error) => done({ error: String(error) }));
"""

# Uploads the bytes made in the page itself, so the harness does not carry 25 MiB of JSON.
UPLOAD_MADE_IN_PAGE = """
const done = arguments[arguments.length - 1];
const size = arguments[1];
const bytes = new Array(size);
for (let i = 0; i < size; i++) bytes[i] = i % 251;
window.__QUILLORY__.invoke("create_upload_archive", { payload: {
  person_id: arguments[0], file_name: "big.bin", mime_type: "application/octet-stream", bytes } }).then(
  (value) => done({ ok: true, value }), (error) => done({ ok: false, error }));
"""


def attachments(root):
    folder = os.path.join(root, "attachments")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def run(h):
    if not h.wait_ready():
        h.check("page loads with the bridge", False, "window.__QUILLORY__ never appeared")
        return
    root = h.create_workspace()
    if not root:
        return
    person = str(uuid.uuid4())
    os.makedirs(os.path.join(root, "people"), exist_ok=True)
    with open(os.path.join(root, "people", person + ".md"), "w", encoding="utf-8") as f:
        f.write(PERSON_FILE.format(id=person))
    person_id = numeric_id(person)

    content = bytes(range(256)) + "档案 <script>alert(1)</script>\n".encode("utf-8")
    answer = h.invoke("create_upload_archive", {"payload": {
        "person_id": person_id, "file_name": "notes <b>.html", "mime_type": "text/html",
        "bytes": list(content)}})
    data = answer.get("value", {}).get("data") if isinstance(answer, dict) and answer.get("ok") else None
    stored = data.get("stored_path") if isinstance(data, dict) else None
    h.check("a file archive is uploaded through the bridge",
            isinstance(data, dict) and data.get("size_bytes") == len(content)
            and data.get("archive_type") == "file" and isinstance(stored, str)
            and stored.startswith("attachments/"),
            json.dumps(answer, ensure_ascii=False)[:2000])
    if not stored:
        return
    with open(os.path.join(root, stored), "rb") as f:
        on_disk = f.read()
    h.check("the attachment file holds the uploaded bytes", on_disk == content, repr(on_disk[:64]))

    fetched = h.driver.async_script(FETCH, "quillory://app/" + stored)
    h.check("the attachment route gives the file back byte for byte",
            isinstance(fetched, dict) and fetched.get("status") == 200
            and bytes(fetched.get("bytes") or []) == content,
            json.dumps({k: v for k, v in (fetched or {}).items() if k != "bytes"}))
    h.check("an HTML attachment comes as plain text with nosniff",
            isinstance(fetched, dict) and (fetched.get("type") or "").startswith("text/plain")
            and fetched.get("nosniff") == "nosniff",
            json.dumps({k: v for k, v in (fetched or {}).items() if k != "bytes"}))

    name = stored.split("/", 1)[1]
    refused = {}
    for path in ("attachments/" + name.upper(), "attachments/" + name.replace("-", ""),
                 "attachments/%2e%2e%2fquillory.workspace.json", "attachments/..%2f" + name,
                 "attachments/%2fetc%2fpasswd", "attachments/" + name + "/x",
                 "attachments/" + str(uuid.uuid4()), "attachments//etc/passwd"):
        answer = h.driver.async_script(FETCH, "quillory://app/" + path)
        status = answer.get("status") if isinstance(answer, dict) else None
        if status != 404:
            refused[path] = {k: v for k, v in (answer or {}).items() if k != "bytes"}
    h.check("the attachment route refuses other names, .. and unknown files", not refused,
            json.dumps(refused))

    before = attachments(root)
    limit = 26214400
    # A 25 MiB upload is about 100 MiB of JSON through the bridge: give the page's script time.
    h.driver.s("POST", "/timeouts", {"script": 300000})
    over = h.driver.async_script(UPLOAD_MADE_IN_PAGE, person_id, limit + 1, timeout=300)
    error = over.get("error") if isinstance(over, dict) else None
    h.check("an upload one byte over 25 MiB is refused and writes nothing",
            isinstance(error, dict) and error.get("code") == "validation"
            and error.get("message") == "附件必须大于 0 字节且不超过 25 MiB。"
            and attachments(root) == before,
            json.dumps(over, ensure_ascii=False)[:500])

    exact = h.driver.async_script(UPLOAD_MADE_IN_PAGE, person_id, limit, timeout=300)
    ok = isinstance(exact, dict) and exact.get("ok") is True
    h.check("an upload of exactly 25 MiB is stored",
            ok and exact["value"]["data"]["size_bytes"] == limit,
            json.dumps(exact, ensure_ascii=False)[:500])
