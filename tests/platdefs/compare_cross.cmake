# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DTOOLCHAIN=... -DOPTIONS=... -DNATIVE=... -P compare_cross.cmake
# Builds platdefs with the toolchain (tests/platdefs/cross_build), runs it
# under the toolchain's emulator and checks that its header is byte for byte
# the one the native generator NATIVE writes for that target.
include(${SOURCE_DIR}/tests/support/cross_build.cmake)
# OPTIONS is a list; escaped, it stays one argument through the function.
string(REPLACE ";" "\\;" options "${OPTIONS}")
kit_cross_build("the cross-built platdefs" ${SOURCE_DIR}/tests/platdefs/cross_build ${WORK_DIR}
                ${TOOLCHAIN} emulator -DCMAKE_BUILD_TYPE=Release -DKIT_SOURCE_DIR=${SOURCE_DIR}
                "-DPLATDEFS_OPTIONS=${options}")
execute_process(COMMAND ${emulator} ${WORK_DIR}/platdefs
                RESULT_VARIABLE status OUTPUT_FILE ${WORK_DIR}/emulated.h ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the cross-built platdefs failed under ${emulator}: ${status} ${err}")
endif()
execute_process(COMMAND ${NATIVE} RESULT_VARIABLE status OUTPUT_FILE ${WORK_DIR}/native.h)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NATIVE} failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/emulated.h ${WORK_DIR}/native.h
                RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "the headers differ: ${WORK_DIR}/emulated.h (cross-built, emulated) "
                      "and ${WORK_DIR}/native.h (native, from the target compiler's probes)")
endif()
message(STATUS "identical: ${WORK_DIR}/native.h")
