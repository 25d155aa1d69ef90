# cmake -DEXE=hello [-DEMU=emulator] -DWORK=folder -P check_run.cmake
# Runs the example with the OK key during call 2 and exit during call 3: it
# must exit 0, report the three passes, nothing live and the display clear,
# and write the snapshot of call 3 (the key's code in the box).
set(shot ${WORK}/hello3.png)
file(REMOVE ${shot})
execute_process(COMMAND ${EMU} ${EXE} --event 2:0x100:0x10104 --frames 3 --snapshot 3:${shot}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "exit status ${code}, expected 0\nstdout: ${out}\nstderr: ${err}")
endif()
if(NOT out MATCHES "^hello: 3 passes, TAP_Main returned 0\nheap: [0-9]+ allocations, [0-9]+ frees, 0 live blocks, peak [0-9]+ bytes\ndisplay: clear at the end\n$")
  message(FATAL_ERROR "unexpected summary:\n${out}")
endif()
if(NOT EXISTS ${shot})
  message(FATAL_ERROR "no snapshot ${shot}")
endif()
