# What platdefs writes is settled here: the target, the interpreter's build
# options, and (for the build host) what the C compiler finds. The values go
# into platdefs_config.h; sizes and type names come from the compiler itself
# when main.cc is built (target_facts.h).

include(CheckCSourceCompiles)
include(CheckIncludeFile)
include(CheckIncludeFiles)

# platdefs_check_host(): the host's facts, found with the C compiler and the
# user's C flags (so -m32 builds check the 32-bit environment), as the
# interpreter's build will compile. The kit's own C standard stays out: with
# it a -std=c89 build would be told that inline is a keyword. Results are
# cached for one compiler and its flags, and checked again when they change.
function(platdefs_check_host)
  set(CMAKE_C_STANDARD "")
  set(CMAKE_C_STANDARD_REQUIRED OFF)
  set(CMAKE_C_EXTENSIONS "")
  set(key "${CMAKE_C_COMPILER} ${CMAKE_C_FLAGS}")
  if(NOT "${PLATDEFS_HOST_CHECKED}" STREQUAL "${key}")
    foreach(result STDC_HEADERS SYS_SELECT_H FLOATINGPOINT_H IEEEFP_H NAN_H WINSOCK2_H PTHREAD_H
                   LONG_LONG INLINE_inline INLINE___inline__ INLINE___inline ONCE_INIT_PLAIN
                   ONCE_INIT_BRACED MUTEX_INIT_PLAIN MUTEX_INIT_BRACED)
      unset(PLATDEFS_HOST_${result} CACHE)
    endforeach()
  endif()

  check_include_files("stdlib.h;stdarg.h;string.h;float.h" PLATDEFS_HOST_STDC_HEADERS)
  check_include_file(sys/select.h PLATDEFS_HOST_SYS_SELECT_H)
  check_include_file(floatingpoint.h PLATDEFS_HOST_FLOATINGPOINT_H)
  check_include_file(ieeefp.h PLATDEFS_HOST_IEEEFP_H)
  check_include_file(nan.h PLATDEFS_HOST_NAN_H)
  check_include_file(winsock2.h PLATDEFS_HOST_WINSOCK2_H)
  check_include_file(pthread.h PLATDEFS_HOST_PTHREAD_H)
  # The size comes from the compiler platdefs is built with; whether the type
  # exists at all (not in strict C89) is the C compiler's answer.
  check_c_source_compiles("long long a;\nunsigned long long b;\nint main(void) { return 0; }"
    PLATDEFS_HOST_LONG_LONG)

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
  set(PLATDEFS_HOST_CHECKED "${key}" CACHE INTERNAL "C compiler and flags of the host's facts")
endfunction()
platdefs_check_host()

# --- Another target, described by its C compiler -------------------------
# Every fact is found by compiling probes with that compiler, never by
# running what it builds, so any cross compiler serves. Sizes are found as
# CMake's CheckTypeSize does for cross compilers, with a check that only
# compiles when the size is right. Results are cached per compiler and flags.

