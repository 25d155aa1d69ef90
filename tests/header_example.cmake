# cmake -DHEADER=file.h -DOUT=file.inc -P header_example.cmake
# Writes the usage example of a header, verbatim, for a test to compile: the
# first run of comment lines indented by three blanks ("//   code"), without
# the comment mark and the three blanks. A #line directive points the
# compiler's messages at the header's own lines. A header without an example
# stops the build.
# Lines as a list: ';' and square brackets, which lists treat specially, are
# held as placeholders until each line is written.
file(READ "${HEADER}" content)
string(REPLACE ";" "@semicolon@" content "${content}")
string(REPLACE "[" "@open@" content "${content}")
string(REPLACE "]" "@close@" content "${content}")
string(REPLACE "\n" ";" lines "${content}")
set(example "")
set(first 0)
set(number 0)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  if(line MATCHES "^//   (.*)$")
    if(first EQUAL 0)
      set(first ${number})
    endif()
    set(code "${CMAKE_MATCH_1}")
    string(REPLACE "@semicolon@" ";" code "${code}")
    string(REPLACE "@open@" "[" code "${code}")
    string(REPLACE "@close@" "]" code "${code}")
    string(APPEND example "${code}\n")
  elseif(NOT first EQUAL 0)
    break()
  endif()
endforeach()
if(first EQUAL 0)
  message(FATAL_ERROR "${HEADER}: no usage example (lines \"//   code\")")
endif()
file(WRITE "${OUT}" "#line ${first} \"${HEADER}\"\n${example}")
