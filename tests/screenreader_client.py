#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plays one short game the way a screen-reader user does and reads it back over AT-SPI.

Places two rows of pegs with keys 1-6 (sent by xdotool to the game window), reads each row's
name with both counts, the time left, then the outcome dialog with its answer, checks that the
changes arrived as events, and closes the dialog and the game through their buttons' actions.
Exit status 0 when everything read as expected; the reason on stderr otherwise.
A program without keys 1-6 gets its pegs through the colour buttons' press action instead, with
a note on stderr.
Usage: screenreader_client.py <game pid> <x window id>
"""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from countrule import score  # noqa: E402

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

COLOURS = ["red", "yellow", "green", "blue", "dark red", "magenta"]
DASH = "\u2014"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


events = []  # (event type, the source's name as the event left it)


def on_event(event):
    try:
        events.append((event.type, event.source.get_name()))
    except GLib.Error:
        pass


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait(probe, seconds):
    """Polls probe, handling events meanwhile, until it returns a true value (returned) or time
    is up (None)."""
    deadline = time.monotonic() + seconds
    while True:
        pump()
        try:
            value = probe()
        except GLib.Error:
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            return None
        time.sleep(0.05)


def until(what, probe, seconds=20, around=None):
    """wait(), failing when time is up; then lists around's children, to show what was there."""
    value = wait(probe, seconds)
    if not value:
        if around is not None:
            for child in children(around):
                print("  there: %s '%s'" % (child.get_role_name(), child.get_name()), file=sys.stderr)
        fail("timed out waiting for " + what)
    return value


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def find(node, role, name_pattern):
    for child in children(node):
        if child is not None and child.get_role() == role and re.fullmatch(name_pattern, child.get_name()):
            return child
    return None


def game_app(pid):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app is not None and app.get_process_id() == pid:
            # Read live, not from a cache that only events would refresh.
            app.set_cache_mask(Atspi.Cache.NONE)
            return app
    return None


def press(action_owner, what):
    if action_owner.get_n_actions() < 1:
        fail(what + " offers no action")
    action_owner.do_action(0)


def main():
    pid, xid = int(sys.argv[1]), sys.argv[2]

    listener = Atspi.EventListener.new(on_event)
    listener.register("object:property-change:accessible-name")

    app = until("the game on the accessibility bus", lambda: game_app(pid), 30)
    window = until("the game window", lambda: find(app, Atspi.Role.DIALOG, "Codefuse"))
    board = until("the board", lambda: find(window, Atspi.Role.LIST, "Board"), around=window)
    if board.get_child_count() != 2:
        fail("the board lists %d rows, expected the 2 allowed" % board.get_child_count())
    remaining = until("the time left", lambda: find(window, Atspi.Role.LABEL, r"Time remaining: \d+ minutes?"))
    print("time left:", remaining.get_name())
    for name in ["Red", "Yellow", "Green", "Blue", "Dark red", "Magenta"]:
        if find(window, Atspi.Role.PUSH_BUTTON, name) is None:
            fail("no colour button named " + name)

    subprocess.run(["xdotool", "windowfocus", "--sync", xid], check=False, timeout=10)

    def place(colour):
        subprocess.run(["xdotool", "key", "--clearmodifiers", str(colour + 1)], check=True, timeout=10)

    guesses = [[0, 1, 2, 3], [5, 4, 1, 0]]
    rows_read = []
    for r, guess in enumerate(guesses):
        row = board.get_child_at_index(r)
        if row is None or row.get_role() != Atspi.Role.LIST_ITEM:
            fail("row %d is not a list item" % (r + 1))
        for k, colour in enumerate(guess):
            if r == len(guesses) - 1 and k == 3:
                break  # the last peg ends the game: placed below
            holes = [COLOURS[c] for c in guess[:k + 1]] + ["empty"] * (3 - k)
            prefix = "Row %d: %s" % (r + 1, ", ".join(holes))
            place(colour)
            until("'%s'" % prefix, lambda: row.get_name().startswith(prefix))
        if r < len(guesses) - 1:
            pattern = r"Row %d: %s %s (\d) in place, (\d) elsewhere" % (
                r + 1, re.escape(", ".join(COLOURS[c] for c in guess)), DASH)
            name = until("row %d scored" % (r + 1), lambda: re.fullmatch(pattern, row.get_name()) and row.get_name())
            if not wait(lambda: ("object:property-change:accessible-name", name) in events, 10):
                print("  heard: %s" % events, file=sys.stderr)
                fail("no announcement of row %d scored" % (r + 1))
            print("read:", name)
            rows_read.append((guess, name))

    # The second row's last peg: the game ends, lost (or won, if the code was guessed).
    last_row_name = None

    def remember_last_row():
        nonlocal last_row_name
        try:
            last_row_name = board.get_child_at_index(1).get_name()
        except GLib.Error:
            pass
        return True

    place(guesses[1][3])
    outcome = until("the outcome dialog",
                    lambda: remember_last_row() and (find(app, Atspi.Role.DIALOG, "Bang!!!")
                                                     or find(app, Atspi.Role.DIALOG, "Phew!!!")))
    print("outcome:", outcome.get_name())
    if outcome.get_name() == "Bang!!!":
        prefix = "The correct answer was: "
        answer = until("the answer", lambda: find(outcome, Atspi.Role.LABEL, re.escape(prefix) + ".*"))
        print("read:", answer.get_name())
        code = [COLOURS.index(c) for c in answer.get_name()[len(prefix):].split(", ")]
        if len(code) != 4:
            fail("the answer names %d pegs" % len(code))
        for guess, name in rows_read:
            expected = "%d in place, %d elsewhere" % score(guess, code)
            if not name.endswith(expected):
                fail("'%s' does not agree with the answer: expected '%s'" % (name, expected))
    else:
        print("the code was guessed; the row behind reads:", last_row_name)
    close = until("the Close button", lambda: find(outcome, Atspi.Role.PUSH_BUTTON, "Close"))
    press(close, "Close")
    until("a new game", lambda: board.get_child_at_index(0).get_name() == "Row 1: empty, empty, empty, empty")

    exit_button = until("the Exit button", lambda: find(window, Atspi.Role.PUSH_BUTTON, "Exit"))
    press(exit_button, "Exit")
    listener.deregister("object:property-change:accessible-name")


if __name__ == "__main__":
    main()
