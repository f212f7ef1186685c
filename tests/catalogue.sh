# Sourced by the tests' scripts: what they expect in another language is the
# catalogue's own translation, so that a translator may reword it.

# The translation of an English text in the catalogue $catalogue, as gettext's
# msgexec reads it; nothing where it has none.
japanese() {
    PLOMVAR_WANTED="$1" msgexec -i "$catalogue" \
        sh -c 'test "$MSGEXEC_MSGID" = "$PLOMVAR_WANTED" && cat' 2>/dev/null || true
}
