# cmake -DEXE=runner [-DEMU=emulator] -DRECORDING=NAME.txt -DDIGESTS=NAME.digests -DWORK=folder -P trovask_replay_check.cmake
# (trovask_replay_test in TrovaskApplication.cmake; installed with the kit)
# Replays a recorded session and fails unless the run exits 0 and the display
# digest of every call equals the stored one. With TROVASK_UPDATE_REFS=1 in
# the environment the stored digests are rewritten instead.
file(MAKE_DIRECTORY ${WORK})
get_filename_component(name ${RECORDING} NAME_WE)
set(got ${WORK}/${name}.digests)
execute_process(COMMAND ${EMU} ${EXE} --replay ${RECORDING} --digests ${got}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "replay of ${RECORDING}: exit status ${code}\n${out}${err}")
endif()
if("$ENV{TROVASK_UPDATE_REFS}" STREQUAL "1")
  configure_file(${got} ${DIGESTS} COPYONLY)
  message(STATUS "rewrote ${DIGESTS}")
  return()
endif()
file(STRINGS ${DIGESTS} stored)
file(STRINGS ${got} replayed)
if(NOT stored STREQUAL replayed)
  foreach(line IN LISTS stored)
    list(POP_FRONT replayed other)
    if(NOT line STREQUAL other)
      message(FATAL_ERROR "${RECORDING}: the display differs first at call '${line}' (replayed: '${other}'); "
                          "after an intended change rewrite the digests with TROVASK_UPDATE_REFS=1")
    endif()
  endforeach()
  message(FATAL_ERROR "${RECORDING}: the replay made more calls than the stored digests hold")
endif()
