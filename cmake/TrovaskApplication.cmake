# TrovaskApplication.cmake - building applications: the same functions in this
# repository and, installed beside TrovaskConfig.cmake, in a project of its own.
#
#   trovask_add_application(NAME hello SOURCES hello.cpp
#       PROGRAM "HELLO" AUTHOR "A. Developer" DESCRIPTION "Says hello" ID 0x80000106
#       [LIBRARIES Trovask::loadimage ...] [DISK folder])
#   trovask_add_test(test_hello SOURCES test_hello.cpp LIBS hello_app [REFERENCES folder])
#   trovask_replay_test(Hello.RecordedSession hello hello_session)
#   trovask_noise_test(NAME Hello.NoiseChangesNothing APPLICATION hello SEED 7 [PASSES 200] [KEY_EVERY 3] ARGS --keys ok,up/ok)
#   trovask_soak_test(NAME Hello.Soak APPLICATION hello PASSES 2000 ARGS --keys ok --noise 3)
#   trovask_flicker_test(NAME Hello.DrawsWithoutFlicker APPLICATION hello ARGS --keys ok,7)
#
# Variables it relies on, set by TrovaskConfig.cmake or by this repository's
# host/ and sim/: TROVASK_HEADER_TEMPLATE, TROVASK_RUNNER_TEMPLATE,
# TROVASK_STARTUP_SOURCE, TROVASK_LINKER_SCRIPT.
include_guard(GLOBAL)

