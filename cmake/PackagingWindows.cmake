# Installation and packaging of the Windows program, from the MinGW build on
# Debian: cpack --config <build>/CPackConfig.cmake -B <build>/package makes
#   plomvar-<version>-win64.exe  an installer (NSIS) for all users, in Program Files;
#   plomvar-<version>-win64.zip  the same files in one folder, to unpack and run.
# Windows programs keep their files together in one folder: the program, its
# licence and a short README, as text files with Windows line ends.
include(${CMAKE_CURRENT_LIST_DIR}/PackagingCommon.cmake)

install(TARGETS plomvar RUNTIME DESTINATION .)
# configure_file gives the template's own lines Windows line ends, not those
# inside a value it fills in.
string(REPLACE "\n" "\r\n" PLOMVAR_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
configure_file("${PROJECT_SOURCE_DIR}/resources/README-windows.txt.in"
               "${PROJECT_BINARY_DIR}/windows/README.txt" @ONLY NEWLINE_STYLE CRLF)
configure_file("${PROJECT_SOURCE_DIR}/LICENSE"
               "${PROJECT_BINARY_DIR}/windows/LICENSE.txt" @ONLY NEWLINE_STYLE CRLF)
install(FILES "${PROJECT_BINARY_DIR}/windows/README.txt" "${PROJECT_BINARY_DIR}/windows/LICENSE.txt"
        DESTINATION .)

# The README in each catalogue's language (README.ja.txt), translated by po4a
# (package po4a), and the installer's pages and texts in English and each of
# those languages.
set(translated_texts)
foreach(language IN LISTS PLOMVAR_PO4A_LANGUAGES)
    set(readme "${PROJECT_BINARY_DIR}/windows/README.${language}.txt")
    set(translated "${PLOMVAR_PO4A_OUTPUT}/windows/README.${language}.txt.in")
    add_custom_command(OUTPUT "${readme}"
                       COMMAND "${CMAKE_COMMAND}" -DINPUT=${translated} -DOUTPUT=${readme} -DNEWLINE=CRLF
                               -DPROJECT_VERSION=${PROJECT_VERSION}
                               -P "${CMAKE_CURRENT_LIST_DIR}/FillIn.cmake"
                       DEPENDS "${translated}" "${CMAKE_CURRENT_LIST_DIR}/FillIn.cmake"
                       COMMENT "Filling in the README (${language})" VERBATIM)
    install(FILES "${readme}" DESTINATION .)
    list(APPEND translated_texts "${readme}")
endforeach()
set(installer_texts "${CMAKE_CURRENT_LIST_DIR}/nsis/texts.txt")
set(installer_pot "${PROJECT_BINARY_DIR}/windows/installer.pot")
plomvar_installer_template("${installer_pot}")
plomvar_compile_catalogues(installer_catalogues "${installer_pot}" "${PROJECT_BINARY_DIR}/windows/locale"
                           installer)
set(CPACK_PLOMVAR_INSTALLER_TEXTS "${PROJECT_BINARY_DIR}/windows/installer-texts.nsh")
add_custom_command(OUTPUT "${CPACK_PLOMVAR_INSTALLER_TEXTS}"
                   COMMAND ${plomvar_installer_texts_COMMAND} nsis "${installer_texts}"
                           "${CPACK_PLOMVAR_INSTALLER_TEXTS}" ${installer_catalogues_ARGUMENTS}
                   DEPENDS "${installer_texts}" ${installer_catalogues} ${plomvar_installer_texts_DEPENDS}
                   COMMENT "Writing the installer's texts in each language" VERBATIM)
add_custom_target(plomvar_translated_texts ALL DEPENDS ${translated_texts} "${CPACK_PLOMVAR_INSTALLER_TEXTS}")
# The installer's licence page shows the same text.
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_BINARY_DIR}/windows/LICENSE.txt")

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64")
# The name Windows shows: the install folder, the Start menu entry and the
# program's entry under installed apps.
set(CPACK_PACKAGE_INSTALL_DIRECTORY Plomvar)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Plomvar)
set(CPACK_NSIS_DISPLAY_NAME Plomvar)
set(CPACK_NSIS_MUI_ICON "${PLOMVAR_WINDOWS_ICON}")
set(CPACK_NSIS_MUI_UNIICON "${PLOMVAR_WINDOWS_ICON}")
set(CPACK_NSIS_INSTALLED_ICON_NAME "plomvar${CMAKE_EXECUTABLE_SUFFIX}")
set(CPACK_NSIS_UNINSTALL_NAME uninstall)
# The installer's own version record, in the four parts of the program's.
string(REPLACE "," "." CPACK_NSIS_VERSION_QUAD "${PLOMVAR_RC_VERSION}")
# The installer script is this project's own (cmake/nsis/NSIS.template.in):
# a 64-bit installer, the uninstall entry Windows expects, and an uninstaller
# that removes exactly what was installed.
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/nsis")
include(CPack)
