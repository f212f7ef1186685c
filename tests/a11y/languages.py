"""The program's spoken texts in each language it speaks, for the screen-reader tests.

Only what a screen reader reads differs by language: the keys' accessible
names and the display's description, expected as the catalogue translates them. The caption, the key captions and every
text the display shows are the same in all of them.
"""

import os
import subprocess

# The locale each language is tested under: LC_ALL, with LANGUAGE unset, so
# that neither the caller's locale nor its language list reaches the program.
LOCALES = {"en": "C.UTF-8", "ja": "ja_JP.UTF-8"}

# Each key's accessible name by its caption, in tab order, in the sources' English.
ENGLISH_KEY_NAMES = {
    "0": "Zero", "1": "One", "2": "Two", "3": "Three", "4": "Four", "5": "Five", "6": "Six",
    "7": "Seven", "8": "Eight", "9": "Nine", "=": "Equals", "-": "Subtract", "+": "Add",
    "/": "Divide", "*": "Multiply", "CA": "Clear all", "ICBM": "ICBM",
}
ENGLISH_DISPLAY_DESCRIPTION = "Display"
# The "ICBM" key's name is the window's own, the same in every language.
WINDOWS_OWN = {"ICBM"}

CATALOGUES = {"ja": os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "po", "ja.po")}


def catalogue_translations(po):
    """Every translation of a catalogue, by its English, as gettext's msgexec reads it."""
    said = subprocess.run(
        ["msgexec", "-i", po, "sh", "-c", 'printf "%s\\0" "$MSGEXEC_MSGID"; cat; printf "\\0"'],
        check=True, capture_output=True, text=True).stdout.split("\0")
    return {english: text for english, text in zip(said[0::2], said[1::2]) if english and text}


def _in(language):
    if language == "en":
        return lambda english: english
    translations = catalogue_translations(CATALOGUES[language])
    return lambda english: english if english in WINDOWS_OWN else translations.get(english, "")


def _names(language):
    translate = _in(language)
    return {caption: translate(english) for caption, english in ENGLISH_KEY_NAMES.items()}


KEY_NAMES = {language: _names(language) for language in LOCALES}
DISPLAY_DESCRIPTIONS = {language: _in(language)(ENGLISH_DISPLAY_DESCRIPTION) for language in LOCALES}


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
