# mirvo is a static library: its users link OpenSSL too (on Windows the
# static one the kit's toolchain files point at, with winsock and crypt32,
# which come with the target).
include(CMakeFindDependencyMacro)
if(WIN32)
  set(OPENSSL_USE_STATIC_LIBS ON)
endif()
find_dependency(OpenSSL 3.0)
include(${CMAKE_CURRENT_LIST_DIR}/mirvoTargets.cmake)
