# The install tree. By default it shadows nothing of the system's: the
# programs (one of them is called test) go to a folder of their own with
# their man pages, and the stand-in layers, which carry the names of the real
# interpreter and transfer library, and their example host stay out unless
# asked for. Every component carries the LICENSE under share/doc.

# On Windows a program finds the DLLs it links in its own folder, not by a
# run path: there the programs go to bin/, beside the DLLs.
if(WIN32)
  set(on_path_default ON)
else()
  set(on_path_default OFF)
endif()
option(KIT_INSTALL_PROGRAMS_ON_PATH
  "Install the programs in bin/ and their man pages in share/man (default: libexec/halvo-kit, \
bin/ on Windows)" ${on_path_default})
if(WIN32 AND NOT KIT_INSTALL_PROGRAMS_ON_PATH)
  message(FATAL_ERROR "KIT_INSTALL_PROGRAMS_ON_PATH=OFF is not offered on Windows: a program finds "
                      "its DLLs only in its own folder, so the programs are installed in bin/, "
                      "beside the DLLs (a build folder configured before keeps the old default: "
                      "configure it with -DKIT_INSTALL_PROGRAMS_ON_PATH=ON)")
endif()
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
# How the pages name the kit's programs: with the prefix, hyphens as minus
# signs (.BR @KIT_MAN_PREFIX@srcsplit (1)).
string(REPLACE "-" "\\-" KIT_MAN_PREFIX "${KIT_PROGRAM_PREFIX}")

# kit_source_date(<out>): the date (YYYY-MM-DD, UTC) of the sources, the
# same wherever they are built: SOURCE_DATE_EPOCH when it is set (as a
# distribution's build sets it), else the last commit of a git checkout,
# else the time the top CMakeLists.txt was last changed.
function(kit_source_date out)
  if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    find_program(KIT_GIT git)
    mark_as_advanced(KIT_GIT)
    if(KIT_GIT)
      execute_process(COMMAND ${KIT_GIT} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                      OUTPUT_VARIABLE epoch RESULT_VARIABLE status ERROR_QUIET
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
  endif()
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    # string(TIMESTAMP) takes the time from SOURCE_DATE_EPOCH by itself.
    string(TIMESTAMP date "%Y-%m-%d" UTC)
  elseif(status EQUAL 0 AND epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
    string(TIMESTAMP date "%Y-%m-%d" UTC)
    unset(ENV{SOURCE_DATE_EPOCH})
  else()
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt date "%Y-%m-%d" UTC)
  endif()
  set(${out} ${date} PARENT_SCOPE)
endfunction()
# The date of every page's .TH line.
kit_source_date(KIT_MAN_DATE)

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
# folder), in the component man, so that a packager can leave the pages out
# (the stand-ins' pages stay with the stand-ins, installed on request), with the project version and the sources' date filled into its
# .TH line (@PROJECT_VERSION@, @KIT_MAN_DATE@) and the programs' names into
# its references (@KIT_MAN_PREFIX@), with the variables of the calling folder.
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
  if(NOT component STREQUAL "stand-ins")
    set(component man)
  endif()
  kit_install_args(args ${component})
  set(installed ${out}/${file})
  foreach(link IN LISTS M_LINKS)
    file(WRITE ${out}/${link}.${section} ".so man${section}/${file}\n")
    list(APPEND installed ${out}/${link}.${section})
  endforeach()
  install(FILES ${installed} DESTINATION ${M_DIR}/man${section} ${args})
endfunction()

# kit_pc_escape(<var> <path>): path as a .pc file must write it to be read
# back whole. pkg-config ends a line at "#" and splits the flags at blanks
# and quotes; a backslash before any of them, or before itself, keeps the
# character as it is.
function(kit_pc_escape var path)
  foreach(c "\\" " " "#" "'" "\"")
    string(REPLACE "${c}" "\\${c}" path "${path}")
  endforeach()
  set(${var} "${path}" PARENT_SCOPE)
endfunction()

# kit_install_pkg_config(<target> <component>): the pkg-config file
# <target>.pc made from <target>.pc.in of the calling folder, which names
# the configured prefix (@KIT_PC_PREFIX@, @KIT_PC_LIBDIR@, @KIT_PC_INCLUDEDIR@).
function(kit_install_pkg_config target component)
  # The prefix as configured, so that pkg-config knows the system's folders
  # and leaves them out of the flags (a package for /usr gets -l alone). An
  # install under another --prefix is found with pkg-config's own
  # --define-prefix (a libdir one folder deep) or --define-variable=prefix=.
  kit_pc_escape(KIT_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  foreach(dir LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
      kit_pc_escape(KIT_PC_${dir} "${CMAKE_INSTALL_${dir}}")
    else()
      set(KIT_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
    endif()
  endforeach()
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/${target}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.pc
                 @ONLY)
  kit_install_args(args ${component})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig ${args})
endfunction()

# kit_install_library(<target> <component> [STATIC <static target>]): the
# library with its public header include/<target>.h, its pkg-config file,
# its CMake package (<target>Config.cmake of the calling folder, with a
# version file) and the LICENSE, all in <component>. A DLL goes to bin/
# (where a program finds it), its import library to lib/. STATIC names a
# static archive of the same library, installed beside it and offered by
# the package as <target>::<target>_static.
function(kit_install_library target component)
  cmake_parse_arguments(L "" "STATIC" "" ${ARGN})
  kit_install_args(args ${component})
  set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${target})
  set_target_properties(${target} PROPERTIES PUBLIC_HEADER include/${target}.h)
  if(L_STATIC)
    set_target_properties(${L_STATIC} PROPERTIES EXPORT_NAME ${target}_static)
  endif()
  install(TARGETS ${target} ${L_STATIC} EXPORT ${target}Targets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} ${args}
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
