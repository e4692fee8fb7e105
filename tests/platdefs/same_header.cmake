# Included by the script-mode tests that configure the kit and look at the
# header of its platdefs.

# platdefs_write_header(<file> <command>...): the command's output in <file>;
# a failure ends the script.
function(platdefs_write_header file)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_FILE ${file} ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed: ${status} ${err}")
  endif()
endfunction()

# platdefs_compare_headers(<file> <what> <other file> <what>): ends the script
# unless the two are byte for byte the same.
function(platdefs_compare_headers a a_what b b_what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${a} ${b} RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "the headers differ: ${a} (${a_what}) and ${b} (${b_what})")
  endif()
  message(STATUS "identical: ${a} and ${b}")
endfunction()

# platdefs_configured_header(<file> <build folder> <what> <configure command>...):
# configures the kit with the command, builds its platdefs in the folder and
# writes the header in <file>; <what> names the configuration in a failure.
function(platdefs_configured_header file dir what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring with ${what} failed:\n${log}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir} --target platdefs
                  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "building platdefs with ${what} failed:\n${log}")
  endif()
  platdefs_write_header(${file} ${dir}/bin/platdefs)
endfunction()
