# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DTOOLCHAIN=... -P run_openssl_probe.cmake
# Configures and builds openssl_probe/ with the toolchain file and runs it
# under the toolchain's emulator: find_package(OpenSSL) must find the
# target's OpenSSL, and the program must load it at run time.
include(${SOURCE_DIR}/tests/support/cross_build.cmake)
kit_cross_build("the OpenSSL probe" ${SOURCE_DIR}/tests/toolchains/openssl_probe ${WORK_DIR}
                ${TOOLCHAIN} emulator)
execute_process(COMMAND ${emulator} ${WORK_DIR}/openssl_probe
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "^OpenSSL 3\\.")
  message(FATAL_ERROR "the probe under ${emulator}: status ${status}, output '${out}', ${err}")
endif()
message(STATUS "${out}")
