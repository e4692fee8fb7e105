# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DTOOLCHAIN=... -DOPTIONS=... -DNATIVE=... -P compare_cross.cmake
# Builds platdefs with the toolchain (tests/platdefs/cross_build), runs it
# under the toolchain's emulator and checks that its header is byte for byte
# the one the native generator NATIVE writes for that target.
include(${SOURCE_DIR}/tests/support/cross_build.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/same_header.cmake)
# OPTIONS is a list; escaped, it stays one argument through the function.
string(REPLACE ";" "\\;" options "${OPTIONS}")
kit_cross_build("the cross-built platdefs" ${SOURCE_DIR}/tests/platdefs/cross_build ${WORK_DIR}
                ${TOOLCHAIN} emulator -DCMAKE_BUILD_TYPE=Release -DKIT_SOURCE_DIR=${SOURCE_DIR}
                "-DPLATDEFS_OPTIONS=${options}")
platdefs_write_header(${WORK_DIR}/emulated.h ${emulator} ${WORK_DIR}/platdefs)
platdefs_write_header(${WORK_DIR}/native.h ${NATIVE})
platdefs_compare_headers(${WORK_DIR}/emulated.h "cross-built, emulated" ${WORK_DIR}/native.h
                         "native, from the target compiler's probes")
