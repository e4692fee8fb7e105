# What platdefs writes is settled here: the target, the interpreter's build
# options, and (for the build host) what the C compiler finds. The values go
# into platdefs_config.h; sizes and type names come from the compiler itself
# when main.cc is built (target_facts.h).

include(CheckCSourceCompiles)
include(CheckIncludeFile)
include(CheckIncludeFiles)

# The host's facts, found with the C compiler and its flags (so -m32 builds
# check the 32-bit environment). Results are cached.
check_include_files("stdlib.h;stdarg.h;string.h;float.h" PLATDEFS_HOST_STDC_HEADERS)
check_include_file(sys/select.h PLATDEFS_HOST_SYS_SELECT_H)
check_include_file(floatingpoint.h PLATDEFS_HOST_FLOATINGPOINT_H)
check_include_file(ieeefp.h PLATDEFS_HOST_IEEEFP_H)
check_include_file(nan.h PLATDEFS_HOST_NAN_H)
check_include_file(winsock2.h PLATDEFS_HOST_WINSOCK2_H)
check_include_file(pthread.h PLATDEFS_HOST_PTHREAD_H)

if(NOT DEFINED PLATDEFS_HOST_C_INLINE)
  set(keyword "")
  foreach(candidate inline __inline__ __inline)
    check_c_source_compiles(
      "static ${candidate} int one(void) { return 1; }\nint main(void) { return one() - 1; }"
      PLATDEFS_HOST_INLINE_${candidate})
    if(PLATDEFS_HOST_INLINE_${candidate})
      set(keyword ${candidate})
      break()
    endif()
  endforeach()
  set(PLATDEFS_HOST_C_INLINE "${keyword}" CACHE INTERNAL "C compiler's inline keyword")
endif()

# Some thread libraries define their static initialisers without the outer
# braces; the interpreter then has to add them.
set(braces_once 0)
set(braces_mutex 0)
if(PLATDEFS_HOST_PTHREAD_H)
  check_c_source_compiles(
    "#include <pthread.h>\npthread_once_t o = PTHREAD_ONCE_INIT;\nint main(void) { return 0; }"
    PLATDEFS_HOST_ONCE_INIT_PLAIN)
  check_c_source_compiles(
    "#include <pthread.h>\npthread_once_t o = { PTHREAD_ONCE_INIT };\nint main(void) { return 0; }"
    PLATDEFS_HOST_ONCE_INIT_BRACED)
  if(NOT PLATDEFS_HOST_ONCE_INIT_PLAIN AND PLATDEFS_HOST_ONCE_INIT_BRACED)
    set(braces_once 1)
  endif()
  check_c_source_compiles(
    "#include <pthread.h>\npthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;\nint main(void) { return 0; }"
    PLATDEFS_HOST_MUTEX_INIT_PLAIN)
  check_c_source_compiles(
    "#include <pthread.h>\npthread_mutex_t m = { PTHREAD_MUTEX_INITIALIZER };\nint main(void) { return 0; }"
    PLATDEFS_HOST_MUTEX_INIT_BRACED)
  if(NOT PLATDEFS_HOST_MUTEX_INIT_PLAIN AND PLATDEFS_HOST_MUTEX_INIT_BRACED)
    set(braces_mutex 1)
  endif()
endif()
set(PLATDEFS_HOST_BRACES_ONCE ${braces_once} CACHE INTERNAL "")
set(PLATDEFS_HOST_BRACES_MUTEX ${braces_mutex} CACHE INTERNAL "")

# platdefs_option_default(<out> <target> <option>): the option's default for
# the target. Win32 keeps the interpreter's Win32 settings; the host gets the
# same build options and POSIX threads where it has them.
function(platdefs_option_default out target option)
  set(value ON)
  if(option STREQUAL "PLATDEFS_USE_PTHREAD_THREADS")
    if(target STREQUAL "win32" OR NOT PLATDEFS_HOST_PTHREAD_H)
      set(value OFF)
    endif()
  elseif(option STREQUAL "PLATDEFS_USE_NULL_THREADS")
    if(target STREQUAL "host" AND PLATDEFS_HOST_PTHREAD_H)
      set(value OFF)
    endif()
  endif()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

