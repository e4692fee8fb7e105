# What platdefs writes is settled here: the target, the interpreter's build
# options and the target's facts. Every fact comes from the target's C
# compiler by compiling (never running) probes: for the build host that is
# this build's C compiler with its C flags, so the header describes what the
# interpreter's C sources will be compiled for. The values go into
# platdefs_config.h, which main.cc writes out.

# The facts, one entry each: NAME|kind|probe|answer for 32-bit Win32.
# platdefs_config.h defines PLATDEFS_<NAME> to each answer. Kinds:
#   size        bytes of the type <probe>, which the target must have
#   size_or_0   the same, 0 where the target lacks the type (long long in
#               strict C89, intptr_t)
#   limit       1 where <stdint.h> defines the macro <probe>; the header
#               promises that type, so a target without it stops the configure
#   limit_or_0  1 or 0 as <stdint.h> defines the macro or not
#   headers     1 when all the headers of <probe> (blank-separated) exist
#   keyword     the first word of <probe> the compiler takes for inline
#               functions, empty for none
#   braces      1 when the initialiser <probe> ("type macro") compiles only
#               inside braces, as some thread libraries need
#   predefined  1 when the compiler predefines one of the macros of <probe>
# A global property: the functions below are called from other folders too.
set_property(GLOBAL PROPERTY PLATDEFS_FACTS
  "SIZEOF_CHAR|size|char|1"
  "SIZEOF_UNSIGNED_CHAR|size|unsigned char|1"
  "SIZEOF_SHORT|size|short|2"
  "SIZEOF_UNSIGNED_SHORT|size|unsigned short|2"
  "SIZEOF_INT|size|int|4"
  "SIZEOF_UNSIGNED_INT|size|unsigned int|4"
  "SIZEOF_LONG|size|long|4"
  "SIZEOF_UNSIGNED_LONG|size|unsigned long|4"
  "SIZEOF_SIZE_T|size|size_t|4"
  "SIZEOF_LONG_LONG|size_or_0|long long|8"
  "SIZEOF_UNSIGNED_LONG_LONG|size_or_0|unsigned long long|8"
  "SIZEOF_INTMAX|size|intmax_t|8"
  "SIZEOF_PTRDIFF|size|ptrdiff_t|4"
  "SIZEOF_INTPTR|size_or_0|intptr_t|4"
  "SIZEOF_UINTPTR|size_or_0|uintptr_t|4"
  "HAVE_INT8|limit|INT8_MAX|1"
  "HAVE_UINT8|limit|UINT8_MAX|1"
  "HAVE_INT16|limit|INT16_MAX|1"
  "HAVE_UINT16|limit|UINT16_MAX|1"
  "HAVE_INT32|limit|INT32_MAX|1"
  "HAVE_UINT32|limit|UINT32_MAX|1"
  "HAVE_INT64|limit_or_0|INT64_MAX|1"
  "HAVE_UINT64|limit_or_0|UINT64_MAX|1"
  "HAVE_STDC_HEADERS|headers|stdlib.h stdarg.h string.h float.h|1"
  "HAVE_SYS_SELECT_H|headers|sys/select.h|0"
  "HAVE_FLOATINGPOINT_H|headers|floatingpoint.h|0"
  "HAVE_IEEEFP_H|headers|ieeefp.h|0"
  "HAVE_NAN_H|headers|nan.h|0"
  "HAVE_WINSOCK2_H|headers|winsock2.h|1"
  "HAVE_PTHREAD_H|headers|pthread.h|0"
  "C_INLINE|keyword|inline __inline__ __inline|inline"
  "NEED_BRACES_ON_PTHREAD_ONCE_INIT|braces|pthread_once_t PTHREAD_ONCE_INIT|0"
  "NEED_BRACES_ON_PTHREAD_MUTEX_INITIALIZER|braces|pthread_mutex_t PTHREAD_MUTEX_INITIALIZER|0"
  # Machine stacks grow downwards on the architectures in use except PA-RISC.
  "STACK_GROWS_UP|predefined|__hppa__ __hppa|0"
  # Win32 platforms get the header's import macros.
  "WIN32_IMPORTS|predefined|_WIN32|1")

