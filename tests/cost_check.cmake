# cmake -DCOST=trovask-cost -DTAPRUN=taprun -DIMAGE=app.tap -DSTACK_USAGE=app.cpp.su -DEMU=qemu-mips;-L;sysroot -DWORK=folder
#       -P cost_check.cmake
# Profiles three passes of the image on an empty disk (short: no pictures to
# load) and checks that the profile adds up: the image's whole count is that
# of a plain count of the same run (count_image.awk), the functions' counts
# and the passes' counts each sum to it, the passes and the service calls are
# those of the run, and the application's functions are named with their
# frame sizes.
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/disk)
execute_process(COMMAND ${COST} --taprun ${TAPRUN} --json ${WORK}/cost.json ${IMAGE} --disk ${WORK}/disk --frames 3
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "trovask-cost: exit status ${code}\n${out}\n${err}")
endif()
if(NOT out MATCHES "\npasses: 3; instructions per pass in the image: first [0-9]+, mean [0-9]+ and most [0-9]+ \\(pass [23]\\) over passes 2-3\n")
  message(FATAL_ERROR "the pass line is missing or wrong:\n${out}")
endif()
file(READ ${WORK}/cost.json json)
string(JSON whole GET "${json}" image_instructions)
string(JSON passes GET "${json}" passes)
if(NOT passes EQUAL 3 OR whole LESS_EQUAL 0)
  message(FATAL_ERROR "${passes} passes, ${whole} instructions:\n${json}")
endif()

file(SIZE ${IMAGE} bytes)
math(EXPR hi "0x20000000 + ${bytes}" OUTPUT_FORMAT HEXADECIMAL)
string(SUBSTRING "${hi}" 2 -1 hi)
string(TOLOWER "${hi}" hi)
# qemu logs the image's blocks alone here (-dfilter), so the log stays small.
execute_process(COMMAND ${EMU} -d in_asm,exec,nochain -dfilter 0x20000000..0x${hi} -D ${WORK}/plain.log ${TAPRUN} ${IMAGE} --disk ${WORK}/disk --frames 3
                OUTPUT_QUIET RESULT_VARIABLE code)
execute_process(COMMAND awk -v lo=20000000 -v hi=${hi} -f ${CMAKE_CURRENT_LIST_DIR}/count_image.awk ${WORK}/plain.log
                OUTPUT_VARIABLE plain OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE ${WORK}/plain.log)
if(NOT code EQUAL 0 OR NOT plain EQUAL whole)
  message(FATAL_ERROR "a plain count of the same run (exit status ${code}) gives ${plain} instructions in the image, the profile ${whole}")
endif()

string(JSON n LENGTH "${json}" functions)
math(EXPR last "${n} - 1")
set(sum 0)
set(named "")
foreach(i RANGE ${last})
  string(JSON count GET "${json}" functions ${i} instructions)
  string(JSON name GET "${json}" functions ${i} name)
  string(JSON frame GET "${json}" functions ${i} frame_bytes)
  math(EXPR sum "${sum} + ${count}")
  string(REGEX REPLACE "\\(.*" "" name "${name}")
  list(APPEND named ${name})
  set(frame_${name} ${frame})
endforeach()
if(NOT sum EQUAL whole)
  message(FATAL_ERROR "the functions hold ${sum} instructions, the image ran ${whole}")
endif()
foreach(name TAP_Main grPutImage TAP_EventHandler)
  if(NOT name IN_LIST named)
    message(FATAL_ERROR "${name} is not in the profile: ${named}")
  endif()
endforeach()
# TAP_Main's frame is the one -fstack-usage gave for this image's own
# object, whatever the other applications of the build tree have.
file(STRINGS ${STACK_USAGE} usage REGEX " TAP_Main\\(\\)\t")
string(REGEX REPLACE "^.*\t([0-9]+)\t.*$" "\\1" expected_frame "${usage}")
if(NOT frame_TAP_Main GREATER 0 OR NOT frame_TAP_Main EQUAL expected_frame)
  message(FATAL_ERROR "TAP_Main's frame in the profile is '${frame_TAP_Main}', in ${STACK_USAGE} '${expected_frame}'")
endif()

string(JSON n LENGTH "${json}" pass_image_instructions)
math(EXPR last "${n} - 1")
string(JSON sum GET "${json}" after_last_pass)
foreach(i RANGE ${last})
  string(JSON count GET "${json}" pass_image_instructions ${i})
  math(EXPR sum "${sum} + ${count}")
endforeach()
if(NOT n EQUAL 3 OR NOT sum EQUAL whole)
  message(FATAL_ERROR "${n} passes holding ${sum} instructions, the image ran ${whole}")
endif()

string(JSON n LENGTH "${json}" services)
math(EXPR last "${n} - 1")
set(system_proc_calls 0)
foreach(i RANGE ${last})
  string(JSON name GET "${json}" services ${i} name)
  if(name STREQUAL "TAP_SystemProc")
    string(JSON system_proc_calls GET "${json}" services ${i} calls)
  endif()
endforeach()
if(NOT system_proc_calls EQUAL 3)
  message(FATAL_ERROR "TAP_SystemProc called ${system_proc_calls} times in 3 passes:\n${json}")
endif()