# platdefs_find_target_compiler(<out> <compiler>): the full path of the
# target's C compiler. A bare name is looked up as CMake looks up a compiler
# (the PATH first), then among the cross compilers that scripts/cross-toolchain
# unpacked, which are not on the PATH; an absolute path is taken as it is.
function(platdefs_find_target_compiler out compiler)
  if(IS_ABSOLUTE "${compiler}")
    if(NOT EXISTS "${compiler}" OR IS_DIRECTORY "${compiler}")
      message(FATAL_ERROR "platdefs: there is no target C compiler ${compiler}")
    endif()
    set(${out} "${compiler}" PARENT_SCOPE)
    return()
  endif()
  if(compiler MATCHES "/")
    # A relative path would mean another file from another folder.
    message(FATAL_ERROR "platdefs: PLATDEFS_TARGET_C_COMPILER is a bare name or an absolute "
                        "path, not '${compiler}'")
  endif()
  include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../cmake/toolchains/cross-cache.cmake)
  file(GLOB unpacked LIST_DIRECTORIES true "${kit_cross_cache}/*/toolchain/usr/bin")
  find_program(found NAMES "${compiler}" PATHS ${unpacked} NO_CACHE NO_CMAKE_FIND_ROOT_PATH)
  if(NOT found)
    message(FATAL_ERROR "platdefs: the target C compiler ${compiler} is neither on the PATH nor "
                        "in ${kit_cross_cache}/<triplet>/toolchain/usr/bin, where "
                        "scripts/cross-toolchain unpacks the kit's cross compilers")
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# platdefs_target_compiles(<out> <compiler> <flags> <name> <source>)
# Sets <out> to 1 or 0, and <out>_log to the command and what the compiler
# said, for a report when a probe that must pass fails. <name> names the
# probe among those of one compiler and its flags, which get a folder named
# by a hash: flags can be longer than a file name may be.
function(platdefs_target_compiles out compiler flags name source)
  string(MD5 key "${compiler} ${flags}")
  set(dir ${CMAKE_BINARY_DIR}/platdefs_target_probes/${key})
  file(MAKE_DIRECTORY ${dir})
  string(MAKE_C_IDENTIFIER "${name}" file_name)
  file(WRITE ${dir}/${file_name}.c "${source}\n")
  separate_arguments(flag_list UNIX_COMMAND "${flags}")
  set(command ${compiler} ${flag_list} -c -o ${dir}/${file_name}.o ${dir}/${file_name}.c)
  execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE said
                  ERROR_VARIABLE said)
  file(REMOVE ${dir}/${file_name}.o)
  list(JOIN command " " command_line)
  set(${out}_log "${command_line}\n${said}(status: ${status})" PARENT_SCOPE)
  if(status EQUAL 0)
    set(${out} 1 PARENT_SCOPE)
  else()
    set(${out} 0 PARENT_SCOPE)
  endif()
endfunction()

