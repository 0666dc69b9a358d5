# House helpers: a library from the .cpp files of its folder, a test executable from the
# .cpp files of its folder, a benchmark program.

include(GoogleTest)

# dravik_library(<name> [DEPS <targets>...])
# Every .cpp of the calling folder; includes are rooted at src/.
function(dravik_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# dravik_light_test_build(<target> [ONE_BY_ONE])
# Test programs were three quarters of the build: a few files compiled as one (their
# headers and the instantiations they share built once per batch), and in the usual build
# light optimisation and line tables only, which keep stacks and a debugger's steps.
# ONE_BY_ONE: files whose helpers share names or whose namespaces clash keep one file each.
function(dravik_light_test_build name)
  cmake_parse_arguments(ARG "ONE_BY_ONE" "" "" ${ARGN})
  if(NOT ARG_ONE_BY_ONE)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  # A fixture in a file's unnamed namespace is no fault once the file is part of a batch.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-Og -g1>
                         $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# dravik_test(<name> [ONE_BY_ONE] [DEPS <targets>...])
# Every .cpp of the calling folder, run under CTest with the offscreen platform.
function(dravik_test name)
  cmake_parse_arguments(ARG "ONE_BY_ONE" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${_src})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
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
function(dravik_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
endfunction()
