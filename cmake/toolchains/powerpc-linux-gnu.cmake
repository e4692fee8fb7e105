# 32-bit big-endian PowerPC, with Debian's powerpc-linux-gnu compilers and
# qemu-ppc. Built by the cross-powerpc preset (not part of make cross).
set(KIT_CROSS_TRIPLET powerpc-linux-gnu)
set(KIT_CROSS_PROCESSOR powerpc)
set(KIT_CROSS_QEMU qemu-ppc)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
