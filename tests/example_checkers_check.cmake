# cmake -DCXX=compiler -DTESTS=tests/ -DSNIPPETS=docs/check_snippets.sh -DWORK=folder -P example_checkers_check.cmake
# The checkers of the examples, each fed a wrong input it must refuse and a
# right one it must take: header_example.cmake (a header without an example;
# every example of a header cut out), the compiler on a cut example that
# calls a function nobody declares, header_examples_check.cmake (an example
# without a test, not included by it, or not registered) and
# check_snippets.sh (a block that stands in no file of the code).
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Runs the command; fails unless it fails (expect "fails", with said in its
# output) or succeeds (expect "succeeds").
function(expect label expect said)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expect STREQUAL "succeeds" AND NOT status EQUAL 0)
    message(FATAL_ERROR "${label}: refused a right input:\n${out}")
  elseif(expect STREQUAL "fails")
    if(status EQUAL 0)
      message(FATAL_ERROR "${label}: took a wrong input:\n${out}")
    endif()
    # CMake wraps its messages at a width that depends on the paths in
    # them: the words are compared, not the lines.
    string(REGEX REPLACE "[ \t\n]+" " " words "${out}")
    string(FIND "${words}" "${said}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${label}: did not say \"${said}\":\n${out}")
    endif()
  endif()
endfunction()

# header_example.cmake
file(WRITE ${WORK}/none.h "// none.h - a header without an example.\nint none();\n")
expect("a header without an example" fails "no usage example"
  ${CMAKE_COMMAND} -DHEADER=${WORK}/none.h -DOUT=${WORK}/none -P ${TESTS}/header_example.cmake)
file(WRITE ${WORK}/two.h "// two.h - two examples.\n//\n//   int a = twoFirst();\n//\n// The second:\n//\n//   int b = twoSecond(a);\n//   (void)b;\nint twoFirst();\nint twoSecond(int);\n")
expect("a header with two examples" succeeds ""
  ${CMAKE_COMMAND} -DHEADER=${WORK}/two.h -DOUT=${WORK}/two -P ${TESTS}/header_example.cmake)
file(READ ${WORK}/two.inc first)
file(READ ${WORK}/two.2.inc second)
if(NOT first STREQUAL "#line 3 \"${WORK}/two.h\"\nint a = twoFirst();\n" OR
   NOT second STREQUAL "#line 7 \"${WORK}/two.h\"\nint b = twoSecond(a);\n(void)b;\n")
  message(FATAL_ERROR "the examples of two.h were not cut out as they stand:\n${first}\n${second}")
endif()

# The compiler on a cut example: one that calls an undeclared function does not compile.
file(WRITE ${WORK}/wrong.h "// wrong.h\n//\n//   const int n = twoThird();\nint twoFirst();\n")
expect("cutting wrong.h" succeeds ""
  ${CMAKE_COMMAND} -DHEADER=${WORK}/wrong.h -DOUT=${WORK}/wrong -P ${TESTS}/header_example.cmake)
foreach(case "two|succeeds|" "wrong|fails|twoThird")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 outcome)
  list(GET fields 2 said)
  file(WRITE ${WORK}/${name}_test.cpp "#include \"${name}.h\"\nvoid example() {\n#include \"${name}.inc\"\n}\n")
  expect("compiling ${name}.h's example" ${outcome} "${said}" ${CXX} -std=c++17 -fsyntax-only -I${WORK} ${WORK}/${name}_test.cpp)
endforeach()

# header_examples_check.cmake on a project of one header with two examples.
set(root ${WORK}/project)
file(MAKE_DIRECTORY ${root}/sim ${root}/tests/examples)
file(COPY ${WORK}/two.h DESTINATION ${root}/sim)
set(check ${CMAKE_COMMAND} -DROOT=${root} -DNOT_CODE= -P ${TESTS}/header_examples_check.cmake)
file(WRITE ${root}/tests/CMakeLists.txt "trovask_header_examples(test_examples sim/two.h)\n")
expect("an example without a test" fails "no test tests/examples/two.cpp" ${check})
file(WRITE ${root}/tests/examples/two.cpp "#include \"examples/two.inc\"\n")
expect("a test without the second example" fails "does not include examples/two.2.inc" ${check})
file(APPEND ${root}/tests/examples/two.cpp "#include \"examples/two.2.inc\"\n")
expect("every example in its test" succeeds "" ${check})
file(WRITE ${root}/tests/CMakeLists.txt "trovask_header_examples(test_examples sim/other.h)\n")
expect("a test not registered" fails "not in a trovask_header_examples call" ${check})

# check_snippets.sh on a page whose block stands in no file of the code, and on one whose block does.
foreach(folder app _trovask_ hw host tests docs/examples cmake kit)
  file(MAKE_DIRECTORY ${root}/${folder})
endforeach()
file(WRITE ${root}/CMakeLists.txt "project(x)\ntrovask_replay_test(A.Session a a_session)\n")
file(WRITE ${WORK}/right.md "# Right\n\n```cmake\ntrovask_replay_test(A.Session a a_session)\n```\n")
file(WRITE ${WORK}/wrong.md "# Wrong\n\n```cmake\ntrovask_replay_test(A.Session a another_session)\n```\n")
expect("a block that stands in the code" succeeds "" bash ${SNIPPETS} ${WORK}/right.md ${root})
expect("a block that stands nowhere" fails "not in the project's code" bash ${SNIPPETS} ${WORK}/wrong.md ${root})