# Every size is tried against each of these; exactly one may fit.
set_property(GLOBAL PROPERTY PLATDEFS_CANDIDATE_SIZES 1 2 4 8 16)

# platdefs_fact_list(): sets PLATDEFS_FACTS and PLATDEFS_CANDIDATE_SIZES.
macro(platdefs_fact_list)
  get_property(PLATDEFS_FACTS GLOBAL PROPERTY PLATDEFS_FACTS)
  get_property(PLATDEFS_CANDIDATE_SIZES GLOBAL PROPERTY PLATDEFS_CANDIDATE_SIZES)
endmacro()

set(PLATDEFS_PROBE_TIMEOUT 30 CACHE STRING
    "Seconds one compile of a platdefs probe may take before the configure stops")
if(NOT PLATDEFS_PROBE_TIMEOUT MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "PLATDEFS_PROBE_TIMEOUT is a whole number of seconds, not "
                      "'${PLATDEFS_PROBE_TIMEOUT}'")
endif()

# platdefs_fact_fields(<entry>): sets name, kind, probe and win32 from one
# entry of PLATDEFS_FACTS.
macro(platdefs_fact_fields entry)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 kind)
  list(GET fields 2 probe)
  list(GET fields 3 win32)
endmacro()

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

# platdefs_host_flags(<out>): the flags this build's C compiler compiles the
# interpreter's C sources with, as far as they decide the target: the C
# flags (-m32), and the toolchain's sysroot and target. The kit's own C
# standard stays out: with it a -std=c89 build would be told that inline is
# a keyword.
function(platdefs_host_flags out)
  set(flags "${CMAKE_C_FLAGS}")
  if(CMAKE_SYSROOT AND CMAKE_C_COMPILE_OPTIONS_SYSROOT)
    string(APPEND flags " ${CMAKE_C_COMPILE_OPTIONS_SYSROOT}${CMAKE_SYSROOT}")
  endif()
  if(CMAKE_C_COMPILER_TARGET AND CMAKE_C_COMPILE_OPTIONS_TARGET)
    string(APPEND flags " ${CMAKE_C_COMPILE_OPTIONS_TARGET}${CMAKE_C_COMPILER_TARGET}")
  endif()
  string(STRIP "${flags}" flags)
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

# platdefs_write_probes(<dir>): writes <dir>/<id>.c for every probe of the
# facts and sets ids to their list. Besides the facts' probes: "works", which
# any C compiler passes, and two that every C compiler rejects, so that one
# that accepts anything is found out.
function(platdefs_write_probes dir)
  platdefs_fact_list()
  set(ids works must_fail_error must_fail_header)
  file(WRITE ${dir}/works.c "int probe;\n")
  file(WRITE ${dir}/must_fail_error.c "#error this probe must not compile\nint probe;\n")
  file(WRITE ${dir}/must_fail_header.c "#include <platdefs_no_such_header.h>\nint probe;\n")
  set(stdint "#include <stddef.h>\n#include <stdint.h>\n")
  foreach(entry IN LISTS PLATDEFS_FACTS)
    platdefs_fact_fields("${entry}")
    if(kind MATCHES "^size")
      foreach(size IN LISTS PLATDEFS_CANDIDATE_SIZES)
        list(APPEND ids ${name}_${size})
        file(WRITE ${dir}/${name}_${size}.c
             "${stdint}typedef char probe[(sizeof(${probe}) == ${size}) ? 1 : -1];\n")
      endforeach()
      list(APPEND ids ${name}_exists)
      file(WRITE ${dir}/${name}_exists.c "${stdint}typedef ${probe} probe;\n")
    elseif(kind MATCHES "^limit")
      list(APPEND ids ${name})
      file(WRITE ${dir}/${name}.c "${stdint}#ifndef ${probe}\n#error missing\n#endif\nint probe;\n")
    elseif(kind STREQUAL "headers")
      string(REGEX REPLACE "([^ ]+) ?" "#include <\\1>\n" includes "${probe}")
      list(APPEND ids ${name})
      file(WRITE ${dir}/${name}.c "${includes}int probe;\n")
    elseif(kind STREQUAL "keyword")
      string(REPLACE " " ";" words "${probe}")
      foreach(word IN LISTS words)
        list(APPEND ids ${name}_${word})
        file(WRITE ${dir}/${name}_${word}.c
             "static ${word} int one(void) { return 1; }\nint probe(void) { return one(); }\n")
      endforeach()
    elseif(kind STREQUAL "braces")
      string(REPLACE " " ";" words "${probe}")
      list(GET words 0 type)
      list(GET words 1 init)
      list(APPEND ids ${name}_plain ${name}_braced)
      file(WRITE ${dir}/${name}_plain.c "#include <pthread.h>\n${type} probe = ${init};\n")
      file(WRITE ${dir}/${name}_braced.c "#include <pthread.h>\n${type} probe = { ${init} };\n")
    elseif(kind STREQUAL "predefined")
      string(REGEX REPLACE "([^ ]+)" "!defined(\\1)" none "${probe}")
      string(REPLACE " " " && " none "${none}")
      list(APPEND ids ${name})
      file(WRITE ${dir}/${name}.c "#if ${none}\n#error none defined\n#endif\nint probe;\n")
    else()
      message(FATAL_ERROR "platdefs: fact ${name} has the unknown kind '${kind}'")
    endif()
  endforeach()
  set(ids "${ids}" PARENT_SCOPE)
