# Installation and packaging of the calculator.
include(GNUInstallDirs)
install(TARGETS plomvar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
