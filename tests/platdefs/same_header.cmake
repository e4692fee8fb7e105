# Included by the script-mode tests that check two generators write the
# same header.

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