endfunction()

# platdefs_compile_probes(<dir> <compiler> <flags> <id>...): compiles the
# probes <dir>/<id>.c with the compiler, a few at once, each bounded by
# PLATDEFS_PROBE_TIMEOUT, and sets passed_<id> to 1 or 0 for each. A probe
# that did not finish in time stops the configure, naming it and the
# compiler. What the compiler said is kept in <dir>/<id>.log.
function(platdefs_compile_probes dir compiler flags)
  separate_arguments(flag_list UNIX_COMMAND "${flags}")
  file(WRITE ${dir}/command.txt "${compiler};${flag_list}")
  # Each worker compiles its share one after another; the workers run at
  # once as the commands of one pipeline (they read and write no pipe).
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  set(jobs 8)
  if(cores LESS jobs)
    set(jobs ${cores})
  endif()
  list(LENGTH ARGN count)
  if(count LESS jobs)
    set(jobs ${count})
  endif()
  set(index 0)
  foreach(id IN LISTS ARGN)
    math(EXPR worker "${index} % ${jobs}")
    string(APPEND share_${worker} ",${id}")
    file(REMOVE ${dir}/${id}.status)
    math(EXPR index "${index} + 1")
  endforeach()
  set(pipeline "")
  math(EXPR last "${jobs} - 1")
  foreach(worker RANGE ${last})
    string(SUBSTRING "${share_${worker}}" 1 -1 share)
    list(APPEND pipeline COMMAND ${CMAKE_COMMAND} -DDIR=${dir} -DIDS=${share}
         -DTIMEOUT=${PLATDEFS_PROBE_TIMEOUT} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/platdefs_probe.cmake)
  endforeach()
  # A worker stops at its first probe out of time, so this bound is only
  # met by a compiler that takes nearly the whole time for every probe.
  math(EXPR share_length "(${count} + ${jobs} - 1) / ${jobs}")
  math(EXPR bound "${share_length} * ${PLATDEFS_PROBE_TIMEOUT} + 10")
  execute_process(${pipeline} TIMEOUT ${bound} RESULT_VARIABLE status OUTPUT_QUIET
                  ERROR_VARIABLE said)
  list(JOIN flag_list " " flag_text)
  foreach(id IN LISTS ARGN)
    set(result "")
    if(EXISTS ${dir}/${id}.status)
      file(READ ${dir}/${id}.status result)
    endif()
    if(result STREQUAL "0")
      set(passed_${id} 1 PARENT_SCOPE)
    elseif(result MATCHES "^failed")
      set(passed_${id} 0 PARENT_SCOPE)
    elseif(result STREQUAL "timeout" OR status MATCHES "timeout")
      # Out of time, or not reached when the pipeline ran out of time.
      message(FATAL_ERROR "platdefs: the C compiler ${compiler} did not compile the probe "
                          "${dir}/${id}.c within ${PLATDEFS_PROBE_TIMEOUT} seconds "
                          "(PLATDEFS_PROBE_TIMEOUT); the command:\n"
                          "${compiler} ${flag_text} -c ${dir}/${id}.c")
    else()
      message(FATAL_ERROR "platdefs: the probe ${id} left no result:\n${said}")
    endif()
  endforeach()