# Warnings for every target; errors with TROVASK_WERROR (the cross build's).
function(trovask_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
  if(TROVASK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Release builds of the receiver code are optimised at link time: every
# pixel passes grSetPixel and the port's hwSetPixel, which live in other
# modules, and only the link can inline them into the drawing loops.
include(CheckIPOSupported)
check_ipo_supported(RESULT TROVASK_IPO LANGUAGES CXX)

# Release builds on x86-64 start every loop on a 64-byte boundary. A pixel
# loop that straddles two 64-byte fetch blocks ran up to 30 % slower on the
# benchmark machine, and where a loop lands otherwise depends on whatever
# happens to be linked before it.
function(trovask_loop_alignment target)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-falign-loops=64>)
  endif()
endfunction()

# Code that runs on the receiver: library, port and application. No
# exceptions and no RTTI, so it builds for the receiver's loader.
function(trovask_target_code target)
  trovask_warnings(${target})
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
  if(TROVASK_IPO)
    set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
  endif()
  trovask_loop_alignment(${target})
  # Each function's frame size, beside its object file (FILE.su), for trovask-cost.
  if(TROVASK_TAP_IMAGE)
    target_compile_options(${target} PRIVATE -fstack-usage)
  endif()
endfunction()

# The receiver's image needs the receiver's CPU and the GNU linker's script.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "mips" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(_trovask_tap_default ON)
else()
  set(_trovask_tap_default OFF)
endif()
option(TROVASK_TAP_IMAGE "Link each application's image NAME.tap for the receiver" ${_trovask_tap_default})

# text as the body of a C string literal in out; a configure-time error when
# it is not printable ASCII or does not fit a record member of size bytes
# (the last byte stays zero). size 0: any length.
function(_trovask_c_text out what text size)
  string(LENGTH "${text}" length)
  if(length EQUAL 0 OR NOT text MATCHES "^[ -~]+$")
    message(FATAL_ERROR "trovask_add_application: ${what} \"${text}\" must be printable ASCII, at least one character")
  endif()
  if(size GREATER 0 AND length GREATER_EQUAL size)
    math(EXPR most "${size} - 1")
    message(FATAL_ERROR "trovask_add_application: ${what} \"${text}\" is ${length} characters; its record member holds ${most}")
  endif()
  _trovask_c_escape(text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# text as the body of a C string literal in out: backslashes and quotes escaped.
function(_trovask_c_escape out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The texts of the header record and their members' sizes in bytes, as
# host/header.h declares them; the generated record checks each size against
# its member when it compiles, so the two cannot drift apart unnoticed.
set(_TROVASK_RECORD_TEXTS PROGRAM AUTHOR DESCRIPTION)
set(_TROVASK_RECORD_SIZE_PROGRAM 64)      # __tap_program_name__
set(_TROVASK_RECORD_SIZE_AUTHOR 64)       # __tap_author_name__
set(_TROVASK_RECORD_SIZE_DESCRIPTION 128) # __tap_description__

# The arguments of trovask_add_application (prefix A_ in the caller) checked:
# every required one given and none unknown, NAME a target name, the texts
# printable and fitting the record, ID 32 bits, DISK a folder. Sets in the
# caller the texts as C string bodies (program, author, description), id in
# hexadecimal, and disk_folder and disk (the folder as a C string body) when
# DISK is given.
macro(_trovask_application_arguments)
  foreach(required NAME SOURCES PROGRAM AUTHOR DESCRIPTION ID)
    if(NOT DEFINED A_${required})
      message(FATAL_ERROR "trovask_add_application: ${required} is missing")
    endif()
  endforeach()
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "trovask_add_application ${A_NAME}: unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT A_NAME MATCHES "^[A-Za-z][A-Za-z0-9_-]*$")
    message(FATAL_ERROR "trovask_add_application: NAME \"${A_NAME}\" must be a letter followed by letters, digits, _ or -")
  endif()
  foreach(text IN LISTS _TROVASK_RECORD_TEXTS)
    string(TOLOWER ${text} variable)
    _trovask_c_text(${variable} ${text} "${A_${text}}" ${_TROVASK_RECORD_SIZE_${text}})
  endforeach()
  _trovask_application_id(id "${A_ID}")
  set(disk "")
  set(disk_folder "")
  if(DEFINED A_DISK)
    get_filename_component(disk_folder "${A_DISK}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT IS_DIRECTORY "${disk_folder}")
      message(FATAL_ERROR "trovask_add_application: DISK ${disk_folder} is not a folder")
    endif()
    _trovask_c_text(disk DISK "${disk_folder}" 0)
  endif()
endmacro()

# The ID (decimal, or hexadecimal with 0x) in hexadecimal in out; a
# configure-time error unless it is a number of 32 bits.
function(_trovask_application_id out text)
  if(NOT text MATCHES "^(0[xX][0-9a-fA-F]?[0-9a-fA-F]?[0-9a-fA-F]?[0-9a-fA-F]?[0-9a-fA-F]?[0-9a-fA-F]?[0-9a-fA-F]?[0-9a-fA-F]|[0-9]+)$")
    message(FATAL_ERROR "trovask_add_application: ID ${text} is not a number of 32 bits")
  endif()
  math(EXPR value "${text}")
  string(LENGTH "${text}" length)
  if(length GREATER 10 OR value GREATER 4294967295)
    message(FATAL_ERROR "trovask_add_application: ID ${text} is not a number of 32 bits")
  endif()
  math(EXPR hex "${value}" OUTPUT_FORMAT HEXADECIMAL)
  set(${out} ${hex} PARENT_SCOPE)
endfunction()

# The header record of name, from the one template, as the file named in out.
function(_trovask_header_record out name id program author description)
  set(header ${CMAKE_CURRENT_BINARY_DIR}/${name}_header.cpp)
  set(TROVASK_APP_NAME ${name})
  set(TROVASK_APP_ID ${id})
  set(TROVASK_APP_PROGRAM "${program}")
  set(TROVASK_APP_AUTHOR "${author}")
  set(TROVASK_APP_DESCRIPTION "${description}")
  foreach(text IN LISTS _TROVASK_RECORD_TEXTS)
    set(TROVASK_APP_${text}_SIZE ${_TROVASK_RECORD_SIZE_${text}})
  endforeach()
  configure_file(${TROVASK_HEADER_TEMPLATE} ${header} @ONLY)
  set(${out} ${header} PARENT_SCOPE)
endfunction()

# The runner name on the simulated receiver, its main generated: every
# runner option, disk (a C string body, or empty) its default disk, program
# and description (C string bodies) in its --help.
function(_trovask_runner name disk program description)
  set(runner ${CMAKE_CURRENT_BINARY_DIR}/${name}_runner.cpp)
  set(TROVASK_APP_NAME ${name})
  set(TROVASK_APP_PROGRAM "${program}")
  set(TROVASK_APP_DESCRIPTION "${description}")
  set(TROVASK_APP_DISK "${disk}")
  configure_file(${TROVASK_RUNNER_TEMPLATE} ${runner} @ONLY)
  add_executable(${name} ${runner})
  trovask_warnings(${name})
  target_link_libraries(${name} PRIVATE ${name}_app Trovask::sim)
endfunction()

# The web page name.html of a WebAssembly build, its main generated too;
# disk_folder embedded when given.
function(_trovask_page name disk_folder)
  set(page_main ${CMAKE_CURRENT_BINARY_DIR}/${name}_page.cpp)
  set(TROVASK_APP_NAME ${name})
  configure_file(${TROVASK_PAGE_MAIN_TEMPLATE} ${page_main} @ONLY)
  if(disk_folder)
    trovask_web_page(${name} SOURCES ${page_main} LIBS ${name}_app DISK ${disk_folder})
  else()
    trovask_web_page(${name} SOURCES ${page_main} LIBS ${name}_app)
  endif()
endfunction()

# The receiver's image of name (name_image: name.elf, name.tap, name.map,
# name.syms) from header, the sources and the libraries.
function(_trovask_image name header)
  cmake_parse_arguments(I "" "" "SOURCES;LIBRARIES" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_executable(${name}_image ${TROVASK_STARTUP_SOURCE} ${I_SOURCES} ${header})
  set_target_properties(${name}_image PROPERTIES OUTPUT_NAME ${name} SUFFIX .elf LINK_DEPENDS ${TROVASK_LINKER_SCRIPT})
  trovask_target_code(${name}_image)
  # Only the header record and the start-up routine differ from the desk.
  target_compile_definitions(${name}_image PRIVATE TROVASK_TAP_IMAGE)
  # Debugging information whatever the build type, for gdb on the image
  # (trovask-debug): it stays in NAME.elf, the code is the same without it.
  target_compile_options(${name}_image PRIVATE -g)
  target_include_directories(${name}_image PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  # No start files and no C++ run time: the string functions come from the C
  # library, helpers the compiler calls from libgcc. The script fails the
  # link on static constructors, orphan handling on any section it does not place.
  target_link_options(${name}_image PRIVATE -nostdlib -static -no-pie
    -Wl,-T,${TROVASK_LINKER_SCRIPT} -Wl,--orphan-handling=error -Wl,--build-id=none -Wl,-Map,${out}.map)
  target_link_libraries(${name}_image PRIVATE ${I_LIBRARIES} Trovask::trovask Trovask::port -lc -lgcc)
  add_custom_command(TARGET ${name}_image POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${name}_image> ${out}.tap
    COMMAND ${CMAKE_NM} $<TARGET_FILE:${name}_image> > ${out}.syms
    BYPRODUCTS ${out}.tap ${out}.syms
    VERBATIM)
  set_target_properties(${name}_image PROPERTIES TROVASK_TAP_FILE ${out}.tap)
endfunction()

# trovask_add_application(NAME n SOURCES ... PROGRAM p AUTHOR a DESCRIPTION d ID id
#                         [LIBRARIES ...] [DISK folder])
# n_app: the sources and their header record, a library for the tests.
# n: the runner on the simulated receiver (where the kit has it), its main
#    generated: every runner option, DISK as its default disk.
# n_image (n.elf, n.tap, n.map, n.syms): the receiver's image, in a build for
#    the receiver's CPU.
# n.html: its web page, in a WebAssembly build (DISK embedded).
function(trovask_add_application)
  cmake_parse_arguments(A "" "NAME;PROGRAM;AUTHOR;DESCRIPTION;ID;DISK" "SOURCES;LIBRARIES" ${ARGN})
  _trovask_application_arguments()
  _trovask_header_record(header ${A_NAME} ${id} "${program}" "${author}" "${description}")

  add_library(${A_NAME}_app STATIC ${A_SOURCES} ${header})
  trovask_target_code(${A_NAME}_app)
  target_include_directories(${A_NAME}_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${A_NAME}_app PUBLIC ${A_LIBRARIES} Trovask::trovask)
  if(DEFINED A_DISK)
    set_target_properties(${A_NAME}_app PROPERTIES TROVASK_DISK "${disk_folder}")
  endif()

  if(TARGET Trovask::sim)
    _trovask_runner(${A_NAME} "${disk}" "${program}" "${description}")
  endif()
  if(COMMAND trovask_web_page)
    _trovask_page(${A_NAME} "${disk_folder}")
  endif()
  if(TROVASK_TAP_IMAGE)
    _trovask_image(${A_NAME} ${header} SOURCES ${A_SOURCES} LIBRARIES ${A_LIBRARIES})
  endif()
endfunction()

# trovask_add_test(name SOURCES a.cpp b.cpp [LIBS lib ...] [REFERENCES folder])
# A GoogleTest executable with the test kit, its tests registered with CTest.
# testkit::sourceDir() is the project's source folder, and
# testkit::matchesReference compares with the pictures in REFERENCES
# (default: ref_imgs/ beside the CMakeLists that adds the test) and leaves
# the pictures of a mismatch in testkit::outputDir(), the binary folder of
# that CMakeLists. All three are compiled into the test, since a test run
# by an emulator or under node does not see the shell's environment.
function(trovask_add_test name)
  cmake_parse_arguments(T "" "REFERENCES" "SOURCES;LIBS" ${ARGN})
  if(NOT COMMAND gtest_discover_tests)
    include(GoogleTest)
  endif()
  if(NOT DEFINED T_REFERENCES)
    set(T_REFERENCES ref_imgs)
  endif()
  get_filename_component(references "${T_REFERENCES}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(folders ${CMAKE_CURRENT_BINARY_DIR}/${name}_folders.cpp)
  _trovask_c_escape(source_dir "${PROJECT_SOURCE_DIR}")
  _trovask_c_escape(references "${references}")
  _trovask_c_escape(output_dir "${CMAKE_CURRENT_BINARY_DIR}")
  file(CONFIGURE OUTPUT ${folders} CONTENT "// The folders of ${name}, written by trovask_add_test.
#include \"testkit.h\"

const char* const testkit::kSourceDir = \"${source_dir}\";
const char* const testkit::kReferenceDir = \"${references}\";
const char* const testkit::kOutputDir = \"${output_dir}\";
")
  add_executable(${name} ${T_SOURCES} ${folders})
  trovask_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Trovask::testkit GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()

# trovask_replay_test(name runner recording): replays recordings/RECORDING.txt
# (beside the CMakeLists that adds the test; made with the runner's --record)
# with the runner and compares the display at every call with
# recordings/RECORDING.digests. After an intended change of what is drawn,
# TROVASK_UPDATE_REFS=1 ctest -R name rewrites the digests.
function(trovask_replay_test name runner recording)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} "-DEMU=${CMAKE_CROSSCOMPILING_EMULATOR}" -DEXE=$<TARGET_FILE:${runner}>
            -DRECORDING=${CMAKE_CURRENT_SOURCE_DIR}/recordings/${recording}.txt
            -DDIGESTS=${CMAKE_CURRENT_SOURCE_DIR}/recordings/${recording}.digests
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/replays -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/trovask_replay_check.cmake)
endfunction()

# trovask_noise_test(NAME name APPLICATION app SEED seed [PASSES passes]
#                    [KEY_EVERY calls] [ARGS option ...])
# The noise check of an application of trovask_add_application: its runner
# with --noise-check SEED and the runner options ARGS (its keys, say) must exit
# 0 (every result of the handler right, and the same display and heap at
# every pass as without noise). The keys of --keys go round for PASSES passes
# (default 200), a press every KEY_EVERY calls (default 3): --repeat PASSES
# --key-every KEY_EVERY. So every key meets the noise many times and the
# calls between presses carry noise alone, long enough that a handler which
# takes a non-key event's param1 for a key, or draws on one, is caught
# whatever the seed. PASSES 0: the keys once, the run as ARGS say; without
# --keys in ARGS neither applies. Where the
# image is built, the same on the image under taprun too, as name.Image. A
# WebAssembly build, which cannot run the application a second time from its
# start, has no noise test.
function(trovask_noise_test)
  cmake_parse_arguments(T "" "NAME;APPLICATION;SEED;PASSES;KEY_EVERY" "ARGS" ${ARGN})
  _trovask_busy_check("${T_NAME}" "${T_APPLICATION}" "${T_UNPARSED_ARGUMENTS}")
  if(NOT DEFINED T_PASSES)
    set(T_PASSES 200)
  endif()
  if(NOT DEFINED T_KEY_EVERY)
    set(T_KEY_EVERY 3)
  endif()
  foreach(number SEED PASSES KEY_EVERY)
    if(NOT T_${number} MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${T_NAME}: ${number} must be a number, not '${T_${number}}'")
    endif()
  endforeach()
  if(T_KEY_EVERY EQUAL 0)
    message(FATAL_ERROR "${T_NAME}: KEY_EVERY must be 1 or more")
  endif()
  # WebAssembly cannot copy its process for the run without noise.
  if(EMSCRIPTEN)
    return()
  endif()
  # Without --keys there is nothing to go round (and --key-every is refused).
  set(round "")
  if(T_ARGS MATCHES "(^|;)--keys(=|;)")
    set(round --key-every ${T_KEY_EVERY})
    if(T_PASSES GREATER 0)
      list(PREPEND round --repeat ${T_PASSES})
    endif()
  endif()
  _trovask_busy_test("${T_NAME}" "${T_APPLICATION}" --noise-check ${T_SEED} ${round} ${T_ARGS})
endfunction()

# trovask_soak_test(NAME name APPLICATION app PASSES passes [ARGS option ...])
# A soak run of an application of trovask_add_application: its runner with
# --soak PASSES and ARGS (the keys of --keys go round all the while) must exit
# 0 (neither the live heap nor the stack kept growing, everything released).
# The runner runs the application on a stack of its own and watches its
# deepest frame in every pass. Where the image is built, the same on the
# image under taprun too, as name.Image, which watches the image's own stack.
function(trovask_soak_test)
  cmake_parse_arguments(T "" "NAME;APPLICATION;PASSES" "ARGS" ${ARGN})
  _trovask_busy_check("${T_NAME}" "${T_APPLICATION}" "${T_UNPARSED_ARGUMENTS}")
  if(NOT T_PASSES MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${T_NAME}: PASSES must be a number")
  endif()
  _trovask_busy_test("${T_NAME}" "${T_APPLICATION}" --soak ${T_PASSES} ${T_ARGS})
endfunction()

# trovask_flicker_test(NAME name APPLICATION app [MOST pixels] [ARGS option ...])
# The flicker check of an application of trovask_add_application: its runner
# with --flicker-most MOST (default 0) and the runner options ARGS (its keys,
# say) must exit 0: in no pass does a pixel flicker (hold, between two calls
# of TAP_SystemProc, a value it held neither at the pass's start nor at its
# end) in more than MOST pixels, and the run ends clean. The runner's summary,
# which ctest --output-on-failure shows, has the report: the passes that
# flicker, the most in one pass with its pass and rectangle, the pixels
# written and changed per pass. The runner is the one of the desk (or of the
# build's CPU, under its emulator); an image under taprun has no such check.
function(trovask_flicker_test)
  cmake_parse_arguments(T "" "NAME;APPLICATION;MOST" "ARGS" ${ARGN})
  set(name "${T_NAME}")
  set(app "${T_APPLICATION}")
  if(NOT name OR NOT TARGET ${app}_app OR T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "trovask_flicker_test: NAME and APPLICATION (of trovask_add_application) are needed; "
                        "'${app}' is no application; left over: ${T_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT DEFINED T_MOST)
    set(T_MOST 0)
  endif()
  if(NOT T_MOST MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${name}: MOST must be a number of pixels, not '${T_MOST}'")
  endif()
  if(TARGET ${app})
    add_test(NAME ${name} COMMAND ${app} --flicker-most ${T_MOST} ${T_ARGS})
  endif()
endfunction()

# Refuses a busy test without a NAME, or of something but an application.
function(_trovask_busy_check name app leftover)
  if(NOT name OR NOT TARGET ${app}_app OR leftover)
    message(FATAL_ERROR "trovask_noise_test/trovask_soak_test: NAME and APPLICATION (of trovask_add_application) "
                        "are needed; '${app}' is no application; left over: ${leftover}")
  endif()
endfunction()

# The test name running the runner of app with the arguments after them,
# and, where its image is built, name.Image running the image under taprun:
# this project's target, or the kit's program (TROVASK_TAPRUN) under the emulator.
function(_trovask_busy_test name app)
  set(args ${ARGN})
  if(TARGET ${app})
    add_test(NAME ${name} COMMAND ${app} ${args})
  endif()
  if(NOT TARGET ${app}_image)
    return()
  endif()
  get_target_property(disk ${app}_app TROVASK_DISK)
  set(disk_args "")
  if(disk)
    set(disk_args --disk ${disk})
  elseif(NOT "--disk" IN_LIST args)
    message(FATAL_ERROR "${name}: the application ${app} has no DISK, and taprun needs one: give --disk DIR in ARGS")
  endif()
  if(TARGET taprun)
    set(taprun taprun)
  elseif(TROVASK_TAPRUN)
    set(taprun ${CMAKE_CROSSCOMPILING_EMULATOR} ${TROVASK_TAPRUN})
  else()
    message(FATAL_ERROR "${name}: no taprun to run ${app}.tap with (the kit's receiver half installs it)")
  endif()
  get_target_property(tap ${app}_image TROVASK_TAP_FILE)
  add_test(NAME ${name}.Image COMMAND ${taprun} ${tap} ${disk_args} ${args})
endfunction()

# trovask_cost_test(name app DISK folder MEAN instructions MOST instructions
#                   [PASSES first-last] [OPTIONS taprun options...])
# In a build for the receiver's CPU: runs app's image under qemu-mips with
# trovask-cost (taprun --disk folder and the OPTIONS, scripted keys among
# them) and fails when the image's mean or most expensive pass, over PASSES
# (default: 2 to the last; the first loads the application), takes more
# instructions than its budget, printing the profile's top functions.
# Instruction counts are exact and the same in every run: the test asserts
# no time. A budget of 20 ms x clock fits a 20 ms field at that clock, one
# instruction per cycle. Elsewhere it adds nothing.
function(trovask_cost_test name app)
  if(NOT TROVASK_TAP_IMAGE)
    return()
  endif()
  cmake_parse_arguments(C "" "DISK;MEAN;MOST;PASSES" "OPTIONS" ${ARGN})
  foreach(required DISK MEAN MOST)
    if(NOT DEFINED C_${required})
      message(FATAL_ERROR "trovask_cost_test(${name}): ${required} is missing")
    endif()
  endforeach()
  foreach(budget MEAN MOST)
    if(NOT C_${budget} MATCHES "^[1-9][0-9]*$")
      message(FATAL_ERROR "trovask_cost_test(${name}): ${budget} ${C_${budget}} is not a number of instructions")
    endif()
  endforeach()
  get_filename_component(disk "${C_DISK}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_target_property(tap ${app}_image TROVASK_TAP_FILE)
  if(TARGET taprun)
    # This repository: its own script and taprun.
    set(cost ${PROJECT_SOURCE_DIR}/sim/trovask-cost --taprun $<TARGET_FILE:taprun>)
  else()
    # The kit: bin/trovask-cost, which finds the kit's taprun itself.
    get_filename_component(cost "${TROVASK_KIT_DATADIR}/../../../bin/trovask-cost" ABSOLUTE)
  endif()
  if(C_PASSES)
    list(APPEND cost --passes ${C_PASSES})
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} "-DCOST=${cost}" -DIMAGE=${tap} "-DOPTIONS=--disk;${disk};${C_OPTIONS}"
            -DMEAN=${C_MEAN} -DMOST=${C_MOST} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/cost/${name}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/trovask_cost_check.cmake)
  set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()

# trovask_page_test(name app [KEYS key,key,...] [PASSES n ...])
# In a WebAssembly build: opens app's page in headless Chromium, presses the
# KEYS on its remote (key k during pass k, then exit; default right,down) and
# checks that the canvas at each of the PASSES (default: every one) and after
# the end equals the display the desk runner dumps with the same --keys. The
# desk runner is app in the desk build named by TROVASK_DESK_BUILD (cmake
# -DTROVASK_DESK_BUILD=build); without it, or without Chromium and node's ws
# module, the test is skipped with a one-line reason. Elsewhere it adds nothing.
function(trovask_page_test name app)
  if(NOT TARGET ${app}_web)
    return()
  endif()
  cmake_parse_arguments(P "" "KEYS" "PASSES" ${ARGN})
  if(NOT DEFINED P_KEYS)
    set(P_KEYS right,down)
  endif()
  string(REPLACE ";" "," passes "${P_PASSES}")
  set(TROVASK_DESK_BUILD "" CACHE PATH "The project's desk build, whose runners the page tests compare with")
  if(DEFINED TROVASK_KIT_DATADIR)
    set(script ${TROVASK_KIT_DATADIR}/browser_test.js)
  else()
    set(script ${PROJECT_SOURCE_DIR}/web/test/browser_test.js)
  endif()
  find_program(TROVASK_NODE NAMES node nodejs)
  if(NOT TROVASK_NODE)
    message(FATAL_ERROR "trovask_page_test(${name}): node not found (apt-get install nodejs)")
  endif()
  get_filename_component(desk "${TROVASK_DESK_BUILD}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
  if(TROVASK_DESK_BUILD AND EXISTS "${desk}/CMakeCache.txt")
    add_test(NAME ${name} COMMAND ${TROVASK_NODE} ${script} app ${TROVASK_PAGE_DIR}
      ${CMAKE_CURRENT_BINARY_DIR}/page_test/${name} ${desk}/${app} ${app} ${P_KEYS} ${passes})
  else()
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo
      "SKIP: no desk build to compare ${app}'s page with (configure with -DTROVASK_DESK_BUILD=DIR)")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "^SKIP: ")
  endif()
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 ENVIRONMENT "NODE_PATH=/usr/share/nodejs")
endfunction()
