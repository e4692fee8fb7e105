# 64-bit ARM (unsigned char), with Debian's g++-aarch64-linux-gnu and qemu-aarch64.
set(KIT_CROSS_TRIPLET aarch64-linux-gnu)
set(KIT_CROSS_PROCESSOR aarch64)
set(KIT_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
