"""Accessibility in Chinese, in the dark theme: the checks of accessibility.py, in a program of its own."""

from accessibility import run_part

NAME = "accessibility_dark"
RUN_SECONDS = 370


def run(h):
    run_part(h, "zh-CN", "dark")
