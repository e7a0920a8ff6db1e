#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plays the game by keys with Orca running and checks what Orca says.

Started by orca_test.sh, which has set up the display, the window manager, the buses and
speech-dispatcher in the environment. Starts Orca in a process namespace of its own (it refuses
to run beside another process of its user named "orca", and would kill one with --replace),
reading Orca's debug log through a pseudo-terminal so that it comes line by line, as it is
written. Each step sends real keys with xdotool and waits, to a deadline, for Orca's speech to
hold what a player needs to hear. The game's clock is moved through libfaketime's file.
Exit status 0 when everything was said; otherwise the reason and Orca's speech on stderr.
Usage: orca_client.py <path to codefuse> <work folder> <libfaketime>
"""

import itertools
import os
import pty
import re
import signal
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from countrule import score  # noqa: E402

DASH = "\u2014"
COLOURS = ["red", "yellow", "green", "blue", "dark red", "magenta"]
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)' ?(\{.*)?$")


class Orca:
    """Orca with its debug log on a pseudo-terminal; every line it speaks is kept."""

    def __init__(self, log_path):
        self.spoken = []  # (time, text)
        self.lock = threading.Lock()
        self.log = open(log_path, "w", encoding="utf-8", errors="replace")
        command = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
        if os.getuid() != 0:
            command[1:1] = ["--map-current-user"]
        if subprocess.run(command + ["true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
            # No namespaces for this user here: Orca then runs beside the machine's processes.
            print("note: cannot make a process namespace; Orca runs without one")
            command = []
        command += ["orca", "--debug-file", "/dev/stdout"]
        master, slave = pty.openpty()
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=slave, stderr=slave,
                                        start_new_session=True)
        os.close(slave)
        self.master = master
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                break
            if not chunk:
                break
            pending += chunk
            *lines, pending = pending.split(b"\n")
            for raw in lines:
                line = raw.decode("utf-8", errors="replace").rstrip("\r")
                self.log.write(line + "\n")
                match = SPEECH.search(line)
                if match:
                    with self.lock:
                        self.spoken.append((time.monotonic(), match.group(1)))

    def mark(self):
        with self.lock:
            return len(self.spoken)

    def said_since(self, mark):
        with self.lock:
            return [text for _, text in self.spoken[mark:]]

    def wait_for(self, mark, pattern, what, seconds=30):
        """Waits until Orca has said something matching pattern since mark; returns it."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + seconds
        while True:
            for text in self.said_since(mark):
                if regex.search(text):
                    print("  Orca: %r" % text)
                    return text
            if time.monotonic() > deadline:
                fail("Orca did not say %s (/%s/); it said since: %r" % (what, pattern, self.said_since(mark)))
            if self.process.poll() is not None:
                fail("Orca ended with %s" % self.process.returncode)
            time.sleep(0.05)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.reader.join(5)
        self.log.close()


orca = None
game = None


def heard_row(said, row, guess):
    """The two counts of a row as Orca said them."""
    pattern = r"^Row %d: %s %s (\d) in place, (\d) elsewhere\.$" % (
        row, re.escape(", ".join(COLOURS[c] for c in guess)), DASH)
    match = re.match(pattern, said)
    if not match:
        fail("row %d was said as %r" % (row, said))
    return int(match.group(1)), int(match.group(2))


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    if orca is not None:
        print("Everything Orca said:", file=sys.stderr)
        for _, text in orca.spoken:
            print("  %r" % text, file=sys.stderr)
    sys.exit(1)


def keys(*names):
    for name in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True, timeout=20)


def step(title, send, pattern, what, seconds=30, also=()):
    """Sends keys (or runs send) and waits for Orca to say pattern, and each (pattern, what) of
    also, since the keys; returns what matched pattern."""
    print(title)
    mark = orca.mark()
    if callable(send):
        send()
    else:
        keys(*send)
    said = orca.wait_for(mark, pattern, what, seconds)
    for other, other_what in also:
        orca.wait_for(mark, other, other_what, seconds)
    return said


def main():
    global orca, game
    program, work, faketime_lib = sys.argv[1], sys.argv[2], sys.argv[3]
    clock_file = os.path.join(work, "faketime")

    def move_clock(seconds):
        with open(clock_file + ".new", "w") as f:
            f.write("+%d\n" % seconds)
        os.replace(clock_file + ".new", clock_file)

    move_clock(0)
    orca = Orca(os.path.join(work, "orca.log"))
    print("starting Orca")
    orca.wait_for(0, r"Screen reader on", "that it is on", 60)

    # The clock library goes first; a sanitized build is told that this is meant.
    asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", CODEFUSE_SCALE="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               LD_PRELOAD=faketime_lib, FAKETIME_TIMESTAMP_FILE=clock_file, FAKETIME_NO_CACHE="1",
               ASAN_OPTIONS=asan)
    print("starting the game")
    mark = orca.mark()
    game_log = open(os.path.join(work, "game.log"), "w")
    game = subprocess.Popen([program], env=env, stdout=game_log, stderr=subprocess.STDOUT)
    try:
        orca.wait_for(mark, r"Codefuse", "the game window's title", 60)
        play(move_clock)
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
        orca.stop()


