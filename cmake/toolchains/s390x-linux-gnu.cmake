# 64-bit big-endian IBM Z, with Debian's g++-s390x-linux-gnu and qemu-s390x.
set(KIT_CROSS_TRIPLET s390x-linux-gnu)
set(KIT_CROSS_PROCESSOR s390x)
set(KIT_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
