# What `cmake --install` puts under the prefix, and the Debian package `cpack -G DEB`
# makes from it:
#   lib/dravik/            the program folder: Dravik, Bin/Lumbrex (where Dravik starts the
#                          lab), the language files, data/ and the measurement sweeps (TS/)
#   bin/Dravik             a link to lib/dravik/Dravik (the program finds its folder
#                          through the link)
#   bin/dravik-emulator    the processor emulator
#   share/applications/dravik.desktop and the icon, for the desktop's menu
# The program folder is read-only: what the programs write goes to the user's folder.

set(DRAVIK_PROGRAM_DIR lib/dravik)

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
install(CODE "
  set(_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${_root}/bin\")
  file(CREATE_LINK ../${DRAVIK_PROGRAM_DIR}/Dravik \"\${_root}/bin/Dravik\" SYMBOLIC)
  set(DRAVIK_EXEC \"\${CMAKE_INSTALL_PREFIX}/bin/Dravik\")
  configure_file(\"${CMAKE_SOURCE_DIR}/data/desktop/dravik.desktop.in\"
                 \"\${_root}/share/applications/dravik.desktop\" @ONLY)
  message(STATUS \"Installing: \${_root}/bin/Dravik and \${_root}/share/applications/dravik.desktop\")
")
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/dravik.svg DESTINATION share/icons/hicolor/scalable/apps)

# The Debian package.
set(CPACK_PACKAGE_NAME dravik)
set(CPACK_PACKAGE_VENDOR "Dravik developers")
set(CPACK_PACKAGE_CONTACT "Dravik developers <dravik@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor and controller of networked loudspeaker DSP processors, with an auto-equalisation lab")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Without the debugging data the package is a quarter of the size.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(_depends "libc6, libstdc++6, libgcc-s1"
    "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6network6 (>= 6.4)"
    "libqt6serialport6 (>= 6.4), qt6-qpa-plugins, qt6-translations-l10n"
    "libfftw3-double3, zlib1g, libjack-jackd2-0 | libjack0, libportaudio2")
if(DRAVIK_SLEEF AND SLEEF_FOUND)
  list(APPEND _depends libsleef3)
endif()
list(JOIN _depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# The Chinese texts need a CJK font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
set(CPACK_GENERATOR DEB)
include(CPack)
