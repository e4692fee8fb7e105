# Compiler settings shared by every target of the kit.

add_compile_options(-Wall -Wextra)

# What is compiled carries no path of the machine that built it: __FILE__ in
# the headers we include (OpenSSL's allocation macros) and debug information
# name files from the top of the source or build folder. The build folder
# is often inside the source folder; its map comes last, so it is the one
# taken for its files.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
# A program's run path in the build tree is relative to it too: the install
# rewrites the run path in place, and an absolute one would leave the string
# table as long as the build folder's name.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

# Programs are linked statically where that is possible: they run thousands
# of times in a build and dynamic loading is most of their start-up cost.
# The sanitizers need the dynamic runtime, so those builds link dynamically
# whatever the option says.
option(KIT_STATIC_PROGRAMS "Link the programs statically (not in sanitizer or fuzz builds)" ON)
option(KIT_STATIC_PIE "Make static programs position independent where the toolchain can" ON)
# A Windows program linked dynamically would need the compiler's C++,
# libgcc and threads DLLs beside it, wherever it is copied; every program
# and DLL of a Windows build carries its own instead.
if(WIN32 AND NOT KIT_STATIC_PROGRAMS)
  message(FATAL_ERROR "KIT_STATIC_PROGRAMS=OFF is not offered on Windows: the programs and DLLs "
                      "carry the compiler's runtime, so that they need no DLL of it beside them")
endif()
# A PE file's header holds the link time: left out, so that two builds of
# the same sources give the same bytes. (The checksum ld writes is computed
# over the file, so it is then the same too.) -static, as the cross
# toolchain's flags have it, for a native build too.
if(WIN32)
  add_link_options(-static LINKER:--no-insert-timestamp)
endif()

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

# A static position-independent program is loaded at a random address like
# any other; it relocates itself at start-up (about 1,300 relative
# relocations, nearly all of them the C library's). That is half the
# instructions `test 1 -eq 1` runs from exec to exit (18,500 of 36,400),
# but 2 to 5% of the time a spawn of it takes (10 to 20 of about 390 us),
# which the kernel's making and ending of the process dominates.
# Packed relocations take fewer instructions but cost more page faults, and
# more time. Taken where the toolchain links a program that runs (with the
# emulator in a cross build); otherwise -static. A cross build without an
# emulator cannot run what it links: there the link alone decides (the
# toolchains that cannot run such a program, armhf and s390x, lack its
# start-up file and cannot link one either).
set(KIT_STATIC_LINK_OPTIONS -static)
if(KIT_STATIC_PROGRAMS AND KIT_STATIC_PIE AND NOT WIN32)
  set(CMAKE_REQUIRED_FLAGS -fPIE)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  set(probe "#include <cstdio>\nint main() { return std::puts(\"\") == EOF; }")
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    include(CheckCXXSourceCompiles)
    check_cxx_source_compiles("${probe}" KIT_HAVE_STATIC_PIE_PROGRAMS)
  else()
    include(CheckCXXSourceRuns)
    check_cxx_source_runs("${probe}" KIT_HAVE_STATIC_PIE_PROGRAMS)
  endif()
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(KIT_HAVE_STATIC_PIE_PROGRAMS)
    set(KIT_STATIC_LINK_OPTIONS -static-pie)
    # Every object of a program must be position independent too, as code
    # for a program (shared libraries get CMake's -fPIC).
    add_compile_options($<$<NOT:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>>:-fPIE>)
  endif()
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

include(${CMAKE_CURRENT_LIST_DIR}/KitSystem.cmake)
