# cmake -DEXE=runner [-DEMU=emulator] [-DCOMMON="a;b"] -DARGS="a;b" -DWORK=folder -P record_replay.cmake
# Runs the runner with COMMON and ARGS, recording its events and the display's
# digest at every call; then replays the recording with COMMON alone and fails
# unless both runs exit 0 and their digests are identical call for call.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${EMU} ${EXE} ${COMMON} ${ARGS} --record ${WORK}/events.txt --digests ${WORK}/recorded.digests
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "recording run: exit status ${code}\n${out}${err}")
endif()
file(STRINGS ${WORK}/events.txt events)
list(GET events 0 header)
if(NOT header MATCHES "^# trovask events 1: CALL EVENT PARAM")
  message(FATAL_ERROR "the recording does not begin with its format line: ${header}")
endif()
execute_process(COMMAND ${EMU} ${EXE} ${COMMON} --replay ${WORK}/events.txt --digests ${WORK}/replayed.digests
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "replay: exit status ${code}\n${out}${err}")
endif()
file(READ ${WORK}/recorded.digests recorded)
file(READ ${WORK}/replayed.digests replayed)
if(NOT recorded STREQUAL replayed)
  message(FATAL_ERROR "the replay's digests differ from the recorded run's (${WORK})")
endif()
list(LENGTH events count)
message(STATUS "${count} lines of recording replayed to identical digests")
