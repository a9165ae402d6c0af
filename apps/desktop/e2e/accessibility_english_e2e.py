"""Accessibility in English, in the light theme: the checks of accessibility.py, in a program of its own."""

from accessibility import run_part

NAME = "accessibility_english"
RUN_SECONDS = 370


def run(h):
    run_part(h, "en", "light")
