# The install checks of a Windows build (included by CMakeLists.txt), run
# with wine; every program they start has a deadline of its own too.
find_program(KIT_WINDRES NAMES ${CMAKE_RC_COMPILER} windres)
add_test(NAME install_windows_layout
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check-install-windows.sh ${CMAKE_BINARY_DIR}
          ${CMAKE_CURRENT_SOURCE_DIR} "${CMAKE_TOOLCHAIN_FILE}" ${CMAKE_OBJDUMP} ${KIT_WINDRES}
          ${CMAKE_C_COMPILER} ${PROJECT_VERSION} ${KIT_EMULATOR})
set_tests_properties(install_windows_layout PROPERTIES TIMEOUT 900)

# An MSVC host, through an import library made from the installed .def:
# Clang for the MSVC target, lld-link and llvm-dlltool (the win tier).
find_program(KIT_CLANG NAMES clang-14 clang)
find_program(KIT_LLD_LINK NAMES lld-link-14 lld-link)
find_program(KIT_DLLTOOL NAMES llvm-dlltool-14 llvm-dlltool)
if(KIT_CLANG AND KIT_LLD_LINK AND KIT_DLLTOOL)
  math(EXPR bits "${CMAKE_SIZEOF_VOID_P} * 8")
  add_test(NAME install_windows_msvc_host
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check-msvc-host.sh ${CMAKE_BINARY_DIR}
            ${CMAKE_CURRENT_SOURCE_DIR} ${KIT_CLANG} ${KIT_LLD_LINK} ${KIT_DLLTOOL} ${bits}
            ${KIT_EMULATOR})
  set_tests_properties(install_windows_msvc_host PROPERTIES TIMEOUT 600)
else()
  kit_tool_missing("install tests: no clang, lld-link or llvm-dlltool for the MSVC host")
endif()

# The release archive (named by KitPackage.cmake), unpacked where a path
# has a space.
add_test(NAME install_windows_release_zip
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check-release-zip.sh ${CMAKE_BINARY_DIR}
          ${CMAKE_CURRENT_SOURCE_DIR} "${CMAKE_TOOLCHAIN_FILE}" ${KIT_PACKAGE_FILE_NAME}
          ${KIT_EMULATOR})
set_tests_properties(install_windows_release_zip PROPERTIES TIMEOUT 600)

# Twin builds in two folders install the same bytes.
add_test(NAME install_windows_twin_builds_identical
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check-twin-windows.sh ${PROJECT_SOURCE_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/twin_build ${CMAKE_CURRENT_SOURCE_DIR} "${CMAKE_TOOLCHAIN_FILE}")
set_tests_properties(install_windows_twin_builds_identical PROPERTIES TIMEOUT 1200)

# A dynamically linked Windows build is refused at configure, with its reason.
add_test(NAME install_windows_refuses_dynamic_programs
  COMMAND ${CMAKE_COMMAND} -G Ninja -S ${PROJECT_SOURCE_DIR}
          -B ${CMAKE_CURRENT_BINARY_DIR}/dynamic_programs "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}"
          -DKIT_TESTS=OFF -DKIT_BENCH=OFF -DKIT_STATIC_PROGRAMS=OFF)
set_tests_properties(install_windows_refuses_dynamic_programs PROPERTIES TIMEOUT 300
  PASS_REGULAR_EXPRESSION "KIT_STATIC_PROGRAMS=OFF is not offered on Windows")
kit_tests_need_wine()
