# The standard headers most of the libraries' files include, parsed once into a precompiled
# header that every looptrap_module library reuses: they were a tenth to a fifth of each file's
# compile time. Each file still includes what it uses; the programs, the tests and the benchmarks
# compile without this header, so their includes of our headers stay checked.
set(looptrap_std_pch_source ${CMAKE_BINARY_DIR}/looptrap_std_pch.cpp)
file(CONFIGURE OUTPUT ${looptrap_std_pch_source}
     CONTENT "// Compiles the libraries' precompiled header.\n")
add_library(looptrap_std_pch OBJECT ${looptrap_std_pch_source})
target_link_libraries(looptrap_std_pch PRIVATE looptrap_options)
# The browser's libc++ has coroutines under another header (engine/core/std_compat.h).
set(looptrap_coroutine_header <coroutine>)
if(EMSCRIPTEN)
  set(looptrap_coroutine_header <experimental/coroutine>)
endif()
target_precompile_headers(looptrap_std_pch PRIVATE <algorithm> <array> <cmath>
                          ${looptrap_coroutine_header} <cstdint> <functional> <memory> <ostream>
                          <string> <string_view> <system_error> <tuple> <typeindex>
                          <unordered_map> <utility> <vector>)

# looptrap_module(NAME DEPS...): a static library from every .cpp in the calling folder.
# Sources are globbed so that adding a file to a module needs no CMake edit.
function(looptrap_module name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC looptrap_options ${ARGN})
    target_precompile_headers(${name} REUSE_FROM looptrap_std_pch)
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE looptrap_options ${ARGN})
  endif()
endfunction()

# looptrap_test_pch(TARGET): the target compiles with the precompiled GoogleTest header that
# tests/CMakeLists.txt builds once for every test program, where the build has one. Its compile
# options must be the test programs' own (looptrap_options and the tests' -Og); GCC ignores the
# header, with a warning (-Winvalid-pch), if they differ.
function(looptrap_test_pch target)
  if(TARGET looptrap_test_pch)
    target_precompile_headers(${target} REUSE_FROM looptrap_test_pch)
  endif()
endfunction()

# looptrap_test_folder(NAME DEPS...): one GoogleTest program from every .cpp in the calling folder.
function(looptrap_test_folder name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  # The project's warnings and sanitizers hold for test code as for the code under test.
  target_link_libraries(${name} PRIVATE looptrap_options ${ARGN} GTest::gtest GTest::gmock
                                        GTest::gtest_main)
  looptrap_test_pch(${name})
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                       PROPERTIES ENVIRONMENT "LOOPTRAP_CONTENT=${PROJECT_SOURCE_DIR}/content"
                       DISCOVERY_TIMEOUT 60)
endfunction()

# looptrap_count_allocations(TARGET [LIBRARIES]): the program counts its global allocations
# (tests/support/allocation_counter.h); with LIBRARIES also those of Bullet, Recast and Detour,
# which the program must link.
function(looptrap_count_allocations target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/allocation_counter.cpp)
  if("LIBRARIES" IN_LIST ARGN)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/library_allocation_hooks.cpp)
    target_link_libraries(${target} PRIVATE lt_bullet lt_recast)
  endif()
endfunction()
