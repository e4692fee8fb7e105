# The aarch64 toolchain as a distribution's cross build has it: the cross
# compilers and the target's libraries, and nothing that runs the target's
# programs.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/toolchains/aarch64-linux-gnu.cmake)
unset(CMAKE_CROSSCOMPILING_EMULATOR)
