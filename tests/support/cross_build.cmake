# Included by the script-mode tests that build a small project for another
# machine and run it there.
# kit_cross_build(<what> <source> <work> <toolchain> <emulator-var> [<cmake arg>...])
# Configures <source> into <work> with the toolchain file, builds it, and
# sets <emulator-var> to the emulator line the project wrote to
# <work>/emulator.txt. Any failure ends the script with its log.
function(kit_cross_build what source work toolchain emulator_var)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -G Ninja -S ${source} -B ${work} -DCMAKE_TOOLCHAIN_FILE=${toolchain}
            ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring ${what} with ${toolchain} failed:\n${log}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${work}
                  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "building ${what} with ${toolchain} failed:\n${log}")
  endif()
  file(READ ${work}/emulator.txt emulator)
  set(${emulator_var} "${emulator}" PARENT_SCOPE)
endfunction()
