# cmake -DCOST=trovask-cost -DFIXTURES=folder -DWORK=folder -P cost_diff_check.cmake
# trovask-cost --diff on two small profiles whose figures are known
# (cost/old.json, a whole run as earlier versions wrote it; cost/new.json,
# passes 4-5): per function and service the instructions of each, the
# change, the largest change first (ties by name), functions that only one
# profile has at 0 in the other; as text with --top, and all of them as JSON.
# The profiles swapped turn every change round.
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${COST} --diff ${FIXTURES}/old.json ${FIXTURES}/new.json --top 3 --json ${WORK}/diff.json
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "trovask-cost --diff: exit status ${code}\n${out}\n${err}")
endif()
string(CONCAT expected
  "== card.tap: the difference of two profiles, instructions per function and service\n"
  "from: old.json, whole run; to: new.json, passes 4-5\n"
  "function of the image                                          from             to       change\n"
  "lstDoList(List*, unsigned int)                                    0            300         +300\n"
  "fntDrawString(Font*, int, int, char const*)                     100              0         -100\n"
  "grGetClip()                                                       0             50          +50\n"
  "(2 more)                                                        900            850          -50\n"
  "the image                                                      1000           1200         +200\n"
  "\n"
  "host service                                                   from             to       change   calls   calls\n"
  "TAP_Hdd_Fread                                                   100              0         -100       1       0\n"
  "TAP_SystemProc                                                  200            250          +50       3       2\n"
  "the host services                                               300            250          -50\n")
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "the difference as text:\n${out}\nexpected:\n${expected}")
endif()

# name, from, to, change: every function, in the order of the change.
set(functions "lstDoList(List*, unsigned int)|0|300|300" "fntDrawString(Font*, int, int, char const*)|100|0|-100"
              "grGetClip()|0|50|50" "grPutImage(int, int, Image*)|600|550|-50" "TAP_Main|300|300|0")
set(services "TAP_Hdd_Fread|100|0|-100" "TAP_SystemProc|200|250|50")
file(READ ${WORK}/diff.json json)
string(JSON image GET "${json}" image)
string(JSON from GET "${json}" from image_instructions)
string(JSON to GET "${json}" to host_instructions)
string(JSON label GET "${json}" to label)
if(NOT image STREQUAL "card.tap" OR NOT from EQUAL 1000 OR NOT to EQUAL 250 OR NOT label STREQUAL "new.json, passes 4-5")
  message(FATAL_ERROR "the difference's image and totals:\n${json}")
endif()
foreach(kind functions services)
  string(JSON n LENGTH "${json}" ${kind})
  list(LENGTH ${kind} expected_n)
  if(NOT n EQUAL expected_n)
    message(FATAL_ERROR "${n} ${kind} in the JSON, not ${expected_n}:\n${json}")
  endif()
  set(i 0)
  foreach(row IN LISTS ${kind})
    string(REPLACE "|" ";" row "${row}")
    set(got "")
    foreach(field name from to change)
      string(JSON value GET "${json}" ${kind} ${i} ${field})
      list(APPEND got "${value}")
    endforeach()
    if(NOT got STREQUAL row)
      message(FATAL_ERROR "${kind} ${i} of the JSON is '${got}', not '${row}'")
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
endforeach()

execute_process(COMMAND ${COST} --diff ${FIXTURES}/new.json ${FIXTURES}/old.json --top 1
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out MATCHES "\nfrom: new.json, passes 4-5; to: old.json, whole run\n[^\n]*\nlstDoList\\(List\\*, unsigned int\\) +300 +0 +-300\n\\(4 more\\) +900 +1000 +\\+100\nthe image +1200 +1000 +-200\n")
  message(FATAL_ERROR "the profiles swapped: exit status ${code}\n${out}\n${err}")
endif()
