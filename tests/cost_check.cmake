# cmake -DCOST=trovask-cost -DTAPRUN=taprun -DIMAGE=app.tap -DSTACK_USAGE=app.cpp.su -DEMU=qemu-mips;-L;sysroot -DDISK=folder
#       -DWORK=folder
#       -P cost_check.cmake
# Profiles three passes of the image on its disk (its text drawn in one go
# reaches the port's code in an anonymous namespace) and checks that the profile adds up: the image's whole count and the
# host's are those of a plain count of the same run one instruction per block
# (count_image.awk), the services' counts sum to the host's, the functions' counts
# and the passes' counts each sum to it, the passes and the service calls are
# those of the run, and the application's functions are named with their
# frame sizes; its plot (--plot) is drawn.
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${COST} --taprun ${TAPRUN} --json ${WORK}/cost.json --plot ${WORK}/cost.svg ${IMAGE} --disk ${DISK} --frames 3
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "trovask-cost: exit status ${code}\n${out}\n${err}")
endif()
# The plot: the passes of the image and of the host, the field at four clocks.
file(READ ${WORK}/cost.svg svg)
foreach(expected "<svg" "the image (application, library, port)" "host services (taprun)"
                 "a 20 ms field at 10 MHz" "a 20 ms field at 100 MHz")
  string(FIND "${svg}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the plot ${WORK}/cost.svg lacks ${expected}")
  endif()
endforeach()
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
# The same run counted another way: one instruction per block, each run of a
# block one line of the log, piped straight into the count.
string(REPLACE ";" " " emu "${EMU}")
execute_process(COMMAND bash -c "set -o pipefail; ${emu} -singlestep -d exec,nochain -D /dev/fd/3 ${TAPRUN} ${IMAGE} --disk ${DISK} --frames 3 3>&1 >/dev/null | awk -v lo=20000000 -v hi=${hi} -f ${CMAKE_CURRENT_LIST_DIR}/count_image.awk"
                RESULT_VARIABLE code OUTPUT_VARIABLE plain OUTPUT_STRIP_TRAILING_WHITESPACE)
string(JSON host GET "${json}" host_instructions)
if(NOT code EQUAL 0 OR NOT plain STREQUAL "${whole} ${host}")
  message(FATAL_ERROR "one instruction per block (exit status ${code}), the image and the host ran '${plain}' instructions, the profile says '${whole} ${host}'")
endif()

string(JSON n LENGTH "${json}" functions)
math(EXPR last "${n} - 1")
set(sum 0)
set(named "")
set(anonymous 0)
foreach(i RANGE ${last})
  string(JSON count GET "${json}" functions ${i} instructions)
  string(JSON name GET "${json}" functions ${i} name)
  string(JSON frame GET "${json}" functions ${i} frame_bytes)
  math(EXPR sum "${sum} + ${count}")
  # Every function of the library and the port has its frame, those of an
  # anonymous namespace too (written differently by nm and in the .su files).
  if(name MATCHES "^((gr|fnt|hw)[A-Z]|(.* )?\\(anonymous namespace\\)::)" AND NOT frame MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${name} has no frame size in the profile:\n${json}")
  endif()
  if(name MATCHES "^(.* )?\\(anonymous namespace\\)::")
    math(EXPR anonymous "${anonymous} + 1")
  endif()
  string(REGEX REPLACE "\\(.*" "" name "${name}")
  list(APPEND named ${name})
  set(frame_${name} ${frame})
endforeach()
if(anonymous EQUAL 0)
  message(FATAL_ERROR "no function of an anonymous namespace in the profile")
endif()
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
set(sum 0)
foreach(i RANGE ${last})
  string(JSON name GET "${json}" services ${i} name)
  string(JSON count GET "${json}" services ${i} instructions)
  math(EXPR sum "${sum} + ${count}")
  if(name STREQUAL "TAP_SystemProc")
    string(JSON system_proc_calls GET "${json}" services ${i} calls)
  endif()
endforeach()
if(NOT system_proc_calls EQUAL 3)
  message(FATAL_ERROR "TAP_SystemProc called ${system_proc_calls} times in 3 passes:\n${json}")
endif()
if(NOT sum EQUAL host)
  message(FATAL_ERROR "the services hold ${sum} instructions, the host ran ${host}:\n${json}")
endif()