def place_row(row, guess, last_pattern=None, last_what=None, also=()):
    """Places a row peg by peg: each peg's colour is said, then the row with its counts."""
    for colour in guess[:3]:
        step("key %d" % (colour + 1), [str(colour + 1)], r"^%s\.?$" % COLOURS[colour], "the peg's colour")
    pattern = last_pattern or r"^Row %d: %s %s \d in place, \d elsewhere\.$" % (
        row, re.escape(", ".join(COLOURS[c] for c in guess)), DASH)
    return step("key %d" % (guess[3] + 1), [str(guess[3] + 1)], pattern, last_what or "row %d scored" % row,
                also=also)


def play(move_clock):
    # Pegs by key: the colour of each, then the row with both counts. A colour twice in the row,
    # which the code never has, so this row cannot end the game.
    place_row(1, [0, 0, 1, 1])
    row = r"^Row 1: red, red, yellow, yellow %s [0-4] in place, [0-4] elsewhere\.$" % DASH
    step("key r", ["r"], row, "the last scored row on request")
    step("key t", ["t"], r"^Time left: 1[45] minutes?( \d+ seconds?)?\.$", "the time left on request")

    # On to a win by what was heard: each next guess agrees with every count so far.
    codes = list(itertools.permutations(range(6), 4))
    heard = []
    while not heard or heard[-1][1] != (4, 0):
        candidates = [c for c in codes if all(score(g, c) == counts for g, counts in heard)]
        if not candidates:
            fail("no code agrees with the counts heard: %r" % heard)
        guess = list(candidates[0])
        number = len(heard) + 2
        before_row = orca.mark()
        said = place_row(number, guess)
        heard.append((guess, heard_row(said, number, guess)))
    orca.wait_for(before_row, r"^Phew!!! dialog Congratulations\.\s+You guessed the code and defused the bomb!", "the win")
    step("Enter", ["Return"], r"^New game: 12 guesses, 15 minutes\.$", "the game after the win")

    # Ten minutes and a few seconds later: the five-minute warning, then the time on request,
    # in the game after the win.
    step("ten minutes on", lambda: move_clock(10 * 60 + 2), r"^5 minutes left\.$", "the five-minute warning")
    step("key t", ["t"], r"^Time left: 4 minutes \d+ seconds?\.$", "the time left after the warning")

    step("Escape", ["Escape"], r"^New game: 12 guesses, 15 minutes\.$", "the new game")

    # Difficulty: each list with its label and value, on focus and on every change.
    # On focus Orca says the label and role, then the value.
    step("Alt+D", ["alt+d"], r"^Maximum Guesses: combo box", "the guesses list",
         also=[(r"^12\.?$", "the guesses list's value")])
    step("Up", ["Up"], r"^Maximum Guesses: 11\.?$", "the new number of guesses")
    step("Tab", ["Tab"], r"^Time Limit: combo box", "the time list", also=[(r"^15\.?$", "the time list's value")])
    step("Up", ["Up"], r"^Time Limit: 14\.?$", "the new time limit")
    step("Alt+E", ["alt+e"], r"^Maximum Guesses: 12\. Time Limit: 15\. Allow duplicate colors in code: not checked\.$",
         "what Easiest chose")
    step("Shift+Tab, Home", ["shift+Tab", "Home"], r"^Maximum Guesses: 1\.?$", "one guess")
    step("Enter", ["Return"], r"^New game: 1 guess, 15 minutes\.$", "the new game with one guess")

    # One guess, and a row that cannot be the code (no colour repeats in it): the loss.
    for key, colour in [("1", "red"), ("1", "red"), ("1", "red")]:
        step("key " + key, [key], "^%s\.?$" % colour, "the peg's colour")
    step("key 1", ["1"], r"The correct answer was: (%s)(, (%s)){3}" % ("|".join(COLOURS), "|".join(COLOURS)),
         "the answer of the game lost")

    # Time: a warning, then the loss on time spoken as such, with the answer. The clock is
    # moved from what the game says is left (T) to 20 seconds before the end, which passes
    # the 30-second mark (or, on a slow machine that took more than 10 seconds to get there,
    # also the 10-second one).
    step("Enter", ["Return"], r"^New game: 1 guess, 15 minutes\.$", "the game after the loss")
    said = step("key t", ["t"], r"^Time left: ", "the time left on request")
    match = re.match(r"^Time left: (?:(\d+) minutes?)? ?(?:(\d+) seconds?)?\.$", said)
    if not match:
        fail("the time left was said as %r" % said)
    left = int(match.group(1) or 0) * 60 + int(match.group(2) or 0)
    offset = 10 * 60 + 2 + left - 20
    step("on to 20 seconds left", lambda: move_clock(offset), r"^(30|10) seconds left\.$", "a warning")
    step("time up", lambda: move_clock(offset + 60), r"Time is up", "the loss on time",
         also=[(r"The correct answer was: ", "the answer of the game lost on time")])
    step("Enter", ["Return"], r"^New game: 1 guess, 15 minutes\.$", "the game after the loss on time")

    # The help window: its parts by name, links reached by Tab, the page a link leads to.
    step("F1", ["F1"], r"^Look up in the index text", "the help's search field")
    step("Tab", ["Tab"], r"^Index\.?$", "the index list")
    step("Tab", ["Tab"], r"^Help page", "the help page")
    step("Tab", ["Tab"], r"^How to play, link\.?$", "the first link of the page")
    step("Tab", ["Tab"], r", link\.?$", "the next link")
    step("Shift+Tab", ["shift+Tab"], r"^How to play, link\.?$", "the link before")
    step("Enter", ["Return"], r"^How to play, page\.?$", "the page the link leads to")

if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    main()
