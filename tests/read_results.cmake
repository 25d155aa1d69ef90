# read_results.cmake - runs the test application once for every result the
# host's TAP_Hdd_Fread may yield and fails unless the display is the same in
# all runs at every pass: the application may not depend on what the host
# does not promise. CANDIDATE is the command (a list: the program and any
# leading arguments), run under the emulator EMU if given.
#
#   cmake -DCANDIDATE=build/app/quilmaro -DDISK=data -DWORK=/tmp/results -P tests/read_results.cmake
cmake_minimum_required(VERSION 3.20)
foreach(var CANDIDATE DISK WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "read_results.cmake needs -D${var}=...")
  endif()
endforeach()
set(frames 300)
set(passes 1 2 300 end)
set(kinds bytes items zero junk)

file(REMOVE_RECURSE "${WORK}")
foreach(kind IN LISTS kinds)
  file(MAKE_DIRECTORY "${WORK}/${kind}")
  set(args --disk "${DISK}" --frames ${frames} --read-result ${kind} --digests "${WORK}/${kind}/digests.txt")
  foreach(pass IN LISTS passes)
    list(APPEND args --dump "${pass}:${WORK}/${kind}/${pass}.dump")
  endforeach()
  execute_process(COMMAND ${EMU} ${CANDIDATE} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "${kind}: ${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the run with --read-result ${kind} failed (${rc})")
  endif()
endforeach()

list(GET kinds 0 first)
file(STRINGS "${WORK}/${first}/digests.txt" reference)
list(LENGTH reference count)
math(EXPR expected "${frames} + 1")
if(NOT count EQUAL expected)
  message(FATAL_ERROR "expected ${expected} digests (every pass and the end), got ${count}")
endif()
foreach(kind IN LISTS kinds)
  file(STRINGS "${WORK}/${kind}/digests.txt" digests)
  if(NOT digests STREQUAL reference)
    message(FATAL_ERROR "the display with --read-result ${kind} differs from the one with ${first}; both runs are kept in ${WORK}")
  endif()
  foreach(pass IN LISTS passes)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
      "${WORK}/${first}/${pass}.dump" "${WORK}/${kind}/${pass}.dump" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "the dump at pass ${pass} with --read-result ${kind} differs; both are kept in ${WORK}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "display identical under --read-result ${kinds} at all ${frames} passes and after the end; dumps at ${passes} byte-identical")