endfunction()

# platdefs_fail(<compiler> <flags> <dir> <id> <why>): stops the configure
# with what the compiler said to the probe <id>.
function(platdefs_fail compiler flags dir id why)
  set(said "")
  if(EXISTS ${dir}/${id}.log)
    file(READ ${dir}/${id}.log said)
  endif()
  string(STRIP "${compiler} ${flags}" named)
  message(FATAL_ERROR "platdefs: the C compiler ${named} ${why}; the probe ${dir}/${id}.c, "
                      "and what the compiler said:\n${said}")
endfunction()

# platdefs_check_sizes(<compiler> <flags>): stops the configure when the sizes
# found (answer_<NAME>) are impossible for a C compiler: a compiler that
# answers them is not describing a target.
function(platdefs_check_sizes compiler flags)
  set(char ${answer_SIZEOF_CHAR})
  set(short ${answer_SIZEOF_SHORT})
  set(int ${answer_SIZEOF_INT})
  set(long ${answer_SIZEOF_LONG})
  set(long_long ${answer_SIZEOF_LONG_LONG})
  set(wrong "")
  if(NOT char EQUAL 1)
    string(APPEND wrong " char is ${char} bytes, never other than 1;")
  endif()
  foreach(type SHORT INT LONG LONG_LONG)
    if(NOT answer_SIZEOF_${type} EQUAL answer_SIZEOF_UNSIGNED_${type})
      string(TOLOWER ${type} lower)
      string(APPEND wrong " ${lower} and its unsigned type differ in size;")
    endif()
  endforeach()
  if(short LESS 2 OR int LESS short OR int LESS 2 OR long LESS int OR long LESS 4)
    string(APPEND wrong " short, int and long are ${short}, ${int} and ${long} bytes, where C "
                        "needs at least 2, 2 and 4 in that order;")
  endif()
  if(NOT long_long EQUAL 0 AND (long_long LESS long OR long_long LESS 8))
    string(APPEND wrong " long long is ${long_long} bytes, less than long or than 8;")
  endif()
  if(answer_SIZEOF_INTMAX LESS long OR answer_SIZEOF_INTMAX LESS long_long)
    string(APPEND wrong " intmax_t (${answer_SIZEOF_INTMAX} bytes) is narrower than long or "
                        "long long;")
  endif()
  foreach(type SIZE_T PTRDIFF)
    if(answer_SIZEOF_${type} LESS 2)
      string(TOLOWER ${type} lower)
      string(APPEND wrong " ${lower} is ${answer_SIZEOF_${type}} byte;")
    endif()
  endforeach()
  if(wrong)
    string(STRIP "${compiler} ${flags}" named)
    message(FATAL_ERROR "platdefs: the C compiler ${named} gives impossible sizes:${wrong} "
                        "its answers cannot be those of a target")
  endif()
endfunction()

