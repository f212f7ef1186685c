#!/usr/bin/python3
"""What the desktop's screen reader, Orca, says while a user works the calculator.

    orca_speaks.py PROGRAM notices|announcements [--program-first] [--language=en|ja]

Runs inside orca_speaks.sh, which gives it an X server with a window manager,
a D-Bus session, the accessibility bus and a speech server. Starts Orca and the
program given on the command line, both in the language asked for (English
unless told), and, as a blind user would, types 7 * 6, a refused ".", Enter
and Escape, tabs to the "7" key, which Orca names in that language, presses
Space on it, clicks "ICBM" and, during the blast, types a locked digit. Then
it checks that Orca named every key it focused in that language, and what
Orca announced after each action: the new display once after each key that
changed it, nothing after one that did not, the launch and the explosion once
each and nothing during the blast; the display's texts are the same in every
language. The program announces either by notifications that show, which
Orca speaks with their role ("notification 42."), or by announcement events
(Qt 6.8 on), which Orca 46 and later speak as they are ("42") while it
presents an announcement; the second argument says which, as the build chose.
Exits 0 when Orca said what a blind user needs, else prints what was missing
and exits 1.

Orca writes what it says as `SPEECH OUTPUT: '...'` lines into the log file
named by --debug-file, which Python buffers by blocks. Here that file is a
terminal whose other end this script reads, and a file on a terminal is
buffered by lines: each line arrives as Orca writes it, so every wait is for
something Orca said, not for a time.
"""

import os
import re
import shutil
import subprocess
import sys
import threading
import time
import tty

import pyatspi
from gi.repository import Gio, GLib

# The shared table is read from the source tree, which a test leaves as it was.
sys.dont_write_bytecode = True
from languages import KEY_NAMES, environment, language_argument

EXPLOSION = "ドカーーーーーン！"
MISSILE = "<ICBM"
# How long the blast is listened to for anything more: 40 beats of 50 ms.
BLAST_LISTENED_S = 2.0
WAIT_S = 15  # for any one thing Orca is expected to say

# The debug log follows the text with its voice, a dict; a key's echo ends in a space.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?) ?'(?: ?\{| voice=|$)")

# Orca's own words in each language, as its debug log shows them: what it says
# when it starts, and the role words it says with a focused key's name ("Zero
# push button.") and with a notification's name ("notification 42.", a full
# stop after a letter or digit). Orca 43 leaves its start phrase in English
# under a Japanese locale and takes the role words from the accessibility
# toolkit's catalogue. Orca 48 says "button" where 43 says "push button"; its
# Japanese has not been heard, so the Japanese pattern takes the shorter word
# the same way.
ORCA_SAYS = {
    "en": {"started": "Screen reader on.", "button": r"(?:push )?button",
           "notification": "notification"},
    # The role words come from the accessibility toolkit's catalogue, whose
    # Japanese has "push button" (Orca 43) but not yet the newer "button" (Orca 48).
    "ja": {"started": "Screen reader on.", "button": r"(?:(?:プッシュ)?ボタン|button)",
           "notification": "通知"},
}

# Where Orca's log starts and ends presenting an announcement event.
ANNOUNCEMENT_STARTS = re.compile(r"^v+ START .*OBJECT EVENT OBJECT:ANNOUNCEMENT ")
EVENT_ENDS = "^^^^^"
# The event of the accessibility bus by which each way reaches Orca.
ANNOUNCED_BY = {"notices": "object:state-changed:showing", "announcements": "object:announcement"}

# Orca's own launcher, but for its check of other Orcas: with --replace it
# kills every Orca of the user on the machine, and without it refuses to start
# beside one. This Orca has a desktop of its own, so it starts beside any other
# (a user's own screen reader, another test's) and ends none.
ORCA_BESIDE_OTHERS = """
import runpy, sys
launcher = runpy.run_path(sys.argv.pop(1), run_name="orca_launcher")
launcher["main"].__globals__["otherOrcas"] = lambda: []
sys.exit(launcher["main"]())
"""

failures = []


def check(ok, what):
    print(("ok:     " if ok else "FAILED: ") + what, flush=True)
    if not ok:
        failures.append(what)


class Said:
    """One thing Orca said, and the text the window announced by it, if any."""

    def __init__(self, text, announced):
        self.text, self.announced = text, announced

    def __repr__(self):
        return repr(self.text) + (" (announced)" if self.announced is not None else "")


def announced(said):
    """The texts the window announced, in what Orca said."""
    return [s.announced for s in said if s.announced is not None]


class OrcasWords:
    """How Orca speaks in one language: its start phrase, a focused key, a notification."""

    def __init__(self, language):
        says = ORCA_SAYS[language]
        self.started = says["started"]
        self.focused = re.compile(r"^(.*?) %s\.$" % says["button"])
        self.notification = re.compile(r"^%s (.*?)\.?$" % re.escape(says["notification"]))


