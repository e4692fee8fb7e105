# The release archive of a Windows build: cmake --build <build> --target
# package writes halvo-kit-<version>-win32.zip or -win64.zip, with the
# programs beside the DLL in bin/ (a Windows user runs them from the
# unpacked folder), the header, import library, static archive, .def and
# packages in include/ and lib/, and the LICENSE and README at the top. The
# pages and the stand-ins stay out.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md DESTINATION .
        COMPONENT release EXCLUDE_FROM_ALL)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(kit_package_system win64)
else()
  set(kit_package_system win32)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME halvo-kit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The archive's name, kept apart: CPack leaves its own variable naming the
# source archive.
set(KIT_PACKAGE_FILE_NAME halvo-kit-${PROJECT_VERSION}-${kit_package_system})
set(CPACK_PACKAGE_FILE_NAME ${KIT_PACKAGE_FILE_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# One archive of these components (in the build folder, or cpack -B).
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};halvo-kit;programs;/"
    "${CMAKE_BINARY_DIR};halvo-kit;argbridge;/"
    "${CMAKE_BINARY_DIR};halvo-kit;release;/")
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
