# Shared by the per-architecture toolchain files: a Debian cross compiler
# (<triplet>-gcc, <triplet>-g++) and qemu-user to run what it builds. The
# including file sets KIT_CROSS_TRIPLET, KIT_CROSS_PROCESSOR and KIT_CROSS_QEMU.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${KIT_CROSS_PROCESSOR})

# scripts/cross-toolchain unpacks the compilers and the target's OpenSSL
# here; installed compilers (<triplet>-gcc on the PATH) serve when it has not.
include(${CMAKE_CURRENT_LIST_DIR}/cross-cache.cmake)
set(kit_cross_tools ${kit_cross_cache}/${KIT_CROSS_TRIPLET}/toolchain/usr/bin)
if(EXISTS ${kit_cross_tools}/${KIT_CROSS_TRIPLET}-g++)
  set(CMAKE_C_COMPILER ${kit_cross_tools}/${KIT_CROSS_TRIPLET}-gcc)
  set(CMAKE_CXX_COMPILER ${kit_cross_tools}/${KIT_CROSS_TRIPLET}-g++)
else()
  set(CMAKE_C_COMPILER ${KIT_CROSS_TRIPLET}-gcc)
  set(CMAKE_CXX_COMPILER ${KIT_CROSS_TRIPLET}-g++)
endif()

# Libraries of the target come from three places: the cross toolchain's own
# root, Debian multiarch packages (/usr/include/<triplet>, /usr/lib/<triplet>,
# found through "/" and CMAKE_LIBRARY_ARCHITECTURE) and, for packages that
# multiarch cannot install next to the build machine's (a version skew in the
# archive), the folder of unpacked packages that scripts/cross-toolchain makes.
set(KIT_CROSS_SYSROOT ${kit_cross_cache}/${KIT_CROSS_TRIPLET}/sysroot)
set(CMAKE_FIND_ROOT_PATH /usr/${KIT_CROSS_TRIPLET} ${KIT_CROSS_SYSROOT} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config's own search would describe the build machine's libraries, and
# its answers, taken as hints, lead the search to them (an x86-64 OpenSSL for
# a target that has none): it reads the target's multiarch folder only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${KIT_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
if(EXISTS ${KIT_CROSS_SYSROOT}/usr/include/${KIT_CROSS_TRIPLET})
  # The compiler looks in /usr/include/<triplet> by itself, not in the folder.
  set(CMAKE_C_FLAGS_INIT "-isystem ${KIT_CROSS_SYSROOT}/usr/include/${KIT_CROSS_TRIPLET} -isystem ${KIT_CROSS_SYSROOT}/usr/include")
  set(CMAKE_CXX_FLAGS_INIT "${CMAKE_C_FLAGS_INIT}")
endif()

# -L gives the emulated loader the cross C library: the root that
# scripts/cross-toolchain makes of it (which keeps any multiarch C library of
# the build machine out), or else the cross folder itself. Libraries from the
# unpacked folder are found through the run path that CMake records in the
# programs of the build tree for libraries outside the system's folders.
set(kit_qemu_root ${kit_cross_cache}/${KIT_CROSS_TRIPLET}/qemu-root)
if(NOT EXISTS ${kit_qemu_root}/etc/ld.so.cache)
  set(kit_qemu_root /usr/${KIT_CROSS_TRIPLET})
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${KIT_CROSS_QEMU} -L ${kit_qemu_root})
