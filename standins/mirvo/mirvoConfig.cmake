# mirvo is a static library: its users link OpenSSL too (on Windows the
# static one the kit's toolchain files point at, with winsock and crypt32,
# which come with the target). A build configured without TLS links none,
# and its users need none.
include(${CMAKE_CURRENT_LIST_DIR}/mirvoTargets.cmake)
get_target_property(mirvo_links mirvo::mirvo INTERFACE_LINK_LIBRARIES)
if("OpenSSL::SSL" IN_LIST mirvo_links)
  include(CMakeFindDependencyMacro)
  if(WIN32)
    set(OPENSSL_USE_STATIC_LIBS ON)
  endif()
  find_dependency(OpenSSL 3.0)
endif()
unset(mirvo_links)