function(platdefs_bit out value)
  if(value)
    set(${out} 1 PARENT_SCOPE)
  else()
    set(${out} 0 PARENT_SCOPE)
  endif()
endfunction()

# platdefs_configure(<exe> TARGET host|win32 DISCOURAGED <bool> DEPRECATED <bool>
#                    ELISP <bool> PTHREAD_THREADS <bool> NULL_THREADS <bool>)
# Writes the configuration of one generator executable and puts it on the
# executable's include path.
function(platdefs_configure exe)
  cmake_parse_arguments(C "" "TARGET;DISCOURAGED;DEPRECATED;ELISP;PTHREAD_THREADS;NULL_THREADS"
                        "" ${ARGN})
  if(NOT C_TARGET MATCHES "^(host|win32)$")
    message(FATAL_ERROR "platdefs: target must be host or win32, not '${C_TARGET}'")
  endif()
  if(C_PTHREAD_THREADS AND C_NULL_THREADS)
    message(FATAL_ERROR "platdefs: POSIX threads and one-thread threading exclude each other")
  endif()
  platdefs_bit(PD_ENABLE_DISCOURAGED "${C_DISCOURAGED}")
  platdefs_bit(PD_ENABLE_DEPRECATED "${C_DEPRECATED}")
  platdefs_bit(PD_ENABLE_ELISP "${C_ELISP}")
  platdefs_bit(PD_USE_PTHREAD_THREADS "${C_PTHREAD_THREADS}")
  platdefs_bit(PD_USE_NULL_THREADS "${C_NULL_THREADS}")
  if(C_TARGET STREQUAL "win32")
    # The 32-bit Win32 platform as the interpreter's sources know it.
    set(PD_WIN32 1)
    set(PD_HAVE_STDC_HEADERS 1)
    set(PD_HAVE_SYS_SELECT_H 0)
    set(PD_HAVE_FLOATINGPOINT_H 0)
    set(PD_HAVE_IEEEFP_H 0)
    set(PD_HAVE_NAN_H 0)
    set(PD_HAVE_WINSOCK2_H 1)
    set(PD_C_INLINE inline)
    set(PD_NEED_BRACES_ON_PTHREAD_ONCE_INIT 0)
    set(PD_NEED_BRACES_ON_PTHREAD_MUTEX_INITIALIZER 0)
    set(PD_WIN32_IMPORTS 1)
  else()
    set(PD_WIN32 0)
    platdefs_bit(PD_HAVE_STDC_HEADERS "${PLATDEFS_HOST_STDC_HEADERS}")
    platdefs_bit(PD_HAVE_SYS_SELECT_H "${PLATDEFS_HOST_SYS_SELECT_H}")
    platdefs_bit(PD_HAVE_FLOATINGPOINT_H "${PLATDEFS_HOST_FLOATINGPOINT_H}")
    platdefs_bit(PD_HAVE_IEEEFP_H "${PLATDEFS_HOST_IEEEFP_H}")
    platdefs_bit(PD_HAVE_NAN_H "${PLATDEFS_HOST_NAN_H}")
    platdefs_bit(PD_HAVE_WINSOCK2_H "${PLATDEFS_HOST_WINSOCK2_H}")
    set(PD_C_INLINE "${PLATDEFS_HOST_C_INLINE}")
    set(PD_NEED_BRACES_ON_PTHREAD_ONCE_INIT ${PLATDEFS_HOST_BRACES_ONCE})
    set(PD_NEED_BRACES_ON_PTHREAD_MUTEX_INITIALIZER ${PLATDEFS_HOST_BRACES_MUTEX})
    platdefs_bit(PD_WIN32_IMPORTS "${WIN32}")
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${exe}_config)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/platdefs_config.h.in ${dir}/platdefs_config.h
                 @ONLY)
  target_include_directories(${exe} PRIVATE ${dir})
endfunction()
