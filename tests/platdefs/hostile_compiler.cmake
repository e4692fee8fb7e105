# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCOMPILER=... -DREAL_CC=... -DEXPECT=<regex>
#       -P hostile_compiler.cmake
# Configures the kit with PLATDEFS_TARGET_C_COMPILER set to COMPILER, one of
# the compilers in compilers/ whose answers cannot be those of a target (it
# accepts anything, never answers, or gives impossible sizes), with probes
# bounded to 5 seconds (a real compile, even under load, takes far less).
# The configure must stop with a message that names the compiler and
# matches EXPECT. REAL_CC is the compiler the wrappers call.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PLATDEFS_TEST_REAL_CC=${REAL_CC}
          ${CMAKE_COMMAND} -G Ninja -S ${SOURCE_DIR} -B ${WORK_DIR} -DCMAKE_BUILD_TYPE=Release
          -DKIT_TESTS=OFF -DKIT_BENCH=OFF -DPLATDEFS_TARGET_C_COMPILER=${COMPILER}
          -DPLATDEFS_PROBE_TIMEOUT=5
  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
string(REGEX REPLACE "[ \n]+" " " flat "${log}") # the message as one line, unwrapped
if(status EQUAL 0)
  message(FATAL_ERROR "configuring with the target compiler ${COMPILER} succeeded:\n${log}")
endif()
string(FIND "${flat}" "platdefs: the C compiler ${COMPILER}" named)
if(named EQUAL -1 OR NOT flat MATCHES "${EXPECT}")
  message(FATAL_ERROR "the configure with ${COMPILER} stopped, but its message does not name "
                      "the compiler or does not match '${EXPECT}':\n${log}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
