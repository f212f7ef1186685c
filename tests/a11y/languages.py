"""The program's spoken texts in each language it speaks, for the screen-reader tests.

Only what a screen reader reads differs by language: the keys' accessible
names and the display's description. The caption, the key captions and every
text the display shows are the same in all of them.
"""

import os

# The locale each language is tested under: LC_ALL, with LANGUAGE unset, so
# that neither the caller's locale nor its language list reaches the program.
LOCALES = {"en": "C.UTF-8", "ja": "ja_JP.UTF-8"}

# Each key's accessible name by its caption, in tab order.
KEY_NAMES = {
    "en": {
        "0": "Zero", "1": "One", "2": "Two", "3": "Three", "4": "Four", "5": "Five", "6": "Six",
        "7": "Seven", "8": "Eight", "9": "Nine", "=": "Equals", "-": "Subtract", "+": "Add",
        "/": "Divide", "*": "Multiply", "CA": "Clear all", "ICBM": "ICBM",
    },
    "ja": {
        "0": "ゼロ", "1": "イチ", "2": "ニ", "3": "サン", "4": "ヨン", "5": "ゴ", "6": "ロク",
        "7": "ナナ", "8": "ハチ", "9": "キュウ", "=": "イコール", "-": "マイナス", "+": "プラス",
        "/": "わる", "*": "かける", "CA": "オールクリア", "ICBM": "ICBM",
    },
}

DISPLAY_DESCRIPTIONS = {"en": "Display", "ja": "表示部"}


def environment(language):
    """The environment to start the program (or a screen reader) in that language."""
    env = dict(os.environ, LC_ALL=LOCALES[language])
    env.pop("LANGUAGE", None)
    return env


def language_argument(value):
    """The language named on a test's command line, or exits saying which there are."""
    if value not in LOCALES:
        raise SystemExit("the language is one of %s, not %r" % (", ".join(LOCALES), value))
    return value