# platdefs_probe_target(<prefix> <compiler> <flags>): sets <prefix>_<FACT>
# in the cache for every fact the header needs.
function(platdefs_probe_target prefix compiler flags)
  string(MAKE_C_IDENTIFIER "${compiler} ${flags}" key)
  if(DEFINED ${prefix}_PROBED AND "${${prefix}_PROBED}" STREQUAL "${key}")
    return()
  endif()
  message(STATUS "platdefs: probing the target of ${compiler} ${flags}")
  set(facts "")
  # A compiler that cannot compile the empty program describes nothing.
  platdefs_target_compiles(works ${compiler} "${flags}" works "int probe;")
  if(NOT works)
    message(FATAL_ERROR "platdefs: ${compiler} ${flags} does not compile C:\n${works_log}")
  endif()

  set(includes "#include <stddef.h>\n#include <stdint.h>\n")
  foreach(entry "CHAR=char" "UNSIGNED_CHAR=unsigned char" "SHORT=short"
                "UNSIGNED_SHORT=unsigned short" "INT=int" "UNSIGNED_INT=unsigned int"
                "LONG=long" "UNSIGNED_LONG=unsigned long" "SIZE_T=size_t"
                "LONG_LONG=long long" "UNSIGNED_LONG_LONG=unsigned long long"
                "INTMAX=intmax_t" "PTRDIFF=ptrdiff_t" "INTPTR=intptr_t" "UINTPTR=uintptr_t")
    string(REGEX REPLACE "=.*" "" fact "${entry}")
    string(REGEX REPLACE "^[^=]*=" "" type "${entry}")
    set(size 0)
    foreach(candidate 1 2 4 8 16)
      platdefs_target_compiles(fits ${compiler} "${flags}" sizeof_${fact}
        "${includes}typedef char probe[(sizeof(${type}) == ${candidate}) ? 1 : -1];")
      if(fits)
        set(size ${candidate})
        break()
      endif()
    endforeach()
    if(size EQUAL 0)
      # The header's size of a type the target lacks is 0 where the type may
      # be missing (long long before C99, intptr_t); a type that exists but
      # fits no size, or a type the header needs, stops the configure.
      platdefs_target_compiles(exists ${compiler} "${flags}" exists_${fact}
        "${includes}typedef ${type} probe;")
      if(exists)
        message(FATAL_ERROR "platdefs: no size found for ${type} with ${compiler}; "
                            "the last probe:\n${fits_log}")
      elseif(NOT fact MATCHES "LONG_LONG|INTPTR")
        message(FATAL_ERROR "platdefs: ${compiler} ${flags} has no ${type}:\n${exists_log}")
      endif()
    endif()
    set(${prefix}_SIZEOF_${fact} ${size} CACHE INTERNAL "")
  endforeach()

  foreach(macro INT8_MAX UINT8_MAX INT16_MAX UINT16_MAX INT32_MAX UINT32_MAX INT64_MAX UINT64_MAX)
    platdefs_target_compiles(defined ${compiler} "${flags}" ${macro}
      "${includes}#ifndef ${macro}\n#error missing\n#endif\nint probe;")
    set(${prefix}_HAVE_${macro} ${defined} CACHE INTERNAL "")
  endforeach()

  foreach(entry "STDC_HEADERS=stdlib.h stdarg.h string.h float.h" "SYS_SELECT_H=sys/select.h"
                "FLOATINGPOINT_H=floatingpoint.h" "IEEEFP_H=ieeefp.h" "NAN_H=nan.h"
                "WINSOCK2_H=winsock2.h" "PTHREAD_H=pthread.h")
    string(REGEX REPLACE "=.*" "" fact "${entry}")
    string(REGEX REPLACE "^[^=]*=" "" headers "${entry}")
    string(REPLACE " " ";" headers "${headers}")
    set(source "")
    foreach(h IN LISTS headers)
      string(APPEND source "#include <${h}>\n")
    endforeach()
    platdefs_target_compiles(found ${compiler} "${flags}" ${fact} "${source}int probe;")
    set(${prefix}_${fact} ${found} CACHE INTERNAL "")
  endforeach()

  set(keyword "")
  foreach(candidate inline __inline__ __inline)
    platdefs_target_compiles(accepted ${compiler} "${flags}" inline_${candidate}
      "static ${candidate} int one(void) { return 1; }\nint probe(void) { return one(); }")
    if(accepted)
      set(keyword ${candidate})
      break()
    endif()
  endforeach()
  set(${prefix}_C_INLINE "${keyword}" CACHE INTERNAL "")

  set(braces_once 0)
  set(braces_mutex 0)
  if(${prefix}_PTHREAD_H)
    foreach(entry "ONCE=pthread_once_t=PTHREAD_ONCE_INIT"
                  "MUTEX=pthread_mutex_t=PTHREAD_MUTEX_INITIALIZER")
      string(REPLACE "=" ";" entry "${entry}")
      list(GET entry 0 what)
      list(GET entry 1 type)
      list(GET entry 2 init)
      platdefs_target_compiles(plain ${compiler} "${flags}" ${what}_plain
        "#include <pthread.h>\n${type} probe = ${init};")
      platdefs_target_compiles(braced ${compiler} "${flags}" ${what}_braced
        "#include <pthread.h>\n${type} probe = { ${init} };")
      if(NOT plain AND braced)
        string(TOLOWER ${what} lower)
        set(braces_${lower} 1)
      endif()
    endforeach()
  endif()
  set(${prefix}_BRACES_ONCE ${braces_once} CACHE INTERNAL "")
  set(${prefix}_BRACES_MUTEX ${braces_mutex} CACHE INTERNAL "")

  # Machine stacks grow downwards on the architectures in use except PA-RISC,
  # which the compiler names in its predefined macros.
  platdefs_target_compiles(up ${compiler} "${flags}" stack_up
    "#if !defined(__hppa__) && !defined(__hppa)\n#error grows down\n#endif\nint probe;")
  set(${prefix}_STACK_GROWS_UP ${up} CACHE INTERNAL "")
  platdefs_target_compiles(win32 ${compiler} "${flags}" win32
    "#ifndef _WIN32\n#error not Win32\n#endif\nint probe;")
  set(${prefix}_WIN32 ${win32} CACHE INTERNAL "")

  set(${prefix}_PROBED "${key}" CACHE INTERNAL "Compiler and flags the facts belong to")
