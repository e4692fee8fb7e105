# Shared by the per-architecture toolchain files: a Debian cross compiler
# (<triplet>-gcc, <triplet>-g++) and qemu-user to run what it builds. The
# including file sets KIT_CROSS_TRIPLET, KIT_CROSS_PROCESSOR and KIT_CROSS_QEMU.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${KIT_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${KIT_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${KIT_CROSS_TRIPLET}-g++)

# Libraries of the target come from three places: the cross toolchain's own
# root, Debian multiarch packages (/usr/include/<triplet>, /usr/lib/<triplet>,
# found through "/" and CMAKE_LIBRARY_ARCHITECTURE) and, for packages that
# multiarch cannot install next to the build machine's (a version skew in the
# archive), a folder of unpacked .deb files made by scripts/cross-sysroot.
set(KIT_CROSS_SYSROOT "$ENV{HOME}/.cache/kit-cross/${KIT_CROSS_TRIPLET}"
    CACHE PATH "Unpacked target packages (scripts/cross-sysroot)")
set(CMAKE_FIND_ROOT_PATH /usr/${KIT_CROSS_TRIPLET} ${KIT_CROSS_SYSROOT} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(EXISTS ${KIT_CROSS_SYSROOT}/usr/include/${KIT_CROSS_TRIPLET})
  # The compiler looks in /usr/include/<triplet> by itself, not in the folder.
  set(CMAKE_C_FLAGS_INIT "-isystem ${KIT_CROSS_SYSROOT}/usr/include/${KIT_CROSS_TRIPLET} -isystem ${KIT_CROSS_SYSROOT}/usr/include")
  set(CMAKE_CXX_FLAGS_INIT "${CMAKE_C_FLAGS_INIT}")
endif()

# -L gives the emulated loader the cross C library. Shared libraries from the
# unpacked folder are found through the target's library path, which the
# emulator sets for the program (-E) and which reaches no host program.
set(CMAKE_CROSSCOMPILING_EMULATOR ${KIT_CROSS_QEMU} -L /usr/${KIT_CROSS_TRIPLET})
if(EXISTS ${KIT_CROSS_SYSROOT}/usr/lib/${KIT_CROSS_TRIPLET})
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR
       -E LD_LIBRARY_PATH=${KIT_CROSS_SYSROOT}/usr/lib/${KIT_CROSS_TRIPLET})
endif()
