# Compiler settings shared by every target of the kit.

add_compile_options(-Wall -Wextra)

# Programs are linked statically where that is possible: they run thousands
# of times in a build and dynamic loading is most of their start-up cost.
# The sanitizers need the dynamic runtime, so those builds link dynamically.
set(KIT_STATIC_PROGRAMS ON)

if(KIT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  set(KIT_STATIC_PROGRAMS OFF)
endif()

if(KIT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KIT_FUZZ needs clang (for example -DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  set(KIT_STATIC_PROGRAMS OFF)
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(KIT_32BIT ON)
  # Files past 2 GiB and times past 2038 exist on every machine the kit runs
  # on; every target of a 32-bit build, the test support and GoogleTest
  # included, sees them with the same 64-bit off_t and time_t (glibc 2.34
  # and later).
  add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)
else()
  set(KIT_32BIT OFF)
endif()

# The words that start a program built here on the build machine: empty for
# a native build, qemu-user and its options for a cross build. The test
# harness puts them before the programs it starts.
if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
  # The harness starts it with execve, which needs the full path.
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 emulator)
  find_program(KIT_EMULATOR_PROGRAM ${emulator} NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(KIT_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR})
  list(REMOVE_AT KIT_EMULATOR 0)
  list(PREPEND KIT_EMULATOR ${KIT_EMULATOR_PROGRAM})
else()
  set(KIT_EMULATOR "")
endif()

# A 32-bit build on a 64-bit machine: the machine's pkg-config describes its
# own 64-bit libraries, and find modules take its answers as hints (the
# 64-bit OpenSSL for a -m32 build). It reads the target's multiarch folder
# only, as the cross toolchains make it do.
if(KIT_32BIT AND NOT CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE)
  set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig:/usr/share/pkgconfig)
endif()
