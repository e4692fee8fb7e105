# The install tree. By default it shadows nothing of the system's: the
# programs (one of them is called test) go to a folder of their own with
# their man pages, and the stand-in layers, which carry the names of the real
# interpreter and transfer library, and their example host stay out unless
# asked for. Every component carries the LICENSE under share/doc.

option(KIT_INSTALL_PROGRAMS_ON_PATH
  "Install the programs in bin/ and their man pages in share/man (default: libexec/halvo-kit)" OFF)
set(KIT_PROGRAM_PREFIX "" CACHE STRING
  "Prefix of the installed programs' names and of their man pages, for example halvo-")
option(KIT_INSTALL_STAND_INS
  "Install the stand-in layers halvo and mirvo and the example optdemo with everything else \
(otherwise only with cmake --install <build> --component stand-ins)" OFF)

if(NOT KIT_PROGRAM_PREFIX MATCHES "^[A-Za-z0-9._+-]*$")
  message(FATAL_ERROR "KIT_PROGRAM_PREFIX is put before file names: letters, digits and ._+- "
                      "only, not '${KIT_PROGRAM_PREFIX}'")
endif()
if(KIT_INSTALL_PROGRAMS_ON_PATH)
  set(KIT_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
  set(KIT_MAN_DIR ${CMAKE_INSTALL_MANDIR})
else()
  set(KIT_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/halvo-kit)
  set(KIT_MAN_DIR ${CMAKE_INSTALL_DATAROOTDIR}/halvo-kit/man)
endif()
# The libraries' pages describe their headers, which shadow nothing.
set(KIT_LIBRARY_MAN_DIR ${CMAKE_INSTALL_MANDIR})

# kit_install_args(<out> <component>): the COMPONENT arguments of an install
# rule; the stand-ins' rules are left out of a plain install unless asked for.
function(kit_install_args out component)
  set(args COMPONENT ${component})
  if(component STREQUAL "stand-ins" AND NOT KIT_INSTALL_STAND_INS)
    list(APPEND args EXCLUDE_FROM_ALL)
  endif()
  set(${out} ${args} PARENT_SCOPE)
endfunction()

# kit_install_license(<name> <component>): LICENSE in share/doc/<name>.
function(kit_install_license name component)
  kit_install_args(args ${component})
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${name}
          ${args})
endfunction()

# kit_man_page(<page> <component> [DIR <man-dir>] [NAME <installed name>] [LINKS <name>...])
# Installs the man page <page> (<name>.<section>, relative to the calling
# folder) with the project version filled into its .TH line (@PROJECT_VERSION@).
# NAME renames the page, its title and the command it shows, for a program
# installed under another name. Every name of LINKS gets a page that sources this one.
function(kit_man_page page component)
  cmake_parse_arguments(M "" "DIR;NAME" "LINKS" ${ARGN})
  if(NOT M_DIR)
    set(M_DIR ${KIT_LIBRARY_MAN_DIR})
  endif()
  cmake_path(GET page FILENAME file)
  cmake_path(GET page STEM name)
  cmake_path(GET page EXTENSION LAST_ONLY section)
  string(SUBSTRING "${section}" 1 -1 section)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/man)
  configure_file(${page} ${out}/${file} @ONLY)
  if(M_NAME AND NOT M_NAME STREQUAL name)
    file(READ ${out}/${file} text)
    string(TOUPPER "${name}" title)
    string(TOUPPER "${M_NAME}" new_title)
    string(REGEX REPLACE "^\\.TH ${title} " ".TH ${new_title} " text "${text}")
    # Wherever the page shows the command, it shows the installed name: the
    # NAME line and example lines start with it, the synopsis and the text
    # set it in bold on a line of its own, a pipeline ends with it. Its
    # hyphens are minus signs, so that a command copied from the page runs.
    string(REPLACE "-" "\\-" command "${M_NAME}")
    string(REPLACE "\n${name} " "\n${command} " text "${text}")
    string(REPLACE "\n.B ${name}\n" "\n.B ${command}\n" text "${text}")
    string(REPLACE "| ${name}\n" "| ${command}\n" text "${text}")
    set(file ${M_NAME}.${section})
    file(WRITE ${out}/${file} "${text}")
  endif()
  kit_install_args(args ${component})
  set(installed ${out}/${file})
  foreach(link IN LISTS M_LINKS)
    file(WRITE ${out}/${link}.${section} ".so man${section}/${file}\n")
    list(APPEND installed ${out}/${link}.${section})
  endforeach()
  install(FILES ${installed} DESTINATION ${M_DIR}/man${section} ${args})
endfunction()

# kit_install_pkg_config(<target> <component>): the relocatable pkg-config
# file <target>.pc made from <target>.pc.in of the calling folder.
function(kit_install_pkg_config target component)
  # The file finds its prefix from its own place, so any --prefix works.
  file(RELATIVE_PATH KIT_PC_PREFIX_FROM_PCDIR /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  string(REGEX REPLACE "/$" "" KIT_PC_PREFIX_FROM_PCDIR "${KIT_PC_PREFIX_FROM_PCDIR}")
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/${target}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.pc
                 @ONLY)
  kit_install_args(args ${component})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig ${args})
endfunction()

# kit_install_library(<target> <component>): the library with its public
# header include/<target>.h, its pkg-config file, its CMake package
# (<target>Config.cmake of the calling folder, with a version file) and the
# LICENSE, all in <component>.
function(kit_install_library target component)
  kit_install_args(args ${component})
  set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${target})
  set_target_properties(${target} PROPERTIES PUBLIC_HEADER include/${target}.h)
  install(TARGETS ${target} EXPORT ${target}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} ${args}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} ${args}
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} ${args})
  install(EXPORT ${target}Targets NAMESPACE ${target}:: DESTINATION ${cmake_dir} ${args})
  include(CMakePackageConfigHelpers)
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${target}ConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/${target}Config.cmake
                ${CMAKE_CURRENT_BINARY_DIR}/${target}ConfigVersion.cmake
          DESTINATION ${cmake_dir} ${args})
  kit_install_pkg_config(${target} ${component})
  kit_install_license(${target} ${component})
endfunction()
