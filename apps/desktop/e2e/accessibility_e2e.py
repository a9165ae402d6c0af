"""Accessibility in Chinese, in the light theme: the checks of accessibility.py, in a program of its own."""

from accessibility import run_part

NAME = "accessibility"
RUN_SECONDS = 370


def run(h):
    run_part(h, "zh-CN", "light")
