# cmake -DDIR=<folder> -DIDS=<id>,<id>... -DTIMEOUT=<seconds> -P platdefs_probe.cmake
# One worker of platdefs_compile_probes: compiles the probes <DIR>/<id>.c one
# after another with the command in <DIR>/command.txt, each bounded by
# TIMEOUT, and writes <DIR>/<id>.status: 0 when it compiled, "failed: <why>"
# when not, "timeout" when it did not finish; what the compiler said goes to
# <DIR>/<id>.log. A compiler out of time once ends the worker: the configure
# stops anyway, and need not wait for the rest.
file(READ ${DIR}/command.txt command)
string(REPLACE "," ";" ids "${IDS}")
foreach(id IN LISTS ids)
  execute_process(COMMAND ${command} -c -o ${DIR}/${id}.o ${DIR}/${id}.c TIMEOUT ${TIMEOUT}
                  RESULT_VARIABLE status OUTPUT_FILE ${DIR}/${id}.log ERROR_FILE ${DIR}/${id}.log)
  file(REMOVE ${DIR}/${id}.o)
  if(status STREQUAL "0")
    file(WRITE ${DIR}/${id}.status "0")
  elseif(status MATCHES "timeout")
    file(WRITE ${DIR}/${id}.status "timeout")
    return()
  else()
    file(WRITE ${DIR}/${id}.status "failed: ${status}")
  endif()
endforeach()
