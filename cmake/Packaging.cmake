# Installation and packaging of the calculator.
include(GNUInstallDirs)
install(TARGETS plomvar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Desktop integration: the menu entry, the icon in the hicolor theme at each
# size drawn, and the AppStream description read by software centres. All are
# named after the application id so that a desktop can tie them together.
install(FILES "${PLOMVAR_DESKTOP_FILE}" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${PLOMVAR_METAINFO_FILE}" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS PLOMVAR_ICON_SIZES)
    install(FILES "${PLOMVAR_ICON_THEME_DIR}/${size}x${size}/apps/${PLOMVAR_APP_ID}.png"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION ${CMAKE_INSTALL_DOCDIR})

# On Windows the executable carries its icon and version record, and is a GUI
# program that opens no console.
if(WIN32)
    target_sources(plomvar PRIVATE "${PLOMVAR_RC_FILE}")
    set_source_files_properties("${PLOMVAR_RC_FILE}" PROPERTIES
                                OBJECT_DEPENDS "${PLOMVAR_WINDOWS_ICON}")
    add_dependencies(plomvar plomvar_icon_files)
    set_target_properties(plomvar PROPERTIES WIN32_EXECUTABLE ON)
endif()

# A Debian package: cpack --config <build>/CPackConfig.cmake -G DEB
set(CPACK_PACKAGE_NAME plomvar)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Plomvar developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Plomvar developers")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_PACKAGE_DESCRIPTION "Plomvar is a small calculator in one fixed-size window with a one-line \
display and seventeen keys. It works on double-precision numbers and evaluates strictly in the \
order the keys are pressed.")
# Library dependencies are read off the binary by dpkg-shlibdeps; the font is
# not a library, but without it the Japanese text shows as empty boxes.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-vlgothic")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
