# cmake -DDEBUG=trovask-debug -DTAPRUN=taprun -DIMAGE=quilmaro.tap -DSOURCE=quilmaro.cpp -DDISK=folder
#       -DWORK=folder -P gdb_check.cmake
# A batch gdb session on Quilmaro's image: breakpoints by name in the
# application and the library and by source line, backtraces naming the
# application's function and line and the gate of a host service, the
# scrolling position read in the third pass, a step into the library, and
# the run continued to its end with taprun's exit status (1: the stack limit
# is set below the image's use); then a batch file whose command fails,
# which fails the session.
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(STRINGS ${SOURCE} lines)
set(number 0)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  if(line MATCHES "grPutImage\\(100, 300, still\\)")
    set(still_line ${number})
  elseif(line MATCHES "grPutImage\\(scroll, 200, scrolling\\)")
    set(scroll_line ${number})
  endif()
endforeach()
if(NOT still_line OR NOT scroll_line)
  message(FATAL_ERROR "${SOURCE} no longer has the puts this session breaks at")
endif()
file(WRITE ${WORK}/session.gdb "break TAP_Main
break grPutImage
continue
backtrace
continue
backtrace
delete
break quilmaro.cpp:${scroll_line}
ignore 3 2
continue
print scroll
step
delete
break TAP_EventHandler
continue
backtrace
delete
continue
")
execute_process(COMMAND ${DEBUG} --taprun ${TAPRUN} --batch ${WORK}/session.gdb ${IMAGE} --disk ${DISK} --frames 3 --stack-limit 64
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(WRITE ${WORK}/session.log "${out}\n${err}")
if(NOT code EQUAL 1)
  message(FATAL_ERROR "exit status ${code}, expected taprun's 1\n${out}\n${err}")
endif()
set(at "[^\n]*")
foreach(expected
    "\nBreakpoint 1, TAP_Main \\(\\) at ${at}/quilmaro.cpp:[0-9]+\n"
    "\n#0  grPutImage \\(x=100, y=300, image=0x[0-9a-f]+\\) at ${at}/grprim.cpp:[0-9]+\n#1  0x[0-9a-f]+ in TAP_Main \\(\\) at ${at}/quilmaro.cpp:${still_line}\n"
    "\nBreakpoint 3, TAP_Main \\(\\) at ${at}/quilmaro.cpp:${scroll_line}\n"
    "\n\\$1 = 618\ngrPutImage \\(x=618, y=200, "
    "\n#0  TAP_EventHandler \\(event=256, ${at}\n(#${at}\n)*#[0-9]+ +${at}gateSystemProc \\(\\) at ${at}\n#[0-9]+ +0x[0-9a-f]+ in TAP_Main \\(\\) at ${at}/quilmaro.cpp:[0-9]+\n"
    "\\[Inferior 1 \\(process [0-9]+\\) exited with code 01\\]\n"
    "\ntaprun: 3 passes, TAP_Main returned 0\n"
    "\nstack: peak [0-9]+ bytes of [0-9]+, over the limit of 64\n")
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "the session's output lacks ${expected}:\n${out}\n${err}")
  endif()
endforeach()

# A command of the batch file that fails fails the session, though taprun
# itself ends as it would (killed by gdb, or run to its end).
file(WRITE ${WORK}/failing.gdb "break TAP_Main
continue
print no_such_symbol
continue
")
execute_process(COMMAND ${DEBUG} --taprun ${TAPRUN} --batch ${WORK}/failing.gdb ${IMAGE} --disk ${DISK} --frames 3
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(code EQUAL 0 OR NOT err MATCHES "No symbol \"no_such_symbol\" in current context")
  message(FATAL_ERROR "a batch file with a failing command: exit status ${code}\n${out}\n${err}")
endif()
