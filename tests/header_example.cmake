# cmake -DHEADER=file.h -DOUT=folder/name -P header_example.cmake
# Writes every usage example of a header, verbatim, for a test to compile:
# each run of comment lines indented by three blanks ("//   code"), without
# the comment mark and the three blanks, the first into folder/name.inc, the
# k-th (k from 2) into folder/name.k.inc. A #line directive points the
# compiler's messages at the header's own lines. A header without an example
# stops the build. Included (not run as a script), it defines
# trovask_example_files(out header base), the files a header's examples go
# to.

# The header's examples as a list in out, each "LINE|CODE" with the code's
# lines joined by @newline@; ';' and square brackets, which lists treat
# specially, are held as placeholders.
function(_trovask_examples out header)
  file(READ "${header}" content)
  string(REPLACE ";" "@semicolon@" content "${content}")
  string(REPLACE "[" "@open@" content "${content}")
  string(REPLACE "]" "@close@" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(examples "")
  set(example "")
  set(number 0)
  foreach(line IN LISTS lines ITEMS "@end@")
    math(EXPR number "${number} + 1")
    if(line MATCHES "^//   (.*)$")
      if(example STREQUAL "")
        set(example "${number}|")
      endif()
      string(APPEND example "${CMAKE_MATCH_1}@newline@")
    elseif(NOT example STREQUAL "")
      list(APPEND examples "${example}")
      set(example "")
    endif()
  endforeach()
  set(${out} "${examples}" PARENT_SCOPE)
endfunction()

# The files the examples of header go to, base.inc, base.2.inc, ..., in out.
function(trovask_example_files out header base)
  _trovask_examples(examples "${header}")
  set(files "")
  set(k 0)
  foreach(example IN LISTS examples)
    math(EXPR k "${k} + 1")
    if(k EQUAL 1)
      list(APPEND files ${base}.inc)
    else()
      list(APPEND files ${base}.${k}.inc)
    endif()
  endforeach()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED HEADER)
  _trovask_examples(examples "${HEADER}")
  if(NOT examples)
    message(FATAL_ERROR "${HEADER}: no usage example (lines \"//   code\")")
  endif()
  trovask_example_files(files "${HEADER}" "${OUT}")
  foreach(example file IN ZIP_LISTS examples files)
    string(FIND "${example}" "|" bar)
    string(SUBSTRING "${example}" 0 ${bar} first)
    math(EXPR bar "${bar} + 1")
    string(SUBSTRING "${example}" ${bar} -1 code)
    string(REPLACE "@newline@" "\n" code "${code}")
    string(REPLACE "@semicolon@" ";" code "${code}")
    string(REPLACE "@open@" "[" code "${code}")
    string(REPLACE "@close@" "]" code "${code}")
    file(WRITE "${file}" "#line ${first} \"${HEADER}\"\n${code}")
  endforeach()
endif()
