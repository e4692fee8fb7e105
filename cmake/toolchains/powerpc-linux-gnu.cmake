# 32-bit big-endian PowerPC, with Debian's powerpc-linux-gnu compilers and
# qemu-ppc: the platdefs tests cross-build the generator with it. The whole
# kit needs the target's OpenSSL, which the archive does not have for it.
set(KIT_CROSS_TRIPLET powerpc-linux-gnu)
set(KIT_CROSS_PROCESSOR powerpc)
set(KIT_CROSS_QEMU qemu-ppc)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
