# The message catalogues: po/LANGUAGE.po for each language in po/LINGUAS, one
# file a language that every translated file of the build is made from
# (po/README.md). Sets PLOMVAR_LANGUAGES, PLOMVAR_PO_FILES and
# PLOMVAR_CODE_FILES (the C++ files with marked texts, from po/POTFILES), and
# finds gettext's tools.
file(STRINGS "${PROJECT_SOURCE_DIR}/po/LINGUAS" PLOMVAR_LANGUAGES REGEX "^[^#]")
set(PLOMVAR_PO_FILES)
foreach(language IN LISTS PLOMVAR_LANGUAGES)
    list(APPEND PLOMVAR_PO_FILES "${PROJECT_SOURCE_DIR}/po/${language}.po")
endforeach()
file(STRINGS "${PROJECT_SOURCE_DIR}/po/POTFILES" PLOMVAR_CODE_FILES REGEX "\\.(h|cpp)$")
list(TRANSFORM PLOMVAR_CODE_FILES PREPEND "${PROJECT_SOURCE_DIR}/")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${PROJECT_SOURCE_DIR}/po/LINGUAS" "${PROJECT_SOURCE_DIR}/po/POTFILES")

find_program(PLOMVAR_XGETTEXT xgettext DOC "gettext's xgettext (package gettext)")
find_program(PLOMVAR_MSGFMT msgfmt DOC "gettext's msgfmt (package gettext)")
if(NOT PLOMVAR_XGETTEXT OR NOT PLOMVAR_MSGFMT)
    message(FATAL_ERROR "The program's texts are read from its message catalogues with "
                        "gettext's tools: install gettext (scripts/install-deps.sh run)")
endif()
# The options of every extraction from the C++ sources: only texts marked N_.
set(PLOMVAR_XGETTEXT_CXX --language=C++ --from-code=UTF-8 -k -kN_ --add-comments=TRANSLATORS:
                         --package-name=Plomvar --package-version=${PROJECT_VERSION})

include("${CMAKE_CURRENT_LIST_DIR}/HostTool.cmake")
