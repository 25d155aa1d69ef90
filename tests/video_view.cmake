# video_view.cmake - the television of --video on two hosts: the candidate
# (under the emulator EMU if given) pictures the display over the frames of
# VIDEO exactly as the reference does, byte for byte, at the passes below,
# and its display's digests are the same with the television as without it.
# REFERENCE and CANDIDATE are commands (lists: the program and any leading
# arguments).
#
#   cmake -DREFERENCE=build/app/quilmaro "-DEMU=qemu-mips;-L;/usr/mips-linux-gnu" \
#         "-DCANDIDATE=build-cross/sim/taprun;build-cross/app/quilmaro.tap" -DDISK=data \
#         -DVIDEO=build/video -DWORK=/tmp/tv -P tests/video_view.cmake
cmake_minimum_required(VERSION 3.20)
foreach(var REFERENCE CANDIDATE DISK VIDEO WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "video_view.cmake needs -D${var}=...")
  endif()
endforeach()
set(reference ${REFERENCE})
set(candidate ${EMU} ${CANDIDATE})
file(REMOVE_RECURSE "${WORK}")
# Frames 1, 2 and 3 of the sample's 8, and the end: the frame after the last call's.
set(pictures --snapshot "1:${WORK}/SIDE-1.png" --snapshot "3:${WORK}/SIDE-3.png" --sheet "2,end:${WORK}/SIDE-sheet.png")
foreach(run reference candidate candidate-plain)
  file(MAKE_DIRECTORY "${WORK}")
  set(args --disk "${DISK}" --frames 3 --digests "${WORK}/${run}.digests")
  if(NOT run STREQUAL "candidate-plain")
    string(REPLACE "SIDE" "${run}" shots "${pictures}")
    list(APPEND args --video "${VIDEO}" ${shots})
  endif()
  string(REGEX REPLACE "-plain$" "" side "${run}")
  execute_process(COMMAND ${${side}} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${run} run failed (${rc}): ${out}${err}")
  endif()
endforeach()
foreach(file 1.png 3.png sheet.png)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/reference-${file}" "${WORK}/candidate-${file}"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "over the television the candidate's ${file} differs from the reference's; both are in ${WORK}")
  endif()
endforeach()
foreach(side reference candidate)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${side}.digests" "${WORK}/candidate-plain.digests"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${side}'s digests over the television differ from the display's without it")
  endif()
endforeach()
message(STATUS "the pictures over the television are the reference's; the display's digests are those without it")