# platdefs_probe_target(<prefix> <compiler> <flags>): sets <prefix>_<NAME>
# in the cache for every fact of PLATDEFS_FACTS, as the compiler with its
# flags answers. Answers are kept for one compiler and its flags.
function(platdefs_probe_target prefix compiler flags)
  platdefs_fact_list()
  # The key names the fact list too: a build folder configured by an older
  # list keeps answers under other names, which must not count as probed.
  string(MD5 facts "${PLATDEFS_FACTS}")
  string(MAKE_C_IDENTIFIER "${compiler} ${flags} ${facts}" key)
  if(DEFINED ${prefix}_PROBED AND "${${prefix}_PROBED}" STREQUAL "${key}")
    return()
  endif()
  string(STRIP "${compiler} ${flags}" named)
  message(STATUS "platdefs: probing the target of ${named}")
  # A folder per compiler and flags, named by a hash: flags can be longer
  # than a file name may be.
  string(MD5 hash "${compiler} ${flags}")
  set(dir ${CMAKE_BINARY_DIR}/platdefs_target_probes/${hash})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  platdefs_write_probes(${dir})
  # A compiler that cannot compile the empty program describes nothing; one
  # that hangs is found out by one probe, not by all of them.
  list(POP_FRONT ids first)
  platdefs_compile_probes(${dir} "${compiler}" "${flags}" ${first})
  if(NOT passed_works)
    platdefs_fail("${compiler}" "${flags}" ${dir} works "does not compile C")
  endif()
  platdefs_compile_probes(${dir} "${compiler}" "${flags}" ${ids})
  foreach(id must_fail_error must_fail_header)
    if(passed_${id})
      platdefs_fail("${compiler}" "${flags}" ${dir} ${id} "compiled a probe that must fail (an \
#error, a missing header): it accepts anything, and its answers cannot be trusted")
    endif()
  endforeach()

  foreach(entry IN LISTS PLATDEFS_FACTS)
    platdefs_fact_fields("${entry}")
    set(answer 0)
    if(kind MATCHES "^size")
      set(fits "")
      foreach(size IN LISTS PLATDEFS_CANDIDATE_SIZES)
        if(passed_${name}_${size})
          list(APPEND fits ${size})
        endif()
      endforeach()
      list(LENGTH fits fitting)
      if(fitting GREATER 1)
        list(JOIN fits ", " fits)
        platdefs_fail("${compiler}" "${flags}" ${dir} ${name}_${size}
                      "gives impossible sizes: ${probe} is ${fits} bytes at once")
      elseif(fitting EQUAL 1)
        set(answer ${fits})
      elseif(passed_${name}_exists)
        platdefs_fail("${compiler}" "${flags}" ${dir} ${name}_16
                      "has ${probe} but gives it none of the sizes ${PLATDEFS_CANDIDATE_SIZES}")
      elseif(kind STREQUAL "size")
        platdefs_fail("${compiler}" "${flags}" ${dir} ${name}_exists "has no ${probe}")
      endif()
    elseif(kind MATCHES "^limit")
      set(answer ${passed_${name}})
      if(kind STREQUAL "limit" AND NOT answer)
        platdefs_fail("${compiler}" "${flags}" ${dir} ${name}
                      "lacks ${probe}: its target has no exact-width integer type of 8, 16 or "
                      "32 bits, which the header promises")
      endif()
    elseif(kind STREQUAL "headers" OR kind STREQUAL "predefined")
      set(answer ${passed_${name}})
    elseif(kind STREQUAL "keyword")
      set(answer "")
      string(REPLACE " " ";" words "${probe}")
      foreach(word IN LISTS words)
        if(passed_${name}_${word})
          set(answer ${word})
          break()
        endif()
      endforeach()
    elseif(kind STREQUAL "braces")
      if(NOT passed_${name}_plain AND passed_${name}_braced)
        set(answer 1)
      endif()
    endif()
    set(answer_${name} "${answer}")
  endforeach()
  platdefs_check_sizes("${compiler}" "${flags}")

  foreach(entry IN LISTS PLATDEFS_FACTS)
    platdefs_fact_fields("${entry}")
    set(${prefix}_${name} "${answer_${name}}" CACHE INTERNAL "")
  endforeach()
  set(${prefix}_PROBED "${key}" CACHE INTERNAL "Compiler and flags the facts belong to")
endfunction()

# platdefs_target_compiler(<out compiler> <out flags> <target> [<compiler> <flags>]):
# the C compiler and flags whose answers are the facts of <target>: this
# build's for host, the given ones for compiler; none for win32, whose facts
# are fixed.
function(platdefs_target_compiler out_cc out_flags target)
  if(target STREQUAL "host")
    platdefs_host_flags(flags)
    set(${out_cc} "${CMAKE_C_COMPILER}" PARENT_SCOPE)
    set(${out_flags} "${flags}" PARENT_SCOPE)
  elseif(target STREQUAL "compiler")
    set(${out_cc} "${ARGV3}" PARENT_SCOPE)
    set(${out_flags} "${ARGV4}" PARENT_SCOPE)
  else()
    set(${out_cc} "" PARENT_SCOPE)
    set(${out_flags} "" PARENT_SCOPE)
  endif()
