# House helpers: a library from the .cpp files of its folder, a test executable from the
# .cpp files of its folder, a benchmark program.

include(GoogleTest)

# dravik_batched(<target> <one_by_one>)
# Parsing the same Qt and standard headers again for every file was most of the build: a few
# files of a folder are compiled as one, their headers parsed once. A file's unnamed
# namespace then reaches the next files of its batch, which GCC's subobject-linkage warning
# takes for a fault. <one_by_one> true: folders whose files' own helpers share names keep
# one object a file.
function(dravik_batched name one_by_one)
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
  if(ARG_ALONE)
    set_source_files_properties(${ARG_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  dravik_batched(${name} "${ARG_ONE_BY_ONE}")
endfunction()

# dravik_light_test_build(<target> [ONE_BY_ONE])
# Test programs were three quarters of the build: batched as the libraries are, and in the
# usual build light optimisation and line tables only, which keep stacks and a debugger's
# steps. ONE_BY_ONE: files whose helpers share names or whose namespaces clash keep one file
# each.
function(dravik_light_test_build name)
  cmake_parse_arguments(ARG "ONE_BY_ONE" "" "" ${ARGN})
  dravik_batched(${name} "${ARG_ONE_BY_ONE}")
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-Og -g1>)
endfunction()

# dravik_test(<name> [ONE_BY_ONE] [ALONE <files>...] [DEPS <targets>...])
# Every .cpp of the calling folder, run under CTest with the offscreen platform. ALONE as for
# dravik_library.
function(dravik_test name)
  cmake_parse_arguments(ARG "ONE_BY_ONE" "" "DEPS;ALONE" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(ARG_ALONE)
    set_source_files_properties(${ARG_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  add_executable(${name} ${_src})
  # No test declares a Qt object of its own: moc has nothing to do there.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests AUTOMOC OFF)
  if(ARG_ONE_BY_ONE)
    dravik_light_test_build(${name} ONE_BY_ONE)
  else()
    dravik_light_test_build(${name})
  endif()
  target_link_libraries(${name} PRIVATE test_support ${ARG_DEPS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(TARGET dravik_data)
    add_dependencies(${name} dravik_data)
  endif()
endfunction()

# dravik_benchmark(<name> SOURCES <files>... [DEPS <targets>...])
# Benchmarks are built by the target `benchmarks`, not by every build: ./test runs none.
function(dravik_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  if(NOT TARGET benchmarks)
    add_custom_target(benchmarks)
  endif()
  add_dependencies(benchmarks ${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
endfunction()
