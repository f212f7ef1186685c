# Installation and packaging of the calculator on Linux (the Windows program:
# PackagingWindows.cmake).
include(GNUInstallDirs)
# Directories made by the install rules get the usual modes whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS plomvar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program's catalogues, where it looks for them from its own folder.
foreach(catalogue IN LISTS PLOMVAR_CATALOGUES)
    file(RELATIVE_PATH place "${PLOMVAR_BUILD_LOCALE_DIR}" "${catalogue}")
    get_filename_component(place "${place}" DIRECTORY)
    install(FILES "${catalogue}" DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${place})
endforeach()

# Desktop integration: the menu entry, the icon in the hicolor theme at each
# size drawn, and the AppStream description read by software centres. All are
# named after the application id so that a desktop can tie them together.
install(FILES "${PLOMVAR_DESKTOP_FILE}" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${PLOMVAR_METAINFO_FILE}" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS PLOMVAR_ICON_SIZES)
    install(FILES "${PLOMVAR_ICON_THEME_DIR}/${size}x${size}/apps/${PLOMVAR_APP_ID}.png"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/PackagingCommon.cmake)
set(PLOMVAR_MAINTAINER "The Plomvar developers <plomvar@users.noreply.github.com>")

# The Debian package is built for the release it is built on: dpkg-shlibdeps
# names that release's libraries. Its Debian revision says which release
# ("1~deb12", "1~deb13": a later release's build sorts above an earlier one's,
# and both below a plain "1"), and its changelog entry is for that release.
cmake_host_system_information(RESULT os_id QUERY DISTRIB_ID)
cmake_host_system_information(RESULT os_version QUERY DISTRIB_VERSION_ID)
cmake_host_system_information(RESULT os_codename QUERY DISTRIB_VERSION_CODENAME)
if(os_id STREQUAL "debian" AND os_version)
    set(CPACK_DEBIAN_PACKAGE_RELEASE "1~deb${os_version}")
elseif(os_id AND os_version)
    set(CPACK_DEBIAN_PACKAGE_RELEASE "1~${os_id}${os_version}")
else()
    set(CPACK_DEBIAN_PACKAGE_RELEASE 1)  # a rolling release such as Debian's unstable
endif()
set(PLOMVAR_DEBIAN_VERSION "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
set(PLOMVAR_DEBIAN_DISTRIBUTION unstable)
if(os_codename AND os_version)
    set(PLOMVAR_DEBIAN_DISTRIBUTION "${os_codename}")
endif()

# The manual page and the changelog carry the version and the release
# date; the copyright file is made from LICENSE when that changes. Debian
# wants manual pages and changelogs compressed at the highest level and
# without a timestamp, so that the package comes out the same every time.
# With a Debian revision the package is not a native one, and its changelog
# is named changelog.Debian.
set(docs "${CMAKE_CURRENT_BINARY_DIR}/doc")
configure_file("${PROJECT_SOURCE_DIR}/resources/plomvar.1.in" "${docs}/plomvar.1" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/resources/changelog.in" "${docs}/changelog.Debian" @ONLY)
foreach(file IN ITEMS plomvar.1 changelog.Debian)
    add_custom_command(OUTPUT "${docs}/${file}.gz"
                       COMMAND gzip -9 --no-name --keep --force "${docs}/${file}"
                       DEPENDS "${docs}/${file}" VERBATIM)
endforeach()
add_custom_command(OUTPUT "${docs}/copyright"
                   COMMAND "${CMAKE_COMMAND}" -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
                           -DOUTPUT=${docs}/copyright -DUPSTREAM_NAME=Plomvar
                           -P "${CMAKE_CURRENT_LIST_DIR}/DebianCopyright.cmake"
                   DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE" "${CMAKE_CURRENT_LIST_DIR}/DebianCopyright.cmake"
                   COMMENT "Writing the copyright file from LICENSE" VERBATIM)
add_custom_target(plomvar_docs ALL
                  DEPENDS "${docs}/plomvar.1.gz" "${docs}/changelog.Debian.gz" "${docs}/copyright")
set(PLOMVAR_MANUAL_PAGE "${docs}/plomvar.1.gz")
install(FILES "${docs}/plomvar.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The manual page in each catalogue's language, translated paragraph by
# paragraph by po4a (po/po4a.cfg), and then filled in as the English one is.
set(PLOMVAR_TRANSLATED_MANUAL_PAGES)
foreach(language IN LISTS PLOMVAR_PO4A_LANGUAGES)
    set(page "${docs}/${language}/plomvar.1")
    add_custom_command(OUTPUT "${page}.gz"
                       COMMAND "${CMAKE_COMMAND}" -DINPUT=${PLOMVAR_PO4A_OUTPUT}/man/${language}/plomvar.1.in
                               -DOUTPUT=${page} -DPLOMVAR_RELEASE_DATE=${PLOMVAR_RELEASE_DATE}
                               -DPROJECT_VERSION=${PROJECT_VERSION} -DPLOMVAR_SUMMARY=${PLOMVAR_SUMMARY}
                               -P "${CMAKE_CURRENT_LIST_DIR}/FillIn.cmake"
                       COMMAND gzip -9 --no-name --force "${page}"
                       DEPENDS "${PLOMVAR_PO4A_OUTPUT}/man/${language}/plomvar.1.in"
                               "${CMAKE_CURRENT_LIST_DIR}/FillIn.cmake" VERBATIM)
    install(FILES "${page}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/${language}/man1)
    list(APPEND PLOMVAR_TRANSLATED_MANUAL_PAGES "${page}.gz")
endforeach()
add_custom_target(plomvar_translated_docs ALL DEPENDS ${PLOMVAR_TRANSLATED_MANUAL_PAGES})
install(FILES "${docs}/changelog.Debian.gz" "${docs}/copyright" DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The metainfo names no homepage, as the calculator has no web site. Where the
# release's AppStream validator warns of that (1.0.2 and later), lintian reports
# the warning as a failed validation, and the package tells lintian why
# (resources/plomvar.lintian-overrides). An earlier lintian knows no such tag
# and rejects an override of it, so it is shipped only where the warning is.
find_program(PLOMVAR_APPSTREAMCLI appstreamcli)
if(PLOMVAR_APPSTREAMCLI)
    execute_process(COMMAND "${PLOMVAR_APPSTREAMCLI}" validate --no-net "${PLOMVAR_ENGLISH_METAINFO_FILE}"
                    OUTPUT_VARIABLE metainfo_issues ERROR_QUIET)
    if(metainfo_issues MATCHES "url-homepage-missing")
        install(FILES "${PROJECT_SOURCE_DIR}/resources/plomvar.lintian-overrides"
                DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME plomvar)
    endif()
endif()

# A stripped install (as CPack makes one) also drops the compiler's
# version notes, which the program does not need.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:plomvar>\"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()")

# A Debian package: cpack --config <build>/CPackConfig.cmake -G DEB
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PLOMVAR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Library dependencies are read off the binary by dpkg-shlibdeps. The font is
# not a library, but without it the Japanese text shows as empty boxes; Qt's
# Wayland plugin lets the program start on a Wayland desktop that has no X.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-vlgothic, qt6-wayland")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
