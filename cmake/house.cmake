# House helpers: a library from the .cpp files of its folder, a test executable from the
# .cpp files of its folder, a benchmark program.

include(GoogleTest)

# dravik_batched(<target> <one_by_one> [<alone files>...])
# Parsing the same Qt and standard headers again for every file was most of the build: a few
# files of a folder are compiled as one, their headers parsed once. A file's unnamed
# namespace then reaches the next files of its batch, which GCC's subobject-linkage warning
# takes for a fault. <one_by_one> true: folders whose files' own helpers share names keep
# one object a file. Alone files, whose helpers share names with another file's, are
# compiled outside the batches.
function(dravik_batched name one_by_one)
  if(ARGN)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  if(NOT one_by_one)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# dravik_library(<name> [ONE_BY_ONE] [ALONE <files>...] [DEPS <targets>...])
# Every .cpp of the calling folder; includes are rooted at src/. ALONE: files whose helpers
# share names with another file's, compiled outside the batches.
function(dravik_library name)
  cmake_parse_arguments(ARG "ONE_BY_ONE" "" "DEPS;ALONE" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  dravik_batched(${name} "${ARG_ONE_BY_ONE}" ${ARG_ALONE})
endfunction()

# dravik_test(<name> [ONE_BY_ONE] [ALONE <files>...] [SERIAL <gtest patterns>...] [DEPS <targets>...])
# Every .cpp of the calling folder, run under CTest with the offscreen platform. Test programs
# were three quarters of the build: batched as the libraries are (ALONE as there), and in the
# usual build only lightly optimised (its line tables only are set for the whole build).
# SERIAL: tests that hold work to a processor-time bound, run with no other test beside them,
# whose threads would share the cores and caches.
function(dravik_test name)
  cmake_parse_arguments(ARG "ONE_BY_ONE" "" "DEPS;ALONE;SERIAL" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${_src})
  # No test declares a Qt object of its own: moc has nothing to do there.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests AUTOMOC OFF)
  dravik_batched(${name} "${ARG_ONE_BY_ONE}" ${ARG_ALONE})
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-Og>)
  target_link_libraries(${name} PRIVATE test_support ${ARG_DEPS})
  if(ARG_SERIAL)
    string(JOIN ":" _serial ${ARG_SERIAL})
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
      TEST_FILTER "-${_serial}"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
      TEST_FILTER "${_serial}"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" RUN_SERIAL ON)
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(TARGET dravik_data)
    add_dependencies(${name} dravik_data)
  endif()
endfunction()

# dravik_benchmark(<name> SOURCES <files>... [DEPS <targets>...])
# Benchmarks are built by the target `benchmarks`, not by every build: ./test runs none.
function(dravik_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench AUTOMOC OFF)
  if(NOT TARGET benchmarks)
    add_custom_target(benchmarks)
  endif()
  add_dependencies(benchmarks ${name})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
endfunction()
