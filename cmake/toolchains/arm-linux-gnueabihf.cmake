# 32-bit ARM, hard float (unsigned char, 8-byte aligned 64-bit integers),
# with Debian's g++-arm-linux-gnueabihf and qemu-arm.
set(KIT_CROSS_TRIPLET arm-linux-gnueabihf)
set(KIT_CROSS_PROCESSOR armv7l)
set(KIT_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
