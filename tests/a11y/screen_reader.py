#!/usr/bin/python3
"""A screen reader's view of the calculator over the AT-SPI bus.

    screen_reader.py PROGRAM en|ja

Starts the program given on the command line in the language named after it
(whatever the caller's locale), finds its window, checks that every key and
the display's description are named in that language, presses "7", "*", "6",
"=" through the keys' Press actions by those names, reads the display and
waits for its change event, then presses "ICBM" and reads the explosion.
Exits 0 when everything a blind user needs was there, else prints what was
missing and exits 1.
"""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# The shared table is read from the source tree, which a test leaves as it was.
sys.dont_write_bytecode = True
from languages import DISPLAY_DESCRIPTIONS, KEY_NAMES, environment, language_argument

EXPLOSION = "ドカーーーーーン！"
failures = []


def check(ok, what):
    print(("ok:     " if ok else "FAILED: ") + what, flush=True)
    if not ok:
        failures.append(what)


def wait_for(predicate, seconds):
    """Runs the main loop (events arrive through it) until predicate holds."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        value = predicate()
        if value:
            return value
        time.sleep(0.02)
    return predicate()


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except GLib.GError:
            pass
    return None


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def main(program_file, language):
    names = KEY_NAMES[language]
    program = subprocess.Popen([program_file], env=environment(language))
    try:
        app = wait_for(lambda: application(program.pid), 20)
        check(app is not None, "the program is on the accessibility bus")
        if app is None:
            return
        window = wait_for(lambda: app.childCount and app[0], 10)
        check(window is not None and window.getRole() == pyatspi.ROLE_FRAME,
              "the window is a frame, not a filler (role: %s)" %
              (window.getRoleName() if window else None))
        check(window is not None and window.name == "Plomvar",
              'the window is named "Plomvar" (name: %r)' % (window.name if window else None))

        nodes = list(descendants(window))
        keys = {node.name: node for node in nodes if node.getRole() == pyatspi.ROLE_PUSH_BUTTON}
        labels = [node for node in nodes if node.getRole() == pyatspi.ROLE_LABEL]
        check(len(labels) == 1, "one label, the display (found %d)" % len(labels))
        if len(labels) != 1:
            return
        display = labels[0]
        check(display.name == "0", 'the display reads "0" at start (name: %r)' % display.name)
        description = DISPLAY_DESCRIPTIONS[language]
        check(display.description == description, "the display is described as %r (description: %r)"
              % (description, display.description))
        missing = [name for name in names.values() if name not in keys]
        unexpected = sorted(set(keys) - set(names.values()))
        check(not missing and not unexpected,
              "the keys are named in %s (missing: %s; not expected: %s)"
              % (language, missing or "none", unexpected or "none"))

        changes = []

        def on_change(event):
            if event.source == display:
                changes.append(event.type)

        events = ["object:property-change:accessible-name", "object:text-changed",
                  "object:property-change:accessible-value"]
        for event in events:
            pyatspi.Registry.registerEventListener(on_change, event)

        for caption in ["7", "*", "6", "="]:
            name = names[caption]
            check(name in keys, 'the "%s" key is named %r' % (caption, name))
            if name in keys:
                keys[name].queryAction().doAction(0)
        check(wait_for(lambda: display.name == "42", 5),
              'the display reads "42" after 7 * 6 = (name: %r)' % display.name)
        check(wait_for(lambda: changes, 5), "the display announced its change")

        check(names["ICBM"] in keys, 'the "ICBM" key is named %r' % names["ICBM"])
        if names["ICBM"] not in keys:
            return
        keys[names["ICBM"]].queryAction().doAction(0)
        check(wait_for(lambda: display.name == EXPLOSION, 5),
              "the explosion can be read during the blast (name: %r)" % display.name)
        for event in events:
            pyatspi.Registry.deregisterEventListener(on_change, event)
    finally:
        program.terminate()
        program.wait(10)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: screen_reader.py PROGRAM en|ja")
    main(sys.argv[1], language_argument(sys.argv[2]))
    sys.exit(1 if failures else 0)
