# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DC_COMPILER=... -DC_FLAGS=... -DCXX_COMPILER=...
#       -DCXX_FLAGS=... -DPROBE=... -P host_c_flags.cmake
# Configures the kit for the build host with C_COMPILER in strict C89 as the
# user's C flags, and checks that the header of its platdefs holds for that
# compiler and those flags (PROBE compiles against it). Then, in the same
# build folder, that the header follows the flags back; that -m32 in the C
# flags alone makes a header of 32-bit sizes; and that a target with other
# option defaults stops the configure.
include(${CMAKE_CURRENT_LIST_DIR}/same_header.cmake)
set(strict -std=c89 -pedantic-errors)
list(JOIN strict " " strict_text)
file(REMOVE ${WORK_DIR}/CMakeCache.txt)
set(configure ${CMAKE_COMMAND} -G Ninja -S ${SOURCE_DIR} -B ${WORK_DIR} -DCMAKE_BUILD_TYPE=Release
              -DKIT_TESTS=OFF -DKIT_BENCH=OFF -DCMAKE_C_COMPILER=${C_COMPILER}
              -DCMAKE_CXX_COMPILER=${CXX_COMPILER} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")

# Strict C89: no inline keyword, no long long, with deprecated features on
# (their long_long typedefs must then be left out).
set(c89_dir ${WORK_DIR}/strict_c89)
file(MAKE_DIRECTORY ${c89_dir})
platdefs_configured_header(${c89_dir}/vxrconfig.h ${WORK_DIR} "C flags ${strict_text}" ${configure}
                           "-DCMAKE_C_FLAGS=${C_FLAGS} ${strict_text}"
                           -DPLATDEFS_ENABLE_DEPRECATED=ON)
separate_arguments(flag_list UNIX_COMMAND "${C_FLAGS}")
execute_process(COMMAND ${C_COMPILER} ${flag_list} ${strict} -Wall -Wextra -Werror -fsyntax-only
                        -I${c89_dir} ${PROBE}
                RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the header for ${C_COMPILER} ${C_FLAGS} ${strict_text} does not hold "
                      "for it:\n${said}")
endif()

# The same folder with the flags of this build again: the checks are made
# again, for these flags.
platdefs_configured_header(${WORK_DIR}/plain.h ${WORK_DIR} "C flags '${C_FLAGS}'" ${configure}
                           "-DCMAKE_C_FLAGS=${C_FLAGS}")
file(READ ${WORK_DIR}/plain.h plain)
if(NOT plain MATCHES "\n#define VXR_C_INLINE inline\n" OR
   NOT plain MATCHES "\n#define VXR_SIZEOF_LONG_LONG 8\n")
  message(FATAL_ERROR "with the C flags '${C_FLAGS}' the header keeps facts of strict C89:\n"
                      "${plain}")
endif()

# -m32 in the C flags alone, the C++ flags left 64-bit: every fact of the
# header is the C compiler's, so the sizes are 32-bit ones. (Where this
# build is 32-bit already, or the compiler has no 32-bit libraries, there
# is nothing to show.)
file(WRITE ${WORK_DIR}/m32.c "#include <stdint.h>\n#include <stdlib.h>\nint main(void) { return 0; }\n")
execute_process(COMMAND ${C_COMPILER} ${flag_list} -m32 -o ${WORK_DIR}/m32_check ${WORK_DIR}/m32.c
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
file(REMOVE ${WORK_DIR}/m32.c ${WORK_DIR}/m32_check)
if(NOT status EQUAL 0)
  message(STATUS "no 32-bit C build to make with ${C_COMPILER} ${C_FLAGS} -m32")
elseif(plain MATCHES "\n#define VXR_SIZEOF_LONG 8\n")
  set(m32_dir ${WORK_DIR}/m32)
  platdefs_configured_header(${WORK_DIR}/m32.h ${m32_dir} "C flags '${C_FLAGS} -m32'"
                             ${CMAKE_COMMAND} -G Ninja -S ${SOURCE_DIR} -B ${m32_dir}
                             -DCMAKE_BUILD_TYPE=Release -DKIT_TESTS=OFF -DKIT_BENCH=OFF
                             -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
                             "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_C_FLAGS=${C_FLAGS} -m32")
  file(READ ${WORK_DIR}/m32.h m32)
  foreach(line VXR_SIZEOF_LONG VXR_SIZEOF_UNSIGNED_LONG VXR_SIZEOF_SIZE_T
               VXR_SIZEOF_VXR_T_PTRDIFF VXR_SIZEOF_INTPTR_T VXR_SIZEOF_UINTPTR_T)
    if(NOT m32 MATCHES "\n#define ${line} 4\n")
      message(FATAL_ERROR "with the C flags '${C_FLAGS} -m32' the header does not say "
                          "${line} 4:\n${m32}")
    endif()
  endforeach()
  file(REMOVE_RECURSE ${m32_dir})
endif()

# Win32 defaults to other threads than a host with POSIX threads: a fresh
# build folder.
if(NOT plain MATCHES "\n#define VXR_USE_PTHREAD_THREADS 1 ")
  return()
endif()
execute_process(COMMAND ${configure} "-DCMAKE_C_FLAGS=${C_FLAGS}" -DPLATDEFS_TARGET=win32
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
string(REGEX REPLACE "[ \n]+" " " log "${log}") # the message as one line, unwrapped
if(status EQUAL 0 OR NOT log MATCHES "needs a fresh build folder")
  message(FATAL_ERROR "changing PLATDEFS_TARGET to win32 in a host build folder did not stop "
                      "for a fresh build folder:\n${log}")
endif()
