# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCOMPILER=... -DNATIVE=... -P bare_name.cmake
# Configures the kit with PLATDEFS_TARGET_C_COMPILER set to the bare name of
# COMPILER, as a user types it, builds its platdefs and checks that the header
# is the one NATIVE (configured with the full path) writes. Then checks that
# a probe the compiler rejects shows what the compiler said.
include(${CMAKE_CURRENT_LIST_DIR}/same_header.cmake)
get_filename_component(name ${COMPILER} NAME)
# A first configure, as the user's.
file(REMOVE ${WORK_DIR}/CMakeCache.txt)
set(configure ${CMAKE_COMMAND} -G Ninja -S ${SOURCE_DIR} -B ${WORK_DIR} -DCMAKE_BUILD_TYPE=Release
              -DKIT_TESTS=OFF -DKIT_BENCH=OFF -DPLATDEFS_TARGET_C_COMPILER=${name})
platdefs_configured_header(${WORK_DIR}/by_name.h ${WORK_DIR} "PLATDEFS_TARGET_C_COMPILER=${name}"
                           ${configure} -DPLATDEFS_TARGET_C_FLAGS=)
platdefs_write_header(${WORK_DIR}/by_path.h ${NATIVE})
platdefs_compare_headers(${WORK_DIR}/by_name.h "from ${name}" ${WORK_DIR}/by_path.h "from ${COMPILER}")

# An option the compiler does not know: configuring fails with its message.
execute_process(COMMAND ${configure} -DPLATDEFS_TARGET_C_FLAGS=--no-such-probe-option
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(status EQUAL 0)
  message(FATAL_ERROR "configuring with a flag the compiler rejects succeeded:\n${log}")
endif()
if(NOT log MATCHES "does not compile C" OR NOT log MATCHES "unrecognized")
  message(FATAL_ERROR "the report of the failed probe lacks the compiler's message:\n${log}")
endif()
