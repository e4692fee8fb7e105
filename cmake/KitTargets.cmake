# Helpers that give every deliverable the same shape.

# kit_program(<target> OUTPUT <name> SOURCES <src>... [LIBS <lib>...] [MAN <page>]
#             [DYNAMIC] [COMPONENT <component>])
# A program installed as <name> (with KIT_PROGRAM_PREFIX) in KIT_PROGRAM_DIR,
# with its man page; it sees the kit's shared helpers (src/common/). It is
# linked statically unless DYNAMIC or the build does not link statically.
# COMPONENT defaults to programs.
function(kit_program target)
  cmake_parse_arguments(P "DYNAMIC" "OUTPUT;MAN;COMPONENT" "SOURCES;LIBS" ${ARGN})
  if(NOT P_COMPONENT)
    set(P_COMPONENT programs)
  endif()
  if(NOT P_OUTPUT)
    set(P_OUTPUT ${target})
  endif()
  add_executable(${target} ${P_SOURCES})
  target_link_libraries(${target} PRIVATE kit_common)
  set(built ${P_OUTPUT})
  if(P_OUTPUT MATCHES "^(all|clean|help|install|package|package_source|test)$")
    # Ninja gets a phony target named after each program's file, which for
    # a program called like one of CMake's own targets (test: the test
    # runner) would be a second rule for that name. Such a program is linked
    # under its target's name in its folder and copied to bin/ under its own
    # name after each link; the install renames it back.
    set(built ${target})
    set_target_properties(${target} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      ADDITIONAL_CLEAN_FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${P_OUTPUT}${CMAKE_EXECUTABLE_SUFFIX})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}>
              ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${P_OUTPUT}${CMAKE_EXECUTABLE_SUFFIX}
      VERBATIM)
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${built})
  if(P_LIBS)
    target_link_libraries(${target} PRIVATE ${P_LIBS})
  endif()
  if(KIT_STATIC_PROGRAMS AND NOT P_DYNAMIC)
    target_link_options(${target} PRIVATE ${KIT_STATIC_LINK_OPTIONS})
  endif()
  if(WIN32)
    # The page's NAME line says what the program does.
    set(description ${P_OUTPUT})
    if(P_MAN)
      file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/${P_MAN} name_line REGEX "^${P_OUTPUT} \\\\- ")
      string(REGEX REPLACE "^[^ ]+ \\\\- " "" description "${name_line}")
    endif()
    kit_windows_resources(${target} "${description}" ${P_OUTPUT}${CMAKE_EXECUTABLE_SUFFIX})
  endif()
  kit_install_args(args ${P_COMPONENT})
  install(TARGETS ${target} RUNTIME DESTINATION ${KIT_PROGRAM_DIR} ${args})
  if(NOT built STREQUAL "${KIT_PROGRAM_PREFIX}${P_OUTPUT}")
    # The build tree keeps the program's own name, which its tests use; the
    # installed one is renamed after install(TARGETS) has set its run path.
    set(dir ${KIT_PROGRAM_DIR})
    if(NOT IS_ABSOLUTE "${dir}")
      set(dir "\${CMAKE_INSTALL_PREFIX}/${dir}")
    endif()
    # The install manifest names the file by its new name too, so that what
    # a packager or an uninstall reads from it is what was installed; it
    # holds the paths without DESTDIR.
    set(suffix "${CMAKE_EXECUTABLE_SUFFIX}")
    install(CODE "set(kit_from \"${dir}/${built}${suffix}\")
                  set(kit_to \"${dir}/${KIT_PROGRAM_PREFIX}${P_OUTPUT}${suffix}\")
                  file(RENAME \"\$ENV{DESTDIR}\${kit_from}\" \"\$ENV{DESTDIR}\${kit_to}\")
                  list(REMOVE_ITEM CMAKE_INSTALL_MANIFEST_FILES \"\${kit_from}\")
                  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${kit_to}\")"
            ${args})
  endif()
  if(P_MAN)
    kit_man_page(${P_MAN} ${P_COMPONENT} DIR ${KIT_MAN_DIR} NAME ${KIT_PROGRAM_PREFIX}${P_OUTPUT})
  endif()
endfunction()

# kit_install_shared_library(<target> <component> [STATIC <static target>])
# A shared library of the kit's public interface: versioned, only what its
# version script <target>.map names is exported, installed with its public
# header, a pkg-config file (<target>.pc.in) and a relocatable CMake package
# (<target>Config.cmake), all in the folder that calls this.
function(kit_install_shared_library target component)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${KIT_ABI_VERSION}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${dir}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  # The PE linker reads the script too.
  target_link_options(${target} PRIVATE -Wl,--version-script=${dir}/${target}.map)
  if(WIN32)
    # Named as MinGW packages name their DLLs, lib<name>-<ABI>.dll (the ELF
    # soname's number) beside the import library lib<name>.dll.a; the
    # exports are also written as a .def, from which an MSVC host's import
    # library is made.
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_NAME ${target}-${KIT_ABI_VERSION}
                                                ARCHIVE_OUTPUT_NAME ${target})
    set(dll lib${target}-${KIT_ABI_VERSION}.dll)
    set(def ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
    target_link_options(${target} PRIVATE LINKER:--output-def,${def})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DDEF=${def} -DDLL=${dll}
              -P ${PROJECT_SOURCE_DIR}/cmake/windows/def-library.cmake
      VERBATIM)
    file(STRINGS ${dir}/${target}.pc.in description REGEX "^Description: ")
    string(REPLACE "Description: " "" description "${description}")
    kit_windows_resources(${target} "${description}" ${dll})
    kit_install_args(args ${component})
    install(FILES ${def} DESTINATION ${CMAKE_INSTALL_LIBDIR} ${args})
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${dir}/${target}.map)
  kit_install_library(${target} ${component} ${ARGN})
endfunction()

# kit_re2c(<in> <out>)
# Generates the automaton <out> from the re2c rule file <in> at build time;
# relative paths are taken from the calling folder's source and build trees.
# Warnings are errors, and the output carries no date or version, so it is
# the same on every machine.
function(kit_re2c in out)
  find_program(RE2C_EXECUTABLE re2c REQUIRED)
  cmake_path(ABSOLUTE_PATH in BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  cmake_path(ABSOLUTE_PATH out BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  cmake_path(GET in FILENAME name)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${RE2C_EXECUTABLE} -W -Werror --no-generation-date --no-version -o ${out} ${in}
    MAIN_DEPENDENCY ${in}
    COMMENT "Generating ${out} from ${name}"
    VERBATIM)
endfunction()

# The number of the libraries' interface: the ELF soname's, the Windows
# DLL's name's.
set(KIT_ABI_VERSION 0)

# kit_windows_resources(<target> <description> <file name>)
# Windows: the target's version resource (file and product version of the
# project, DESCRIPTION, the copyright and license) and, for a program, its
# application manifest (cmake/windows/program.manifest), compiled with the
# RC language into the target. Nothing in it depends on the time or folder
# of the build.
function(kit_windows_resources target description file_name)
  set(windows ${PROJECT_SOURCE_DIR}/cmake/windows)
  set(KIT_RC_DESCRIPTION "${description}")
  set(KIT_RC_FILE ${file_name})
  cmake_path(GET file_name STEM KIT_RC_NAME)
  string(REPLACE "." "," KIT_RC_VERSION "${PROJECT_VERSION}.0")
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE KIT_RC_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(KIT_RC_TYPE 1)
    # RT_MANIFEST (24), id 1: the manifest of a program.
    set(KIT_RC_MANIFEST "1 24 \"${windows}/program.manifest\"")
  else()
    set(KIT_RC_TYPE 2)
    set(KIT_RC_MANIFEST "")
  endif()
  configure_file(${windows}/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
               ${windows}/program.manifest)
endfunction()