endfunction()

# The cache prefix of the facts of one target compiler and its flags.
function(platdefs_probe_prefix out compiler flags)
  string(MAKE_C_IDENTIFIER "${compiler} ${flags}" id)
  set(${out} PLATDEFS_PROBE_${id} PARENT_SCOPE)
endfunction()

# platdefs_facts(<target> <compiler> <flags>): sets fact_<NAME> for every
# fact of the target: the fixed Win32 answers, or what the compiler answers.
macro(platdefs_facts target compiler flags)
  platdefs_fact_list()
  if(NOT "${target}" STREQUAL "win32")
    platdefs_probe_prefix(facts_prefix "${compiler}" "${flags}")
    platdefs_probe_target(${facts_prefix} "${compiler}" "${flags}")
  endif()
  foreach(entry IN LISTS PLATDEFS_FACTS)
    platdefs_fact_fields("${entry}")
    if("${target}" STREQUAL "win32")
      set(fact_${name} "${win32}")
    else()
      set(fact_${name} "${${facts_prefix}_${name}}")
    endif()
  endforeach()
endmacro()

# platdefs_pthread_default(<out> <target> <compiler> <flags>): ON when the
# target's threads default to POSIX threads, OFF when to one-thread
# threading. Win32 keeps the interpreter's Win32 setting; any other target
# gets POSIX threads where it has them.
function(platdefs_pthread_default out target compiler flags)
  platdefs_facts("${target}" "${compiler}" "${flags}")
  if(target STREQUAL "win32" OR NOT fact_HAVE_PTHREAD_H)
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
# executable's include path. TARGET host describes what this build's C
# compiler compiles for, TARGET compiler the target of the C compiler
# COMPILER (with FLAGS), TARGET win32 32-bit Win32.
function(platdefs_configure exe)
  cmake_parse_arguments(C ""
    "TARGET;COMPILER;FLAGS;DISCOURAGED;DEPRECATED;ELISP;PTHREAD_THREADS;NULL_THREADS" "" ${ARGN})
  if(NOT C_TARGET MATCHES "^(host|win32|compiler)$")
    message(FATAL_ERROR "platdefs: target must be host, win32 or compiler, not '${C_TARGET}'")
  endif()
  if(C_TARGET STREQUAL "compiler" AND NOT C_COMPILER)
    message(FATAL_ERROR "platdefs: a compiler target needs COMPILER")
  endif()
  if(C_PTHREAD_THREADS AND C_NULL_THREADS)
    message(FATAL_ERROR "platdefs: POSIX threads and one-thread threading exclude each other")
  endif()
  platdefs_target_compiler(cc flags ${C_TARGET} "${C_COMPILER}" "${C_FLAGS}")
  platdefs_facts(${C_TARGET} "${cc}" "${flags}")
  set(text "// Written at configure time: the interpreter's build options and the\n")
  string(APPEND text "// facts of the target (PLATDEFS_FACTS in platdefs_config.cmake).\n")
  string(APPEND text "#pragma once\n\n")
  foreach(option DISCOURAGED DEPRECATED ELISP)
    platdefs_bit(bit "${C_${option}}")
    string(APPEND text "#define PLATDEFS_ENABLE_${option} ${bit}\n")
  endforeach()
  foreach(option PTHREAD_THREADS NULL_THREADS)
    platdefs_bit(bit "${C_${option}}")
    string(APPEND text "#define PLATDEFS_USE_${option} ${bit}\n")
  endforeach()
  string(APPEND text "\n")
  foreach(entry IN LISTS PLATDEFS_FACTS)
    platdefs_fact_fields("${entry}")
    if(kind STREQUAL "keyword")
      string(APPEND text "#define PLATDEFS_${name} \"${fact_${name}}\"\n")
    else()
      string(APPEND text "#define PLATDEFS_${name} ${fact_${name}}\n")
    endif()
  endforeach()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${exe}_config)
  file(CONFIGURE OUTPUT ${dir}/platdefs_config.h CONTENT "${text}" @ONLY)
  target_include_directories(${exe} PRIVATE ${dir})
endfunction()
