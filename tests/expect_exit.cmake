# cmake -DEXE=program [-DEMU=emulator] -DARGS="a;b" -DCODE=n [-DONE_LINE=1] -P expect_exit.cmake
# Runs the program and fails unless it exits with CODE; with ONE_LINE, its
# error output must be exactly one line.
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