endfunction()

# The cache prefix of the facts of one target compiler and its flags.
function(platdefs_probe_prefix out compiler flags)
  string(MAKE_C_IDENTIFIER "${compiler} ${flags}" id)
  set(${out} PLATDEFS_PROBE_${id} PARENT_SCOPE)
endfunction()

# platdefs_pthread_default(<out> <target> [<prefix>]): ON when the target's
# threads default to POSIX threads, OFF when to one-thread threading. Win32
# keeps the interpreter's Win32 setting; the host, or the target of a
# compiler (whose facts are under <prefix>), gets POSIX threads where it has
# them.
function(platdefs_pthread_default out target)
  set(have_pthread ${PLATDEFS_HOST_PTHREAD_H})
  if(target STREQUAL "compiler")
    set(have_pthread ${${ARGV2}_PTHREAD_H})
  endif()
  if(target STREQUAL "win32" OR NOT have_pthread)
    set(${out} OFF PARENT_SCOPE)
  else()
    set(${out} ON PARENT_SCOPE)
  endif()
endfunction()

function(platdefs_bit out value)
  if(value)
    set(${out} 1 PARENT_SCOPE)
  else()
    set(${out} 0 PARENT_SCOPE)
  endif()
endfunction()

# platdefs_configure(<exe> TARGET host|win32|compiler [COMPILER <cc>] [FLAGS <flags>]
#                    DISCOURAGED <bool> DEPRECATED <bool> ELISP <bool>
#                    PTHREAD_THREADS <bool> NULL_THREADS <bool>)
# Writes the configuration of one generator executable and puts it on the
# executable's include path. TARGET compiler describes the target of the C
# compiler COMPILER (with FLAGS), found by compiling probes with it.
function(platdefs_configure exe)
  cmake_parse_arguments(C ""
    "TARGET;COMPILER;FLAGS;DISCOURAGED;DEPRECATED;ELISP;PTHREAD_THREADS;NULL_THREADS" "" ${ARGN})
  if(NOT C_TARGET MATCHES "^(host|win32|compiler)$")
    message(FATAL_ERROR "platdefs: target must be host, win32 or compiler, not '${C_TARGET}'")
  endif()
  if(C_TARGET STREQUAL "compiler" AND NOT C_COMPILER)
    message(FATAL_ERROR "platdefs: a compiler target needs COMPILER")
  endif()
  set(PD_TARGET_FACTS 0)
  foreach(fact CHAR UNSIGNED_CHAR SHORT UNSIGNED_SHORT INT UNSIGNED_INT LONG UNSIGNED_LONG SIZE_T
               LONG_LONG UNSIGNED_LONG_LONG INTMAX PTRDIFF INTPTR UINTPTR)
    set(PD_SIZEOF_${fact} 0)
  endforeach()
  set(PD_HAVE_INT64 0)
  set(PD_HAVE_UINT64 0)
  set(PD_STACK_GROWS_UP 0)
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
    set(PD_HAVE_LONG_LONG 1)
    set(PD_NEED_BRACES_ON_PTHREAD_ONCE_INIT 0)
    set(PD_NEED_BRACES_ON_PTHREAD_MUTEX_INITIALIZER 0)
    set(PD_WIN32_IMPORTS 1)
  elseif(C_TARGET STREQUAL "compiler")
    platdefs_probe_prefix(p "${C_COMPILER}" "${C_FLAGS}")
    platdefs_probe_target(${p} "${C_COMPILER}" "${C_FLAGS}")
    foreach(macro INT8_MAX UINT8_MAX INT16_MAX UINT16_MAX INT32_MAX UINT32_MAX)
      if(NOT ${p}_HAVE_${macro})
        message(FATAL_ERROR "platdefs: the target of ${C_COMPILER} lacks ${macro}: "
                            "it has no exact-width integer type of 8, 16 or 32 bits")
      endif()
    endforeach()
    set(PD_WIN32 0)
    set(PD_TARGET_FACTS 1)
    foreach(fact CHAR UNSIGNED_CHAR SHORT UNSIGNED_SHORT INT UNSIGNED_INT LONG UNSIGNED_LONG
                 SIZE_T LONG_LONG UNSIGNED_LONG_LONG INTMAX PTRDIFF INTPTR UINTPTR)
      set(PD_SIZEOF_${fact} ${${p}_SIZEOF_${fact}})
    endforeach()
    set(PD_HAVE_INT64 ${${p}_HAVE_INT64_MAX})
    set(PD_HAVE_UINT64 ${${p}_HAVE_UINT64_MAX})
    set(PD_STACK_GROWS_UP ${${p}_STACK_GROWS_UP})
    set(PD_HAVE_STDC_HEADERS ${${p}_STDC_HEADERS})
    set(PD_HAVE_SYS_SELECT_H ${${p}_SYS_SELECT_H})
    set(PD_HAVE_FLOATINGPOINT_H ${${p}_FLOATINGPOINT_H})
    set(PD_HAVE_IEEEFP_H ${${p}_IEEEFP_H})
    set(PD_HAVE_NAN_H ${${p}_NAN_H})
    set(PD_HAVE_WINSOCK2_H ${${p}_WINSOCK2_H})
    set(PD_C_INLINE "${${p}_C_INLINE}")
    platdefs_bit(PD_HAVE_LONG_LONG "${${p}_SIZEOF_LONG_LONG}")
    set(PD_NEED_BRACES_ON_PTHREAD_ONCE_INIT ${${p}_BRACES_ONCE})
    set(PD_NEED_BRACES_ON_PTHREAD_MUTEX_INITIALIZER ${${p}_BRACES_MUTEX})
    set(PD_WIN32_IMPORTS ${${p}_WIN32})
  else()
    set(PD_WIN32 0)
    platdefs_bit(PD_HAVE_STDC_HEADERS "${PLATDEFS_HOST_STDC_HEADERS}")
    platdefs_bit(PD_HAVE_SYS_SELECT_H "${PLATDEFS_HOST_SYS_SELECT_H}")
    platdefs_bit(PD_HAVE_FLOATINGPOINT_H "${PLATDEFS_HOST_FLOATINGPOINT_H}")
    platdefs_bit(PD_HAVE_IEEEFP_H "${PLATDEFS_HOST_IEEEFP_H}")
    platdefs_bit(PD_HAVE_NAN_H "${PLATDEFS_HOST_NAN_H}")
    platdefs_bit(PD_HAVE_WINSOCK2_H "${PLATDEFS_HOST_WINSOCK2_H}")
    set(PD_C_INLINE "${PLATDEFS_HOST_C_INLINE}")
    platdefs_bit(PD_HAVE_LONG_LONG "${PLATDEFS_HOST_LONG_LONG}")
    set(PD_NEED_BRACES_ON_PTHREAD_ONCE_INIT ${PLATDEFS_HOST_BRACES_ONCE})
    set(PD_NEED_BRACES_ON_PTHREAD_MUTEX_INITIALIZER ${PLATDEFS_HOST_BRACES_MUTEX})
    platdefs_bit(PD_WIN32_IMPORTS "${WIN32}")
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${exe}_config)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/platdefs_config.h.in ${dir}/platdefs_config.h
                 @ONLY)
  target_include_directories(${exe} PRIVATE ${dir})
endfunction()
