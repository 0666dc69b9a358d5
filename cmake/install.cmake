# What `cmake --install` puts under the prefix, and the Debian package `cpack -G DEB`
# makes from it:
#   lib/dravik/            the program folder: Dravik, Bin/Lumbrex (where Dravik starts the
#                          lab), the language files, data/ and the measurement sweeps (TS/)
#   bin/Dravik             a link to lib/dravik/Dravik (the program finds its folder
#                          through the link)
#   bin/dravik-emulator    the processor emulator
#   share/applications/dravik.desktop and the icon, for the desktop's menu
#   share/metainfo/        the software centres' entry
#   share/man/man1/        the manual pages of Dravik and dravik-emulator
#   share/doc/dravik/      the copyright file and the changelog
# The program folder is read-only: what the programs write goes to the user's folder.
# `cmake --install` (not the package) also writes lib/dravik/installed_files.txt, what it
# installed and the folders it created, that the README's removal reads.

set(DRAVIK_PROGRAM_DIR lib/dravik)

# The folders the install puts files in, and those above them.
set(_install_dirs)
foreach(_d ${DRAVIK_PROGRAM_DIR}/Bin ${DRAVIK_PROGRAM_DIR}/data ${DRAVIK_PROGRAM_DIR}/TS bin
        share/applications share/icons/hicolor/scalable/apps share/metainfo share/man/man1
        share/doc/dravik)
  while(_d)
    list(APPEND _install_dirs ${_d})
    get_filename_component(_d ${_d} DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES _install_dirs)
install(CODE "set(DRAVIK_REMOVAL_STEP start)
  set(DRAVIK_REMOVAL_LIST ${DRAVIK_PROGRAM_DIR}/installed_files.txt)
  set(DRAVIK_INSTALL_DIRS \"${_install_dirs}\")" COMPONENT removal_list)
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/removal_list.cmake COMPONENT removal_list)

install(TARGETS Dravik RUNTIME DESTINATION ${DRAVIK_PROGRAM_DIR})
install(TARGETS Lumbrex RUNTIME DESTINATION ${DRAVIK_PROGRAM_DIR}/Bin)
install(TARGETS dravik-emulator RUNTIME DESTINATION bin)

