# mirvo is a static library: its users link OpenSSL too (a Windows build
# has no TLS; its winsock comes with the target).
include(CMakeFindDependencyMacro)
if(NOT WIN32)
  find_dependency(OpenSSL 3.0)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/mirvoTargets.cmake)
