# mirvo is a static library: its users link OpenSSL too.
include(CMakeFindDependencyMacro)
find_dependency(OpenSSL 3.0)
include(${CMAKE_CURRENT_LIST_DIR}/mirvoTargets.cmake)
