# Run by `cmake --install` twice (install.cmake sets the variables): before the first file,
# to note which of the install's folders do not exist yet, and after the last, to write
# DRAVIK_REMOVAL_LIST under the prefix: every file installed, relative to the prefix, then
# the folders the install created, deepest first, so that
#   (cd PREFIX && xargs -d '\n' rm -df -- < DRAVIK_REMOVAL_LIST)
# removes the install. What an earlier install into the same prefix listed and is still
# there stays listed: an install over an install is removed whole.
#   DRAVIK_REMOVAL_STEP   start or write
#   DRAVIK_REMOVAL_LIST   the list's place, relative to the prefix
#   DRAVIK_INSTALL_DIRS   every folder the install may create, relative to the prefix

set(_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(_list "${_root}/${DRAVIK_REMOVAL_LIST}")

if(DRAVIK_REMOVAL_STEP STREQUAL "start")
  set(_dravik_created_dirs)
  set(_dravik_earlier_files)
  foreach(_d IN LISTS DRAVIK_INSTALL_DIRS)
    if(NOT IS_DIRECTORY "${_root}/${_d}")
      list(APPEND _dravik_created_dirs "${_d}")
    endif()
  endforeach()
  if(EXISTS "${_list}")
    file(STRINGS "${_list}" _earlier)
    foreach(_e IN LISTS _earlier)
      if(IS_DIRECTORY "${_root}/${_e}" AND NOT IS_SYMLINK "${_root}/${_e}")
        list(APPEND _dravik_created_dirs "${_e}")
      elseif(EXISTS "${_root}/${_e}" OR IS_SYMLINK "${_root}/${_e}")
        list(APPEND _dravik_earlier_files "${_e}")
      endif()
    endforeach()
  endif()
  return()
endif()

list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_PREFIX}/${DRAVIK_REMOVAL_LIST}")
set(_files ${_dravik_earlier_files})
foreach(_f IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  file(RELATIVE_PATH _r "${CMAKE_INSTALL_PREFIX}" "${_f}")
  get_filename_component(_d "${_r}" DIRECTORY)
  list(FIND DRAVIK_INSTALL_DIRS "${_d}" _known)
  if(_r MATCHES "^\\.\\./" OR _known EQUAL -1)
    # A new destination must join DRAVIK_INSTALL_DIRS, or its folder would stay behind.
    message(FATAL_ERROR "${_f} is installed outside the folders of DRAVIK_INSTALL_DIRS")
  endif()
  list(APPEND _files "${_r}")
endforeach()
list(REMOVE_DUPLICATES _files)
list(REMOVE_DUPLICATES _dravik_created_dirs)
# Deepest first: a folder goes after every folder inside it.
list(SORT _dravik_created_dirs ORDER DESCENDING)
list(JOIN _files "\n" _text)
foreach(_d IN LISTS _dravik_created_dirs)
  string(APPEND _text "\n${_d}")
endforeach()
message(STATUS "Installing: ${_list}")
file(WRITE "${_list}" "${_text}\n")
