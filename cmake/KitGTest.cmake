# GoogleTest for the suite. A native build uses the installed libraries; a
# 32-bit or cross build compiles the sources that Debian ships, with the
# same compiler and flags (the installed libraries are the build machine's).
include(GoogleTest)

if(KIT_32BIT OR CMAKE_CROSSCOMPILING)
  set(KIT_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for 32-bit and cross builds")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${KIT_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # The sources define GTest::gtest and friends themselves. Their own
  # warnings (a g++ 12 false positive in 32-bit mode) are not ours to fix.
  foreach(t gtest gtest_main gmock gmock_main)
    target_compile_options(${t} PRIVATE -w)
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()

# kit_add_gtest(<target> SOURCES <src>... [LIBS <lib>...])
function(kit_add_gtest target)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS} kit_test_support GTest::gmock GTest::gtest_main)
  # Listing and running go through CMAKE_CROSSCOMPILING_EMULATOR when set.
  # Each case is labelled with its program, so that ctest -L runs a program's.
  # Under wine they need the fixture that stops its server at the end.
  # Each program a case starts has the runner's deadline; the case itself
  # has ctest's, far beyond any case's length, so that a hang in the test
  # binary fails it instead of stalling the suite.
  set(props LABELS ${target} TIMEOUT 900)
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    list(APPEND props FIXTURES_REQUIRED wine)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ${props})
endfunction()