class OrcaLog:
    """What Orca says, collected from its log as it is written."""

    def __init__(self, way, words):
        self.way = self._way = way
        self.words = words
        self._in_announcement = False
        self._terminal, other_end = os.openpty()
        tty.setraw(other_end)  # lines as written, without "\r"
        self.path = os.ttyname(other_end)
        self._other_end = other_end
        self._spoken = []
        self._changed = threading.Condition()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._terminal, 65536)
            except OSError:  # Orca, the last writer, has closed the terminal
                chunk = b""
            if not chunk:
                return
            *lines, pending = (pending + chunk).split(b"\n")
            said = [self._said(line.decode("utf-8", "replace")) for line in lines]
            said = [s for s in said if s is not None]
            with self._changed:
                self._spoken.extend(said)
                self._changed.notify_all()

    def _said(self, line):
        """What Orca says on that line of its log, or None."""
        if ANNOUNCEMENT_STARTS.search(line):
            self._in_announcement = True
        elif line.startswith(EVENT_ENDS):
            self._in_announcement = False
        spoken = SPOKEN.search(line)
        if spoken is None:
            return None
        text = spoken.group(1)
        if self._way == "announcements":
            return Said(text, text if self._in_announcement else None)
        notification = self.words.notification.match(text)
        return Said(text, notification.group(1) if notification else None)

    def mark(self):
        """Where what Orca says next will start."""
        with self._changed:
            return len(self._spoken)

    def since(self, start, end=None):
        with self._changed:
            return self._spoken[start:end]

    def wait_for(self, wanted, start, seconds=WAIT_S):
        """Waits until Orca has said something that `wanted` accepts since
        `start`, and returns it (None after `seconds`)."""
        deadline = time.monotonic() + seconds
        with self._changed:
            while True:
                hit = next(filter(wanted, self._spoken[start:]), None)
                left = deadline - time.monotonic()
                if hit is not None or left <= 0:
                    return hit
                self._changed.wait(left)

    def is_focus(self, s):
        return self.words.focused.match(s.text) is not None

    def focused_name(self, s):
        """The name of the key that Orca says has the focus."""
        return self.words.focused.match(s.text).group(1)

    def close(self):
        """After Orca has ended: reads the rest."""
        os.close(self._other_end)
        self._reader.join(10)


def stop(process, name, wake=lambda: None):
    """Ends a process with SIGTERM, or kills it when it does not end in time.
    Everything Orca said has been read by then, as it was written."""
    process.terminate()
    wake()
    try:
        process.wait(20)
    except subprocess.TimeoutExpired:
        print("note:   %s did not end on SIGTERM within 20 s, and was killed" % name, flush=True)
        process.kill()
        process.wait()


def spelt_plainly(event):
    """An event's name without case and separators: the registry spells
    "object:state-changed:showing" as "Object:StateChanged:Showing"."""
    return re.sub(r"[-:]", "", event).lower()


def registered_events():
    """The events that some client listens for on the accessibility bus, as
    its registry tells them to every program that serves the bus."""
    def call(bus, name, path, interface, method, reply):
        return bus.call_sync(name, path, interface, method, None, GLib.VariantType(reply),
                             Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", "(s)")
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
             | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
    try:
        return {spelt_plainly(event) for _, event in call(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                           "org.a11y.atspi.Registry", "GetRegisteredEvents",
                                           "(a(ss))")}
    finally:
        bus.close_sync(None)


def wait_for_listener(event, seconds=WAIT_S):
    """Whether some client, Orca here, comes to listen for the event in time."""
    deadline = time.monotonic() + seconds
    while spelt_plainly(event) not in registered_events():
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.05)
    return True


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def key_centre(pid, name):
    """The screen point at the middle of the program's key of that accessible name."""
    apps = [a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.get_process_id() == pid]
    while apps:
        node = apps.pop()
        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name:
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return box.x + box.width // 2, box.y + box.height // 2
        apps.extend(child for child in node if child is not None)
    return None


