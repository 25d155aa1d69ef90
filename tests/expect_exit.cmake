# cmake -DEXE=program [-DEMU=emulator] -DARGS="a;b" -DCODE=n [-DONE_LINE=1]
#       [-DOUT_MATCHES=regex] [-DERR_MATCHES=regex] [-DCREATES=file] -P expect_exit.cmake
# Runs the program and fails unless it exits with CODE; with ONE_LINE, its
# error output must be exactly one line; with OUT_MATCHES and ERR_MATCHES, its
# standard output and its error output must match; with CREATES, that file
# must exist afterwards (it is removed first).
if(CREATES)
  file(REMOVE ${CREATES})
endif()
execute_process(COMMAND ${EMU} ${EXE} ${ARGS} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code STREQUAL "${CODE}")
  message(FATAL_ERROR "exit status ${code}, expected ${CODE}\nstdout: ${out}\nstderr: ${err}")
endif()
if(ONE_LINE)
  string(REGEX MATCHALL "\n" newlines "${err}")
  list(LENGTH newlines n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "expected one line of error output, got:\n${err}")
  endif()
endif()
if(DEFINED OUT_MATCHES AND NOT out MATCHES "${OUT_MATCHES}")
  message(FATAL_ERROR "standard output does not match ${OUT_MATCHES}:\n${out}")
endif()
if(DEFINED ERR_MATCHES AND NOT err MATCHES "${ERR_MATCHES}")
  message(FATAL_ERROR "error output does not match ${ERR_MATCHES}:\n${err}")
endif()
if(CREATES AND NOT EXISTS ${CREATES})
  message(FATAL_ERROR "${CREATES} was not written")
endif()
