# What every package of the calculator says about it (the Debian package, the
# Windows installer and zip), and the time its archives give their files.
# Included before include(CPack).
set(CPACK_PACKAGE_NAME plomvar)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Plomvar developers")
# The one-line summary, also the manual page's NAME line.
set(PLOMVAR_SUMMARY "small desktop calculator that works from left to right")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PLOMVAR_SUMMARY}")
# Lines of at most 80 characters; an empty line starts a new paragraph.
set(CPACK_PACKAGE_DESCRIPTION "\
Plomvar is a small calculator in one window of fixed size, with a one-line
display and seventeen keys. It adds, subtracts, multiplies and divides
double-precision numbers strictly from left to right, as the keys are pressed,
with at most one operation pending. It works with the mouse or the keyboard.

Its ICBM key is a joke: it flies a text missile across the display, then the
window explodes, flashes and shakes. From then on the calculator is locked
until its window is closed.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)

# cpack reads this file before it makes each package: every archive dates its
# files at the release, so that two builds of one commit give the same bytes.
# A time the caller sets (SOURCE_DATE_EPOCH, as Debian's package builders do)
# is kept.
configure_file("${CMAKE_CURRENT_LIST_DIR}/CPackProjectConfig.cmake.in"
               "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake")
