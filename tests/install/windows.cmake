# The install checks of a Windows build (included by CMakeLists.txt), run
# with wine; every program they start has a deadline of its own too.
find_program(KIT_WINDRES NAMES ${CMAKE_RC_COMPILER} windres)
add_test(NAME install_windows_layout
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check-install-windows.sh ${CMAKE_BINARY_DIR}
          ${CMAKE_CURRENT_SOURCE_DIR} "${CMAKE_TOOLCHAIN_FILE}" ${CMAKE_OBJDUMP} ${KIT_WINDRES}
          ${CMAKE_C_COMPILER} ${PROJECT_VERSION} ${KIT_EMULATOR})
set_tests_properties(install_windows_layout PROPERTIES TIMEOUT 900)

# The release archive, unpacked where a path has a space.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(system win64)
else()
  set(system win32)
endif()
add_test(NAME install_windows_release_zip
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check-release-zip.sh ${CMAKE_BINARY_DIR}
          ${CMAKE_CURRENT_SOURCE_DIR} "${CMAKE_TOOLCHAIN_FILE}"
          halvo-kit-${PROJECT_VERSION}-${system} ${KIT_EMULATOR})
set_tests_properties(install_windows_release_zip PROPERTIES TIMEOUT 600)

# Twin builds in two folders install the same bytes.
add_test(NAME install_windows_twin_builds_identical
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check-twin-windows.sh ${PROJECT_SOURCE_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/twin_build ${CMAKE_CURRENT_SOURCE_DIR} "${CMAKE_TOOLCHAIN_FILE}")
set_tests_properties(install_windows_twin_builds_identical PROPERTIES TIMEOUT 1200)
kit_tests_need_wine()
