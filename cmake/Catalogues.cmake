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
file(STRINGS "${PROJECT_SOURCE_DIR}/po/POTFILES" PLOMVAR_CODE_FILES REGEX "\\.(h|cpp|rc\\.in)$")
list(TRANSFORM PLOMVAR_CODE_FILES PREPEND "${PROJECT_SOURCE_DIR}/")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${PROJECT_SOURCE_DIR}/po/LINGUAS" "${PROJECT_SOURCE_DIR}/po/POTFILES")

find_program(PLOMVAR_XGETTEXT xgettext DOC "gettext's xgettext (package gettext)")
find_program(PLOMVAR_MSGFMT msgfmt DOC "gettext's msgfmt (package gettext)")
find_program(PLOMVAR_MSGMERGE msgmerge DOC "gettext's msgmerge (package gettext)")
find_program(PLOMVAR_MSGINIT msginit DOC "gettext's msginit (package gettext)")
if(NOT PLOMVAR_XGETTEXT OR NOT PLOMVAR_MSGFMT OR NOT PLOMVAR_MSGMERGE OR NOT PLOMVAR_MSGINIT)
    message(FATAL_ERROR "The program's texts are read from its message catalogues with "
                        "gettext's tools: install gettext (scripts/install-deps.sh run)")
endif()
# The options of every extraction from the C++ sources: only texts marked N_.
set(PLOMVAR_XGETTEXT_CXX --language=C++ --from-code=UTF-8 -k -kN_ --add-comments=TRANSLATORS:
                         --package-name=Plomvar --package-version=${PROJECT_VERSION})

# The program's catalogues at run time: share/locale/LANGUAGE/LC_MESSAGES/
# plomvar.mo, found from the program's own folder, in an install under any
# prefix as in the build tree, where the program is in bin/.
include(GNUInstallDirs)
set(PLOMVAR_TEXT_DOMAIN plomvar)
set(PLOMVAR_BUILD_LOCALE_DIR "${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_LOCALEDIR}")
file(RELATIVE_PATH PLOMVAR_LOCALE_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LOCALEDIR}")

# plomvar_compile_catalogues(OUT TEMPLATE FOLDER NAME): each catalogue's
# translations of the texts of TEMPLATE, compiled by msgfmt --check (which
# fails the build on a broken format, a doubled text or a bad header) into
# FOLDER/LANGUAGE/LC_MESSAGES/NAME.mo. Sets OUT to the .mo files and
# OUT_ARGUMENTS to LANGUAGE=FILE for each.
function(plomvar_compile_catalogues out template folder name)
    set(files)
    set(arguments)
    foreach(language IN LISTS PLOMVAR_LANGUAGES)
        set(po "${PROJECT_SOURCE_DIR}/po/${language}.po")
        set(merged "${CMAKE_CURRENT_BINARY_DIR}/${name}-${language}.po")
        set(mo "${folder}/${language}/LC_MESSAGES/${name}.mo")
        add_custom_command(OUTPUT "${mo}"
                           COMMAND "${PLOMVAR_MSGMERGE}" --quiet --for-msgfmt --no-fuzzy-matching
                                   -o "${merged}" "${po}" "${template}"
                           COMMAND "${PLOMVAR_MSGFMT}" --check -o "${mo}" "${merged}"
                           DEPENDS "${po}" "${template}"
                           COMMENT "Compiling ${name}.mo (${language})" VERBATIM)
        list(APPEND files "${mo}")
        list(APPEND arguments "${language}=${mo}")
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
    set(${out}_ARGUMENTS ${arguments} PARENT_SCOPE)
endfunction()

# Documents (the manual page, the Windows README) are translated paragraph by
# paragraph by po4a (package po4a), as po/po4a.cfg lists them. The program
# builds without it (run.sh); then the documents stay English, the template
# lacks their texts and the catalogues are not checked against it.
find_program(PLOMVAR_PO4A po4a DOC "po4a (package po4a)")
if(PLOMVAR_PO4A)
    set(PLOMVAR_PO4A_CONFIG "${PROJECT_SOURCE_DIR}/po/po4a.cfg")
    list(JOIN PLOMVAR_LANGUAGES " " languages)
    set(PLOMVAR_PO4A_COMMAND "${PLOMVAR_PO4A}" --quiet --variable "languages=${languages}")
    set(PLOMVAR_PO4A_DEPENDS "${PLOMVAR_PO4A_CONFIG}" "${PROJECT_SOURCE_DIR}/resources/plomvar.1.in"
                             "${PROJECT_SOURCE_DIR}/resources/README-windows.txt.in")
    set(PLOMVAR_PO4A_LANGUAGES ${PLOMVAR_LANGUAGES})
    # What po4a translates, for each language: the manual page's source and the README's.
    set(PLOMVAR_PO4A_OUTPUT "${PROJECT_BINARY_DIR}/po4a")
    set(translated)
    foreach(language IN LISTS PLOMVAR_LANGUAGES)
        list(APPEND translated "${PLOMVAR_PO4A_OUTPUT}/man/${language}/plomvar.1.in"
                               "${PLOMVAR_PO4A_OUTPUT}/windows/README.${language}.txt.in")
        list(APPEND PLOMVAR_PO4A_DEPENDS "${PROJECT_SOURCE_DIR}/po/${language}.po")
        if(EXISTS "${PROJECT_SOURCE_DIR}/po/man.${language}.add")
            list(APPEND PLOMVAR_PO4A_DEPENDS "${PROJECT_SOURCE_DIR}/po/man.${language}.add")
        endif()
    endforeach()
    add_custom_command(OUTPUT ${translated}
                       COMMAND ${PLOMVAR_PO4A_COMMAND} --no-update --variable "pot=${PROJECT_BINARY_DIR}/po4a.pot"
                               --variable "catalogues=${PROJECT_SOURCE_DIR}/po" --destdir "${PLOMVAR_PO4A_OUTPUT}"
                               "${PLOMVAR_PO4A_CONFIG}"
                       WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                       DEPENDS ${PLOMVAR_PO4A_DEPENDS}
                       COMMENT "Translating the documents (po4a)" VERBATIM)
    add_custom_target(plomvar_po4a_documents DEPENDS ${translated})
else()
    set(PLOMVAR_PO4A_LANGUAGES)
    message(STATUS "po4a is not installed: the manual page and the Windows README are made in "
                   "English only, and the catalogues are not checked")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/HostTool.cmake")

# plomvar_installer_template(POT): the Windows installer's own texts
# (cmake/nsis/texts.txt) as a template, written by installer_texts, which it
# builds in the calling folder and leaves there as plomvar_installer_texts_COMMAND
# and plomvar_installer_texts_DEPENDS.
function(plomvar_installer_template pot)
    plomvar_host_tool(plomvar_installer_texts "${PROJECT_SOURCE_DIR}/resources/installer_texts.cpp")
    set(texts "${PROJECT_SOURCE_DIR}/cmake/nsis/texts.txt")
    add_custom_command(OUTPUT "${pot}"
                       COMMAND ${plomvar_installer_texts_COMMAND} template "${texts}" "${pot}"
                       DEPENDS "${texts}" ${plomvar_installer_texts_DEPENDS} VERBATIM)
    set(plomvar_installer_texts_COMMAND ${plomvar_installer_texts_COMMAND} PARENT_SCOPE)
    set(plomvar_installer_texts_DEPENDS ${plomvar_installer_texts_DEPENDS} PARENT_SCOPE)
endfunction()
