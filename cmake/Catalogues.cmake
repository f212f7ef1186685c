# The message catalogues: po/LANGUAGE.po for each language in po/LINGUAS, one
# file a language that every translated file of the build is made from
# (docs/translating.md). Sets PLOMVAR_LANGUAGES, PLOMVAR_PO_FILES and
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

# Documents are translated paragraph by paragraph by po4a (package po4a).
# The program builds without it (run.sh); then the documents stay English
# (`what` says which) and the package's checks miss their translations.
find_program(PLOMVAR_PO4A_TRANSLATE po4a-translate DOC "po4a's po4a-translate (package po4a)")
function(plomvar_po4a_languages out what)
    if(PLOMVAR_PO4A_TRANSLATE)
        set(${out} ${PLOMVAR_LANGUAGES} PARENT_SCOPE)
    else()
        message(STATUS "${what} is made in English only: po4a is not installed")
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()
# Sets `out` to the command that translates `master`, a document of po4a's
# `format`, into `localized` with the catalogue of `language`.
function(plomvar_po4a_command out format master language localized)
    set(${out} "${PLOMVAR_PO4A_TRANSLATE}" --format ${format} --keep 0 --master "${master}"
               --master-charset UTF-8 --po "${PROJECT_SOURCE_DIR}/po/${language}.po"
               --localized "${localized}" --localized-charset UTF-8 PARENT_SCOPE)
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/HostTool.cmake")
