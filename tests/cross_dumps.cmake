# cross_dumps.cmake - runs the test application on two hosts with the same
# options and fails unless the display is the same on both at every pass: the
# digests of all passes must be equal, and the full dumps of the sampled
# passes below byte-identical. REFERENCE and CANDIDATE are commands (lists: the program and
# any leading arguments), the candidate run under the emulator EMU if given.
#
#   cmake -DREFERENCE=build/app/quilmaro "-DEMU=qemu-mips;-L;/usr/mips-linux-gnu" \
#         -DCANDIDATE=build-cross/app/quilmaro -DDISK=data -DWORK=/tmp/dumps -P tests/cross_dumps.cmake
#
# The passes cover the first frames, both wraps of the sprite's diagonal (pass
# 251 puts it at (251, 251), pass 252 back at (1, 1)), the scrolling picture's
# wrap from x = 1 to 620 (passes 620 and 621), a later frame and the cleared
# display after TAP_Main returned.
cmake_minimum_required(VERSION 3.20)
foreach(var REFERENCE CANDIDATE DISK WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "cross_dumps.cmake needs -D${var}=...")
  endif()
endforeach()
set(frames 700)
set(passes 1 2 3 4 5 50 250 251 252 253 502 503 619 620 621 622 699 700 end)

set(reference ${REFERENCE})
set(candidate ${EMU} ${CANDIDATE})
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/reference" "${WORK}/candidate")

foreach(side reference candidate)
  set(args --disk "${DISK}" --frames ${frames} --digests "${WORK}/${side}/digests.txt")
  foreach(pass IN LISTS passes)
    list(APPEND args --dump "${pass}:${WORK}/${side}/${pass}.dump")
  endforeach()
  execute_process(COMMAND ${${side}} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "${side}: ${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${side} run failed (${rc}): ${${side}}")
  endif()
endforeach()

file(STRINGS "${WORK}/reference/digests.txt" reference_digests)
file(STRINGS "${WORK}/candidate/digests.txt" candidate_digests)
list(LENGTH reference_digests count)
math(EXPR expected "${frames} + 1")
if(NOT count EQUAL expected)
  message(FATAL_ERROR "expected ${expected} digests (every pass and the end), got ${count}")
endif()
if(NOT reference_digests STREQUAL candidate_digests)
  foreach(line IN ZIP_LISTS reference_digests candidate_digests)
    if(NOT line_0 STREQUAL line_1)
      message(FATAL_ERROR "the display differs first at \"${line_0}\" against \"${line_1}\"; both runs are kept in ${WORK}")
    endif()
  endforeach()
endif()
message(STATUS "digests identical at all ${frames} passes and after the end")

set(differing "")
foreach(pass IN LISTS passes)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
    "${WORK}/reference/${pass}.dump" "${WORK}/candidate/${pass}.dump" RESULT_VARIABLE rc)
  if(rc EQUAL 0)
    file(SHA256 "${WORK}/reference/${pass}.dump" sum)
    string(SUBSTRING "${sum}" 0 16 sum)
    message(STATUS "pass ${pass}: identical (sha256 ${sum}...)")
  else()
    list(APPEND differing ${pass})
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "the dumps differ at passes ${differing}; both are kept in ${WORK}")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "all ${frames}-pass dumps identical at passes ${passes}")