def wait_for_window(pid, seconds=WAIT_S):
    """Whether the program's frame "Plomvar" comes onto the accessibility bus in time."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid and any(
                    w is not None and w.name == "Plomvar" for w in app):
                return True
        time.sleep(0.1)
    return False


def focus_key(log, name):
    """Tabs from key to key until Orca says that the named one has the focus."""
    for _ in range(20):
        start = log.mark()
        xdotool("key", "Tab")
        focused = log.wait_for(log.is_focus, start)
        if focused is None or log.focused_name(focused) == name:
            return focused is not None
    return False


def is_announcement(text):
    return lambda s: s.announced == text


def any_echo(s):
    return s.announced is None


def run(log, calculator, names):
    """Works the calculator; returns the actions with where each began in the log."""
    # Orca speaks the focused key once the window is its concern; only from
    # then on does it speak what the window announces. Now and then the
    # window is activated before Qt has learnt that Orca listens, and Orca
    # hears nothing of it; a focus move then tells it.
    focused = log.wait_for(log.is_focus, 0, seconds=5)
    if focused is None:
        start = log.mark()
        xdotool("key", "Tab")
        focused = log.wait_for(log.is_focus, start)
    check(focused is not None, "Orca says the focused key once the window opens (%r)" % focused)
    if focused is None:
        return []
    # Orca 48, started after the window, speaks the focus before it listens
    # for anything the window sends: a key typed at once would go unheard.
    # The registry tells the window of a listener as it registers, before it
    # answers this question.
    event = ANNOUNCED_BY[log.way]
    check(wait_for_listener(event), "Orca listens for %s" % event)

    def ICBM():
        centre = key_centre(calculator.pid, names["ICBM"])
        check(centre is not None, 'the "ICBM" key (%r) is on the accessibility bus with its place'
              % names["ICBM"])
        if centre is not None:
            xdotool("mousemove", str(centre[0]), str(centre[1]), "click", "1")

    # Each action: what it is, how it is done, what Orca should announce after
    # it, and what Orca says last after it, which is waited for.
    actions = [
        ("typing 7", lambda: xdotool("type", "7"), ["7"], is_announcement("7")),
        ("typing * (the display stays)", lambda: xdotool("type", "*"), [], any_echo),
        ("typing 6", lambda: xdotool("type", "6"), ["6"], is_announcement("6")),
        ("typing . (refused)", lambda: xdotool("type", "."), [], any_echo),
        ("Enter", lambda: xdotool("key", "Return"), ["42"], is_announcement("42")),
        ("Escape", lambda: xdotool("key", "Escape"), ["0"], is_announcement("0")),
        ('tabbing to "7"', lambda: check(focus_key(log, names["7"]),
                                         'Tab reaches "7", which Orca calls %r' % names["7"]),
         [], lambda s: True),
        ('Space on the focused "7"', lambda: xdotool("key", "space"), ["7"],
         is_announcement("7")),
        ('a click on "ICBM"', ICBM, [MISSILE, EXPLOSION], is_announcement(EXPLOSION)),
        ("typing 5 during the blast", lambda: xdotool("type", "5"), [], any_echo),
    ]
    done = []
    for what, action, expected, last in actions:
        start = log.mark()
        action()
        check(log.wait_for(last, start) is not None,
              "Orca says %s after %s" % (expected[-1] if expected else "something", what))
        done.append((what, expected, start))
    time.sleep(BLAST_LISTENED_S)  # whatever the blast would say more, it says by now
    return done


def main(program, way, program_first, language):
    log = OrcaLog(way, OrcasWords(language))
    names = KEY_NAMES[language]
    # The screen reader and the program speak the same language, whatever the caller's.
    env = environment(language)
    # A user may start the screen reader before the calculator or after it.
    calculator = subprocess.Popen([program], env=env) if program_first else None
    if calculator is not None:
        check(wait_for_window(calculator.pid), "the calculator's window is on the accessibility bus")
    orca = subprocess.Popen([sys.executable, "-c", ORCA_BESIDE_OTHERS, shutil.which("orca"),
                             "--debug-file=" + log.path],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, env=env)
    actions = []
    try:
        started = log.wait_for(lambda s: s.text == log.words.started, 0)
        check(started is not None, "Orca starts and says so (%r)" % log.words.started)
        if started is not None:
            if calculator is None:
                calculator = subprocess.Popen([program], env=env)
            actions = run(log, calculator, names)
    finally:
        # Orca first, while the window it may still be asking about answers.
        # Orca runs its Python signal handlers only when an event or a timer
        # of its own wakes it, and an idle Orca may have none due: a key
        # (Shift, which types nothing) is one.
        stop(orca, "Orca", wake=lambda: xdotool("key", "shift"))
        log.close()
        if calculator is not None:
            stop(calculator, "the calculator")

    print("Orca said:\n" + "\n".join("  SPEECH OUTPUT: %r" % s for s in log.since(0)), flush=True)
    focused = [log.focused_name(s) for s in log.since(0) if log.is_focus(s)]
    strangers = [name for name in focused if name not in names.values()]
    check(focused and not strangers, "Orca names each key it focuses in %s (named: %s)"
          % (language, focused or "none"))
    ends = [start for _, _, start in actions[1:]] + [None]
    for (what, expected, start), end in zip(actions, ends):
        heard = announced(log.since(start, end))
        check(heard == expected, "after %s Orca announces %s (announced: %s)" %
              (what, expected or "nothing", heard or "nothing"))


if __name__ == "__main__":
    if sys.argv[2] not in ("notices", "announcements"):
        sys.exit("the second argument says how the program announces: notices or announcements")
    options = sys.argv[3:]
    languages = [o.split("=", 1)[1] for o in options if o.startswith("--language=")]
    unknown = [o for o in options if o != "--program-first" and not o.startswith("--language=")]
    if unknown or len(languages) > 1:
        sys.exit("options: --program-first, --language=en|ja (not %s)" % " ".join(unknown or languages))
    main(sys.argv[1], sys.argv[2], program_first="--program-first" in options,
         language=language_argument(languages[0] if languages else "en"))
    sys.exit(1 if failures else 0)
