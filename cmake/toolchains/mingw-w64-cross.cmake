# Shared by the Windows toolchain files: Debian's MinGW-w64 compilers (the
# posix threading variant, which std::thread and GoogleTest need) and wine
# to run what they build. The including file sets KIT_CROSS_TRIPLET,
# KIT_CROSS_PROCESSOR and KIT_WINE (the loader for the target's word size).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${KIT_CROSS_PROCESSOR})

set(CMAKE_C_COMPILER ${KIT_CROSS_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KIT_CROSS_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KIT_CROSS_TRIPLET}-windres)

# Appended, so that a project built against a staged install of the kit
# adds its prefix with -DCMAKE_FIND_ROOT_PATH (and CMAKE_PREFIX_PATH).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${KIT_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/${KIT_CROSS_TRIPLET}/lib/pkgconfig)

# OpenSSL, static, built from the source of the machine's own version by
# scripts/mingw-openssl. Its finder is given the files, which it would
# not look for here; it adds the system libraries they need.
include(${CMAKE_CURRENT_LIST_DIR}/cross-cache.cmake)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE kit_host_arch
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
execute_process(COMMAND dpkg-query -W -f=\${source:Version} libssl-dev:${kit_host_arch}
                OUTPUT_VARIABLE kit_openssl_version ERROR_QUIET)
set(KIT_MINGW_OPENSSL ${kit_cross_cache}/${KIT_CROSS_TRIPLET}/openssl-${kit_openssl_version})
set(OPENSSL_USE_STATIC_LIBS ON)
if(EXISTS ${KIT_MINGW_OPENSSL}/.built)
  set(OPENSSL_INCLUDE_DIR ${KIT_MINGW_OPENSSL}/include CACHE PATH "" FORCE)
  # The finder's names for MinGW's libraries.
  set(LIB_EAY ${KIT_MINGW_OPENSSL}/lib/libcrypto.a CACHE FILEPATH "" FORCE)
  set(SSL_EAY ${KIT_MINGW_OPENSSL}/lib/libssl.a CACHE FILEPATH "" FORCE)
endif()

# Every program and DLL carries its own C++ runtime, libgcc and winpthreads,
# so that nothing but the system's DLLs is needed beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)

# wine runs the target's programs in a prefix of the build's own (created
# on first use, stopped by the suite's last test), quietly and without
# offering to install its browser and .NET stand-ins. The prefix is made
# absolute here because the words are used from any folder.
set(KIT_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
string(REGEX REPLACE "/CMakeFiles/CMakeScratch/.*|/CMakeFiles/CMakeTmp.*" "" KIT_WINEPREFIX
       "${KIT_WINEPREFIX}")
find_program(KIT_WINE_PROGRAM NAMES ${KIT_WINE} PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT KIT_WINE_PROGRAM)
  set(KIT_WINE_PROGRAM ${KIT_WINE})
endif()
# wine keeps its server's socket in a folder it makes under TMPDIR; it is
# kept beside the prefix, not left in the temporary folder of the machine.
set(KIT_WINE_TMPDIR ${KIT_WINEPREFIX}-tmp)
file(MAKE_DIRECTORY ${KIT_WINE_TMPDIR})
set(CMAKE_CROSSCOMPILING_EMULATOR
    /usr/bin/env WINEPREFIX=${KIT_WINEPREFIX} TMPDIR=${KIT_WINE_TMPDIR} WINEARCH=${KIT_WINEARCH} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
    ${KIT_WINE_PROGRAM})
