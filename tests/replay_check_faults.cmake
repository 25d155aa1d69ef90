# cmake -DEXE=runner [-DEMU=emulator] -DRECORDING=NAME.txt -DDIGESTS=NAME.digests -DCHECK=trovask_replay_check.cmake
#       -DWORK=folder -P replay_check_faults.cmake
# Feeds the kit's replay check (CHECK) a fault at a time, on copies of a
# recorded session in WORK, and fails unless each makes it fail with its
# message: a stored digest that differs, stored digests that end early, a
# recording that ends early (the exit key sooner, the events after it gone).
# The session as it is must pass.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(STRINGS ${RECORDING} events)
file(STRINGS ${DIGESTS} digests)
list(LENGTH digests count)
math(EXPR middle "${count} / 2")

# replay(FAULT RECORDING DIGESTS EXPECT): runs the check on the files; EXPECT
# empty: it must pass; else it must fail with output matching EXPECT.
function(replay fault recording digests expect)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=TROVASK_UPDATE_REFS
                          ${CMAKE_COMMAND} "-DEMU=${EMU}" -DEXE=${EXE} -DRECORDING=${recording} -DDIGESTS=${digests}
                          -DWORK=${WORK}/${fault} -P ${CHECK}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake wraps a message's lines: a space of expect matches any run of blanks and line ends.
  string(REPLACE " " "[\n ]+" pattern "${expect}")
  if(expect STREQUAL "" AND NOT code EQUAL 0)
    message(FATAL_ERROR "${fault}: the replay check fails on the session as it is:\n${out}${err}")
  elseif(NOT expect STREQUAL "" AND code EQUAL 0)
    message(FATAL_ERROR "${fault}: the replay check passes\n${out}${err}")
  elseif(NOT expect STREQUAL "" AND NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "${fault}: the replay check fails without saying '${expect}':\n${out}${err}")
  endif()
  message(STATUS "${fault}: ok")
endfunction()

# write(FILE LINES...): the lines, each ended by a newline.
function(write file)
  string(REPLACE ";" "\n" text "${ARGN}")
  file(WRITE ${file} "${text}\n")
endfunction()

replay(none ${RECORDING} ${DIGESTS} "")

# One stored digest changed in its last character.
list(GET digests ${middle} line)
string(REGEX REPLACE "(.)$" "" kept "${line}")
string(REGEX MATCH ".$" last "${line}")
if(last STREQUAL "0")
  set(line "${kept}1")
else()
  set(line "${kept}0")
endif()
set(changed ${digests})
list(REMOVE_AT changed ${middle})
list(INSERT changed ${middle} "${line}")
write(${WORK}/digest.digests ${changed})
string(REGEX MATCH "^[^ ]+" call "${line}")
replay(digest ${RECORDING} ${WORK}/digest.digests "differs first at call '${call} ")

# The stored digests cut off halfway.
list(SUBLIST digests 0 ${middle} half)
write(${WORK}/short.digests ${half})
replay(short-digests ${RECORDING} ${WORK}/short.digests "the replay made more calls than the stored digests hold")

# The recording ending early: the exit key at the third event's call, the
# events after it gone, so the run ends before the stored digests do.
list(SUBLIST events 0 3 fewer)
list(GET events 3 third)
string(REGEX MATCH "^[0-9]+" call "${third}")
list(APPEND fewer "${call} 0x100 exit")
get_filename_component(name ${RECORDING} NAME)
file(MAKE_DIRECTORY ${WORK}/early)
write(${WORK}/early/${name} ${fewer})
replay(short-recording ${WORK}/early/${name} ${DIGESTS} "differs first at call")
