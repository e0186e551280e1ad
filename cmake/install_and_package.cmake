# SPDX-License-Identifier: GPL-3.0-or-later
# Installation and the Debian package: the program, its shipped sample files and its manual
# page, laid out as a Debian program is (bin/, share/tonwick/, share/man/man1/), and
# `cpack -G DEB` for a .deb of that tree.
include(GNUInstallDirs)

install(TARGETS tonwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/TW-ELE.DTA data/PARIS.TXT data/SEND1.TXT DESTINATION ${CMAKE_INSTALL_DATADIR}/tonwick)
install(FILES doc/tonwick.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The program finds its installed sample files from its own location, so the path from the
# program's folder to theirs is fixed here, where both install folders are known.
file(RELATIVE_PATH TONWICK_DATA_FROM_PROGRAM_FOLDER
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/tonwick)
set_source_files_properties(src/platform/host/files/installed_data_folder.cpp PROPERTIES
  COMPILE_DEFINITIONS TONWICK_DATA_FROM_PROGRAM_FOLDER="${TONWICK_DATA_FROM_PROGRAM_FOLDER}")

set(TONWICK_PACKAGE_MAINTAINER "tonwick developers <tonwick@example.org>"
  CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tonwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TONWICK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Morse code trainer for the terminal")
# CPack puts the summary first and indents these lines as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "tonwick sends International Morse Code as audible tones and prints each
character after it has sounded, while you type your copy into a window of
your own. It sends random groups from six character sets, groups from a
string you type, the keyboard, a text file and Koch-method groups, with
Farnsworth spacing and live control of tone and speeds. With a hand key
wired to a serial port it is a code practice oscillator.")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Depends is what dpkg-shlibdeps reads off the libraries the binary links, so it follows
# whatever sound and terminal libraries the build uses.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libasound is loaded only when ALSA is used (alsa_library.h), so dpkg-shlibdeps cannot see
# it: its package is added here, found from the library file the build compiled against.
find_program(TONWICK_DPKG_QUERY dpkg-query)
find_library(TONWICK_ALSA_LIBRARY NAMES asound HINTS ${ALSA_LIBRARY_DIRS})
if(TONWICK_DPKG_QUERY AND TONWICK_ALSA_LIBRARY)
  get_filename_component(alsaLibraryFile "${TONWICK_ALSA_LIBRARY}" REALPATH)
  execute_process(COMMAND ${TONWICK_DPKG_QUERY} -S "${alsaLibraryFile}"
    OUTPUT_VARIABLE alsaLibraryOwner ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX REPLACE ":.*" "" alsaLibraryPackage "${alsaLibraryOwner}")
  if(alsaLibraryPackage)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${alsaLibraryPackage}")
  endif()
endif()
include(CPack)
