# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DTOOLCHAIN=... -P configure_without_emulator.cmake
# Configures the kit for aarch64 with TOOLCHAIN, which names no emulator,
# with the default options (static programs, the suite): the configure
# completes, and decides from the link alone that the target links static
# position-independent programs.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -G Ninja -S ${SOURCE_DIR} -B ${WORK_DIR} --toolchain ${TOOLCHAIN}
          -DKIT_BENCH=OFF
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the cross configure without an emulator ended with ${status}:\n${out}\n${err}")
endif()
file(STRINGS ${WORK_DIR}/CMakeCache.txt pie REGEX "^KIT_HAVE_STATIC_PIE_PROGRAMS:")
file(STRINGS ${WORK_DIR}/CMakeCache.txt emulator REGEX "^CMAKE_CROSSCOMPILING_EMULATOR:")
file(REMOVE_RECURSE ${WORK_DIR})
if(NOT pie STREQUAL "KIT_HAVE_STATIC_PIE_PROGRAMS:INTERNAL=1")
  message(FATAL_ERROR "aarch64 links static position-independent programs, but: '${pie}'")
endif()
if(NOT emulator STREQUAL "")
  message(FATAL_ERROR "the configure had an emulator: ${emulator}")
endif()
