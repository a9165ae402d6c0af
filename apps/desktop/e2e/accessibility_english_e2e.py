"""Accessibility of every main screen and dialog in English: the checks of accessibility_e2e.py
(axe-core in the light and the dark theme, on the setup screen, the screens, the dialogs and the
first-use tour), and no option or button of the people, activity and graph screens reading
Chinese, in a program of its own so that it runs beside the Chinese pass."""

from accessibility_e2e import run_languages

NAME = "accessibility_english"


def run(h):
    run_languages(h, ("en",))
