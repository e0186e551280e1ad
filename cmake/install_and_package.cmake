# SPDX-License-Identifier: GPL-3.0-or-later
# Installation and the Debian package: the program, its shipped sample files, its manual
# page, its bash completion and its copyright and changelog, laid out as a Debian program is
# (bin/, share/tonwick/, share/man/man1/, share/bash-completion/completions/,
# share/doc/tonwick/), and `cpack -G DEB` for a .deb of that tree (scripts/package.sh builds
# one as Debian builds programs).
include(GNUInstallDirs)

# The version of the package is the latest entry of the changelog: the program's own
# version and the package's revision after it.
file(STRINGS packaging/changelog TONWICK_CHANGELOG_HEAD LIMIT_COUNT 1)
if(NOT TONWICK_CHANGELOG_HEAD MATCHES "^tonwick \\(([0-9.]+)-([0-9]+)\\)")
  message(FATAL_ERROR "packaging/changelog does not begin with 'tonwick (VERSION-REVISION)'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog is at ${CMAKE_MATCH_1}, the project at ${PROJECT_VERSION}")
endif()
set(TONWICK_PACKAGE_REVISION ${CMAKE_MATCH_2})

# The manual page and the changelog compressed as Debian ships them: at the highest level,
# without the name or time of the file (gzip -n), so that two builds give the same bytes.
find_program(TONWICK_GZIP gzip REQUIRED)
set(TONWICK_MANUAL_PAGE_GZ ${CMAKE_BINARY_DIR}/tonwick.1.gz)
set(TONWICK_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(OUTPUT ${TONWICK_MANUAL_PAGE_GZ}
  COMMAND ${TONWICK_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/doc/tonwick.1 > ${TONWICK_MANUAL_PAGE_GZ}
  DEPENDS doc/tonwick.1 VERBATIM)
add_custom_command(OUTPUT ${TONWICK_CHANGELOG_GZ}
  COMMAND ${TONWICK_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${TONWICK_CHANGELOG_GZ}
  DEPENDS packaging/changelog VERBATIM)
add_custom_target(tonwick_documents ALL DEPENDS ${TONWICK_MANUAL_PAGE_GZ} ${TONWICK_CHANGELOG_GZ})

install(TARGETS tonwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The installed program carries no debugging sections (a seventh of its build tree's size),
# stripped as Debian strips programs; `cmake --install` and the package do it alike.
find_program(TONWICK_STRIP NAMES ${CMAKE_STRIP} strip REQUIRED)
install(CODE "execute_process(COMMAND \"${TONWICK_STRIP}\" --remove-section=.comment --remove-section=.note
  --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tonwick\"
  COMMAND_ERROR_IS_FATAL ANY)")
install(FILES data/TW-ELE.DTA data/PARIS.TXT data/SEND1.TXT DESTINATION ${CMAKE_INSTALL_DATADIR}/tonwick)
install(FILES ${TONWICK_MANUAL_PAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/tonwick-completion.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME tonwick)
install(FILES packaging/copyright ${TONWICK_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tonwick)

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
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TONWICK_PACKAGE_REVISION})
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
# The tree's files and folders as Debian wants them whatever the build's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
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
