# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DTOOLCHAIN=... -P run_openssl_probe.cmake
# Configures and builds openssl_probe/ with the toolchain file and runs it
# under the toolchain's emulator: find_package(OpenSSL) must find the
# target's OpenSSL, and the program must load it at run time.
execute_process(
  COMMAND ${CMAKE_COMMAND} -G Ninja -S ${SOURCE_DIR}/tests/toolchains/openssl_probe -B ${WORK_DIR}
          -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring with ${TOOLCHAIN} failed:\n${log}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building with ${TOOLCHAIN} failed:\n${log}")
endif()
file(READ ${WORK_DIR}/emulator.txt emulator)
execute_process(COMMAND ${emulator} ${WORK_DIR}/openssl_probe
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "^OpenSSL 3\\.")
  message(FATAL_ERROR "the probe under ${emulator}: status ${status}, output '${out}', ${err}")
endif()
message(STATUS "${out}")
