# PA-RISC (32-bit big-endian, the stack grows upwards), with Debian's
# hppa-linux-gnu compilers and qemu-hppa. No preset builds the kit for it;
# the platdefs tests build their generator with it.
set(KIT_CROSS_TRIPLET hppa-linux-gnu)
set(KIT_CROSS_PROCESSOR hppa)
set(KIT_CROSS_QEMU qemu-hppa)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
