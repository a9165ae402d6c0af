"""The program as a package installs it: it starts, its window carries the title of its
language and the window class that the desktop entry's StartupWMClass names, and its PDF
helper lies beside it."""

import json
import os
import re
import shutil
import subprocess

NAME = "package"
APP_ID = "com.quillory.desktop"


def window_classes(display):
    """The WM_CLASS pairs of the display's top-level windows, as xwininfo prints them."""
    if shutil.which("xwininfo") is None:
        return None
    tree = subprocess.run(["xwininfo", "-root", "-tree", "-display", display],
                          capture_output=True, text=True, timeout=20).stdout
    return re.findall(r'\("([^"]*)" "([^"]*)"\)', tree)


def run(h):
    ready = h.wait_ready(60)
    h.check("the program's page loads", ready, "window.__QUILLORY__ never appeared")
    if not ready:
        return
    title = h.invoke("window:title", {})
    h.check('the window is titled "Quillory" or "羽笺"',
            title in ({"ok": True, "value": "Quillory"}, {"ok": True, "value": "羽笺"}),
            json.dumps(title, ensure_ascii=False))
    helper = os.path.join(os.path.dirname(h.binary), "quillory-pdf-pages")
    h.check("the PDF helper is installed beside the program", os.access(helper, os.X_OK), helper)
    classes = window_classes(h.env["DISPLAY"])
    h.check(f'the window class is "{APP_ID}", as the desktop entry says',
            classes is not None and (APP_ID, APP_ID) in classes, repr(classes))