# The files that data/ writes into the program folder on every build.
file(GLOB _install_ini CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.ini)
file(GLOB _install_languages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/languages/*.txt)
set(_program_files)
foreach(_f IN LISTS _install_ini)
  get_filename_component(_n ${_f} NAME)
  list(APPEND _program_files ${DRAVIK_BIN_DIR}/${_n})
endforeach()
foreach(_f IN LISTS _install_languages)
  get_filename_component(_n ${_f} NAME_WE)
  list(APPEND _program_files ${DRAVIK_BIN_DIR}/${_n}.ini)
endforeach()
install(FILES ${_program_files} DESTINATION ${DRAVIK_PROGRAM_DIR})
install(FILES ${DRAVIK_BIN_DIR}/data/sysdata.bin DESTINATION ${DRAVIK_PROGRAM_DIR}/data)
install(FILES ${DRAVIK_BIN_DIR}/TS/SW.wav ${DRAVIK_BIN_DIR}/TS/ISW.wav DESTINATION ${DRAVIK_PROGRAM_DIR}/TS)

# The link and the menu entry carry the prefix of this install (P, or /usr in the package).
# They go into the install manifest as the files installed above do (without DESTDIR), so
# that removing an install by the manifest removes them too.
install(CODE "
  set(_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${_root}/bin\")
  file(CREATE_LINK ../${DRAVIK_PROGRAM_DIR}/Dravik \"\${_root}/bin/Dravik\" SYMBOLIC)
  set(DRAVIK_EXEC \"\${CMAKE_INSTALL_PREFIX}/bin/Dravik\")
  # 0644 whatever the source's mode (an exported tree's files may be group-writable).
  configure_file(\"${CMAKE_SOURCE_DIR}/data/desktop/dravik.desktop.in\"
                 \"\${_root}/share/applications/dravik.desktop\" @ONLY NO_SOURCE_PERMISSIONS)
  message(STATUS \"Installing: \${_root}/bin/Dravik and \${_root}/share/applications/dravik.desktop\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/bin/Dravik\"
       \"\${CMAKE_INSTALL_PREFIX}/share/applications/dravik.desktop\")
")
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/dravik.svg DESTINATION share/icons/hicolor/scalable/apps)

# Who made this release and when. The date: SOURCE_DATE_EPOCH when it is set, else the last
# commit's. The maintainer: the last commit's author where git can read this checkout, else
# DEBEMAIL with DEBFULLNAME (or the user's full name) as dch takes them, else the option below.
# With none of them configuring goes on and the package step refuses (CPackProjectConfig).
set(DRAVIK_PACKAGE_MAINTAINER "" CACHE STRING
    "The package's maintainer, as \"Name <address>\", when neither git nor DEBEMAIL gives one")
set(DRAVIK_MAINTAINER "")
set(_git_date "")
set(_first_year "")
set(_no_git "")
find_package(Git QUIET)
if(NOT GIT_FOUND)
  set(_no_git "git is not installed")
else()
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} RESULT_VARIABLE _git_result
                  OUTPUT_VARIABLE _git_top ERROR_VARIABLE _git_error
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
  file(REAL_PATH "${CMAKE_SOURCE_DIR}" _source_real)
  if(_git_result EQUAL 0)
    file(REAL_PATH "${_git_top}" _git_top)
  endif()
  if(NOT _git_result MATCHES "^[0-9]+$")
    set(_no_git "git (${GIT_EXECUTABLE}) does not run: ${_git_result}")
  elseif(NOT _git_result EQUAL 0)
    # Not a checkout, or one git refuses to read (owned by another user, say).
    string(REGEX REPLACE "\n.*" "" _git_error "${_git_error}")
    set(_no_git "git cannot read ${CMAKE_SOURCE_DIR} (${_git_error})")
  elseif(NOT _git_top STREQUAL _source_real)
    # An exported tree inside another checkout: that checkout's commits are not ours.
    set(_no_git "${CMAKE_SOURCE_DIR} is not a git checkout (it lies inside ${_git_top})")
  else()
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 "--format=%an <%ae>%n%as%n%ad" --date=rfc2822
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE _last_commit
                    RESULT_VARIABLE _git_result ERROR_VARIABLE _git_error
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${GIT_EXECUTABLE} log --max-parents=0 --format=%ad --date=format:%Y
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE _first_year
                    ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(_git_result EQUAL 0 AND _last_commit MATCHES "^([^\n]+)\n([^\n]+)\n([^\n]+)$")
      set(DRAVIK_MAINTAINER "${CMAKE_MATCH_1}")
      set(_git_date "${CMAKE_MATCH_2}")
      set(_git_date_rfc2822 "${CMAKE_MATCH_3}")
    else()
      string(REGEX REPLACE "\n.*" "" _git_error "${_git_error}")
      set(_no_git "git log found no commit in ${CMAKE_SOURCE_DIR} (${_git_error})")
    endif()
  endif()
endif()

set(_maintainer_from "git")
if(NOT DRAVIK_MAINTAINER AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  set(_maintainer_from "DEBEMAIL")
  set(_mail "$ENV{DEBEMAIL}")
  set(_name "$ENV{DEBFULLNAME}")
  # DEBEMAIL may carry the name itself, "Name <address>".
  if(_mail MATCHES "^(.*[^ ]) *<([^>]+)>$")
    set(_mail "${CMAKE_MATCH_2}")
    if(_name STREQUAL "")
      set(_name "${CMAKE_MATCH_1}")
    endif()
  endif()
  if(_name STREQUAL "")
    # The full name of the password database: the first field of its comment.
    execute_process(COMMAND id -u OUTPUT_VARIABLE _uid ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND getent passwd "${_uid}" OUTPUT_VARIABLE _passwd ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REPLACE ":" ";" _passwd "${_passwd}")
    list(LENGTH _passwd _fields)
    if(_fields GREATER 4)
      list(GET _passwd 4 _gecos)
      string(REGEX REPLACE ",.*" "" _name "${_gecos}")
      string(STRIP "${_name}" _name)
    endif()
  endif()
  if(_name STREQUAL "")
    set(_no_debemail "DEBEMAIL gives no name (set DEBFULLNAME)")
  else()
    set(DRAVIK_MAINTAINER "${_name} <${_mail}>")
  endif()
else()
  set(_no_debemail "DEBEMAIL is not set")
endif()
if(NOT DRAVIK_MAINTAINER AND DRAVIK_PACKAGE_MAINTAINER)
  set(_maintainer_from "DRAVIK_PACKAGE_MAINTAINER")
  set(DRAVIK_MAINTAINER "${DRAVIK_PACKAGE_MAINTAINER}")
endif()

set(_no_maintainer "")
if(DRAVIK_MAINTAINER AND NOT DRAVIK_MAINTAINER MATCHES "^[^<>]*[^<> ] <[^<> ]+@[^<> ]+>$")
  set(_no_maintainer "the maintainer from ${_maintainer_from}, \"${DRAVIK_MAINTAINER}\", is not \"Name <address>\"")
elseif(NOT DRAVIK_MAINTAINER)
  set(_no_maintainer "${_no_git}; ${_no_debemail}; DRAVIK_PACKAGE_MAINTAINER is empty")
endif()
if(_no_maintainer)
  set(_no_maintainer "The package has no maintainer: ${_no_maintainer}. Give one and configure \
again: build in a git checkout, or set DEBEMAIL (and DEBFULLNAME) as for dch, or configure with \
-DDRAVIK_PACKAGE_MAINTAINER=\"Name <address>\".")
  message(WARNING "${_no_maintainer} (cmake --install works without one; the package step refuses.)")
  # The installed changelog and copyright file name no address then.
  set(DRAVIK_MAINTAINER "The Dravik maintainers")
elseif(NOT _maintainer_from STREQUAL "git")
  message(STATUS "The package's maintainer: ${DRAVIK_MAINTAINER}, from ${_maintainer_from} (${_no_git})")
endif()

set(_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT _epoch STREQUAL "" AND NOT _epoch MATCHES "^[0-9]+$")
  # string(TIMESTAMP) would stop CMake without a word on it.
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: ${_epoch}")
endif()
if(NOT _epoch STREQUAL "" OR NOT _git_date)
  if(_epoch STREQUAL "")
    message(WARNING "The release date is today's: ${_no_git}, and SOURCE_DATE_EPOCH is not set")
  endif()
  # string(TIMESTAMP) takes SOURCE_DATE_EPOCH when it is set.
  string(TIMESTAMP DRAVIK_RELEASE_DATE "%Y-%m-%d" UTC)
  string(TIMESTAMP DRAVIK_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
else()
  set(DRAVIK_RELEASE_DATE "${_git_date}")
  set(DRAVIK_RELEASE_DATE_RFC2822 "${_git_date_rfc2822}")
endif()
string(SUBSTRING "${DRAVIK_RELEASE_DATE}" 0 4 _last_year)
string(REGEX MATCH "[0-9]+" _first_year "${_first_year}")
if(_first_year AND NOT _first_year STREQUAL _last_year)
  set(DRAVIK_COPYRIGHT_YEARS "${_first_year}-${_last_year}")
else()
  set(DRAVIK_COPYRIGHT_YEARS "${_last_year}")
endif()

# The software centres' entry, the manual pages, the copyright file and the changelog,
# written and compressed (as Debian keeps them) at configure time.
set(DRAVIK_APPSTREAM_ID example.dravik.Dravik)
set(_share ${CMAKE_BINARY_DIR}/share)
configure_file(${CMAKE_SOURCE_DIR}/data/desktop/dravik.metainfo.xml.in
               ${_share}/metainfo/${DRAVIK_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/package/copyright.in ${_share}/doc/dravik/copyright @ONLY)
set(_compressed)
foreach(_page Dravik dravik-emulator)
  configure_file(${CMAKE_SOURCE_DIR}/data/man/${_page}.1.in ${_share}/man/man1/${_page}.1 @ONLY)
  list(APPEND _compressed ${_share}/man/man1/${_page}.1)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/data/package/changelog.in ${_share}/doc/dravik/changelog @ONLY)
list(APPEND _compressed ${_share}/doc/dravik/changelog)
foreach(_f IN LISTS _compressed)
  # Compressed as it is written: the package step and `cmake --install` after a new
  # configure, with no build between, take this text and not the last build's. -n: no name
  # or time in the header, so that the same text gives the same file.
  execute_process(COMMAND gzip -9 -n -k -f ${_f} RESULT_VARIABLE _gz_result)
  if(NOT _gz_result EQUAL 0)
    message(FATAL_ERROR "gzip ${_f}: ${_gz_result}")
  endif()
endforeach()
install(FILES ${_share}/metainfo/${DRAVIK_APPSTREAM_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${_share}/man/man1/Dravik.1.gz ${_share}/man/man1/dravik-emulator.1.gz DESTINATION share/man/man1)
install(FILES ${_share}/doc/dravik/copyright ${_share}/doc/dravik/changelog.gz DESTINATION share/doc/dravik)
# Last: the list of what was installed.
install(CODE "set(DRAVIK_REMOVAL_STEP write)" COMPONENT removal_list)
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/removal_list.cmake COMPONENT removal_list)

# The Debian package.
set(CPACK_PACKAGE_NAME dravik)
set(CPACK_PACKAGE_VENDOR "The Dravik maintainers")
set(CPACK_PACKAGE_CONTACT "${DRAVIK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DRAVIK_MAINTAINER}")
# The synopsis; CPack puts it above the description.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor and controller of networked loudspeaker DSP processors")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Dravik finds, connects, edits, polls and stores up to 32 loudspeaker DSP
processors over USB (a virtual serial port), an RS-485 bus or TCP/IP. Every
processor is a tile in the main window with its meters; its editor holds the
channels' gains, EQ, dynamics, delays, crossovers, FIR filters and routing;
programs, presets, projects and backups are kept in files.
.
Its auto-equalisation lab measures a loudspeaker in its room through a sound
card and a microphone, and stores a FIR and IIR correction in the channel.
.
The package holds dravik-emulator too, which emulates processors on loopback
TCP and on pseudo-terminals. The texts are in English and in Chinese.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Without the debugging data the package is a quarter of the size.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
# The libraries the programs link, with their minimum versions, come from dpkg-shlibdeps;
# what they load at run time it cannot see: the Qt platform plug-ins and Qt's translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# (The lab links JACK: its alternative, "libjack-jackd2-0 | libjack-0.125", comes with the rest.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
# The Chinese texts need a CJK font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
# Files and folders as Debian has them (0644 and 0755), whatever the builder's umask.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB)
# The package is the install without its removal list (dpkg keeps its own).
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
# Without a maintainer the package step refuses, saying why and how to give one.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProjectChecks.cmake)
if(_no_maintainer)
  file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE}
       CONTENT "message(FATAL_ERROR [==[@_no_maintainer@]==])\n" @ONLY)
else()
  file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT "")
endif()
include(CPack)
