# cmake -DEMULATOR=<words joined by |> -DPROGRAM=... -DCOMPILER=... -DFLAGS=...
#       -DPROBE=... [-DSTANDARD=<flags, default -std=c11>] -DWORK_DIR=...
#       -P probe_emulated.cmake
# The header a generator built for the target writes, run under the
# emulator, compiled with the target's own C compiler against the probe: the
# check platdefs_tests makes itself where a test can start the compiler
# (not from inside wine).
include(${CMAKE_CURRENT_LIST_DIR}/same_header.cmake)
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
platdefs_write_header(${WORK_DIR}/vxrconfig.h ${emulator} ${PROGRAM})
file(READ ${WORK_DIR}/vxrconfig.h header)
if(header MATCHES "\n#define VXR_ENABLE_DEPRECATED 1")
  set(deprecated 1)
else()
  set(deprecated 0)
endif()
separate_arguments(flags UNIX_COMMAND "${FLAGS}")
if(NOT DEFINED STANDARD)
  set(STANDARD -std=c11)
endif()
separate_arguments(standard UNIX_COMMAND "${STANDARD}")
execute_process(
  COMMAND ${COMPILER} ${flags} ${standard} -pedantic-errors -Wall -Wextra -Werror -fsyntax-only
          -DEXPECT_DEPRECATED=${deprecated} -I${WORK_DIR} ${PROBE}
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the header of ${PROGRAM} fails the probe: ${err}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "the header of ${PROGRAM} holds for ${COMPILER}")
