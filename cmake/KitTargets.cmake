# Helpers that give every deliverable the same shape.

# kit_program(<target> OUTPUT <name> SOURCES <src>... [LIBS <lib>...] [MAN <page>])
# A program installed in bin/ with its man page in share/man/man1; it sees
# the kit's shared helpers (common/).
function(kit_program target)
  cmake_parse_arguments(P "DYNAMIC" "OUTPUT;MAN" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${P_SOURCES})
  target_link_libraries(${target} PRIVATE kit_common)
  if(P_OUTPUT)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${P_OUTPUT})
  endif()
  if(P_LIBS)
    target_link_libraries(${target} PRIVATE ${P_LIBS})
  endif()
  if(KIT_STATIC_PROGRAMS AND NOT P_DYNAMIC)
    target_link_options(${target} PRIVATE -static)
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(P_MAN)
    install(FILES ${P_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endfunction()

# kit_install_shared_library(<target>)
# A shared library of the kit's public interface: versioned, only what its
# version script <target>.map names is exported, installed with its public
# header, a relocatable pkg-config file (<target>.pc.in) and a CMake package
# (<target>Config.cmake), all in the folder that calls this.
function(kit_install_shared_library target)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  set(out ${CMAKE_CURRENT_BINARY_DIR})
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION 0
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    PUBLIC_HEADER include/${target}.h)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${dir}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_link_options(${target} PRIVATE -Wl,--version-script=${dir}/${target}.map)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${dir}/${target}.map)

  set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${target})
  install(TARGETS ${target} EXPORT ${target}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT ${target}Targets NAMESPACE ${target}:: DESTINATION ${cmake_dir})
  include(CMakePackageConfigHelpers)
  write_basic_package_version_file(${out}/${target}ConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${dir}/${target}Config.cmake ${out}/${target}ConfigVersion.cmake
    DESTINATION ${cmake_dir})

  # The .pc file finds its prefix from its own place, so any --prefix works.
  file(RELATIVE_PATH KIT_PC_PREFIX_FROM_PCDIR /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  string(REGEX REPLACE "/$" "" KIT_PC_PREFIX_FROM_PCDIR "${KIT_PC_PREFIX_FROM_PCDIR}")
  configure_file(${dir}/${target}.pc.in ${out}/${target}.pc @ONLY)
  install(FILES ${out}/${target}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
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
