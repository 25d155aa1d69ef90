# cmake --install: the kit for applications built outside this repository.
#
#   PREFIX/include/trovask/           every header an application or its tests include
#   PREFIX/lib/                       the static libraries; the receiver's (trovask,
#                                     trovask_port, trovask_loadimage, trovask_loaddata) also as
#                                     LIBRARY-debug.a, unoptimised, for a Debug build
#                                     (TrovaskKitDebug.cmake)
#   PREFIX/lib/cmake/Trovask/         find_package(Trovask): targets Trovask::trovask,
#                                     ::port, ::host, ::loadimage, ::loaddata, ::sim, ::stb (the
#                                     simulator's picture codecs), ::simload, ::testkit,
#                                     ::webrun (WebAssembly), trovask_add_application,
#                                     trovask_add_test, trovask_replay_test,
#                                     trovask_cost_test, trovask_page_test
#   PREFIX/share/trovask/             header record, runner and page templates, start-up
#                                     routine, linker script, the toolchain files for the
#                                     receiver and WebAssembly, the new project's template,
#                                     the page test's browser_test.js, source/ (the
#                                     libraries' sources, for the debugger);
#                                     in a build for the receiver's CPU stack-usage/,
#                                     the frame sizes of the library's functions
#   PREFIX/share/doc/trovask/         the guide and the references (docs/), in the desk's half
#   PREFIX/bin/                       the desk tools, trovask-new, trovask-debug and
#                                     trovask-cost; taprun in a build for the receiver's CPU
#
# A cross build for the receiver's CPU installs its half into
# PREFIX/mips-linux-gnu/, a WebAssembly build into PREFIX/wasm32-emscripten/,
# where the installed toolchain files find them (scripts/kit.sh does all three).
# The target trovask_kit builds exactly what is installed.
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(TROVASK_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Trovask)
set(TROVASK_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/trovask)
set(TROVASK_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/trovask)

# The test kit is installed where GoogleTest is a package of the system, and
# in the receiver's half with the GoogleTest it compiled from source (its
# tests run under qemu-mips); the WebAssembly build keeps its GoogleTest to
# itself.
set(_trovask_kit trovask trovask_port trovask_host_api trovask_loadimage trovask_loaddata trovask_sim trovask_stb)
set(TROVASK_KIT_TESTKIT OFF)
set(TROVASK_KIT_OWN_GTEST OFF)
set(_trovask_kit_gtest)
if(TARGET trovask_testkit AND NOT CMAKE_CROSSCOMPILING)
  set(TROVASK_KIT_TESTKIT ON)
elseif(TARGET trovask_testkit AND CMAKE_SYSTEM_PROCESSOR STREQUAL "mips")
  set(TROVASK_KIT_TESTKIT ON)
  set(TROVASK_KIT_OWN_GTEST ON)
  set(_trovask_kit_gtest gtest gtest_main)
endif()
if(TROVASK_KIT_TESTKIT)
  list(APPEND _trovask_kit trovask_testkit)
endif()
# The image loader is left out where it cannot be built (WebAssembly).
if(TARGET trovask_simload)
  list(APPEND _trovask_kit trovask_simload)
endif()
if(TARGET trovask_webrun)
  list(APPEND _trovask_kit trovask_webrun)
endif()
# What a project of its own needs of every target: the language level of the
# headers. Receiver code is built with link-time optimisation in Release;
# its objects keep their machine code too (the installed ones only that,
# below), so a project linking them with
# another compiler (clang) or without that optimisation still links. The
# file names the libraries hold (in the test kit's messages) start at
# trovask/, not at this machine's source folder. The kit's Release build
# carries debugging information, its source files named under /trovask/ (the
# build's under /trovask/build), where gdb finds them installed
# (share/trovask/source/; trovask-debug maps the one to the other). No
# installed file names the folders of this machine.
set(TROVASK_KIT_SOURCE_NAME /trovask)
foreach(target IN LISTS _trovask_kit)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_compile_features(${target} INTERFACE cxx_std_17)
  else()
    target_compile_features(${target} PUBLIC cxx_std_17)
    target_compile_options(${target} PRIVATE -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=trovask/
      $<$<CONFIG:Release>:-fdebug-prefix-map=${PROJECT_SOURCE_DIR}/=${TROVASK_KIT_SOURCE_NAME}/
                          -fdebug-prefix-map=${PROJECT_BINARY_DIR}=${TROVASK_KIT_SOURCE_NAME}/build>)
    if(NOT EMSCRIPTEN)
      target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-g>)
    endif()
    # The line tables of gcc's own, not the assembler's: the assembler's
    # names the build's folder unmapped in a fat object.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-gno-as-loc-support>)
    endif()
    get_target_property(ipo ${target} INTERPROCEDURAL_OPTIMIZATION_RELEASE)
    if(ipo AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-ffat-lto-objects>)
    endif()
  endif()
endforeach()
install(TARGETS ${_trovask_kit} EXPORT TrovaskTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${TROVASK_INSTALL_INCLUDEDIR})
if(TROVASK_KIT_OWN_GTEST)
  install(TARGETS ${_trovask_kit_gtest} EXPORT TrovaskGTestTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(EXPORT TrovaskGTestTargets NAMESPACE GTest:: DESTINATION ${TROVASK_INSTALL_CMAKEDIR})
  install(DIRECTORY ${TROVASK_GTEST_SOURCE}/googletest/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()
install(EXPORT TrovaskTargets NAMESPACE Trovask:: DESTINATION ${TROVASK_INSTALL_CMAKEDIR})

# gcc streams each translation unit's source file name, the clone's absolute
# path, into the compressed link-time sections, where no prefix map reaches.
# The installed libraries keep only their fat objects' plain code (the code
# the frame sizes below describe): a project's link, with link-time
# optimisation or without, takes them as plain objects.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_OBJCOPY)
  foreach(target IN LISTS _trovask_kit)
    get_target_property(type ${target} TYPE)
    get_target_property(ipo ${target} INTERPROCEDURAL_OPTIMIZATION_RELEASE)
    if(type STREQUAL "STATIC_LIBRARY" AND ipo)
      install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --wildcard
        --remove-section=.gnu.lto_* --remove-section=.gnu.debuglto_*
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:${target}>\"
        COMMAND_ERROR_IS_FATAL ANY)")
    endif()
  endforeach()
endif()

file(GLOB _trovask_headers
  ${PROJECT_SOURCE_DIR}/_trovask_/*.h ${PROJECT_SOURCE_DIR}/hw/*.h ${PROJECT_SOURCE_DIR}/host/*.h
  ${PROJECT_SOURCE_DIR}/app/loadimage.h ${PROJECT_SOURCE_DIR}/app/loaddata.h ${PROJECT_SOURCE_DIR}/app/charset.h ${PROJECT_SOURCE_DIR}/sim/*.h)
if(TROVASK_KIT_TESTKIT)
  list(APPEND _trovask_headers ${PROJECT_SOURCE_DIR}/tests/testkit.h ${PROJECT_SOURCE_DIR}/tests/sweep.h)
endif()
if(TARGET trovask_webrun)
  list(APPEND _trovask_headers ${PROJECT_SOURCE_DIR}/web/webrun.h)
endif()
install(FILES ${_trovask_headers} DESTINATION ${TROVASK_INSTALL_INCLUDEDIR})
# The libraries' sources and headers for the debugger, in the folders of
# this repository (what the debugging information names under /trovask/);
# files generated in the build are left out.
set(_trovask_sources ${_trovask_headers})
foreach(target IN LISTS _trovask_kit)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\$<" AND sources)
      get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${dir}")
      list(APPEND _trovask_sources "${source}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES _trovask_sources)
foreach(source IN LISTS _trovask_sources)
  file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${source}")
  string(FIND "${source}/" "${PROJECT_BINARY_DIR}/" in_build)
  if(NOT relative MATCHES "^\\.\\./" AND NOT in_build EQUAL 0)
    get_filename_component(folder "${relative}" DIRECTORY)
    install(FILES "${source}" DESTINATION ${TROVASK_INSTALL_DATADIR}/source/${folder})
  endif()
endforeach()

install(FILES ${TROVASK_HEADER_TEMPLATE} ${TROVASK_RUNNER_TEMPLATE} ${TROVASK_STARTUP_SOURCE} ${TROVASK_LINKER_SCRIPT}
              ${PROJECT_SOURCE_DIR}/cmake/mips-linux-gnu.cmake ${PROJECT_SOURCE_DIR}/cmake/wasm32-emscripten.cmake
              ${PROJECT_SOURCE_DIR}/web/page_main.cpp.in ${PROJECT_SOURCE_DIR}/web/test/browser_test.js
        DESTINATION ${TROVASK_INSTALL_DATADIR})
install(FILES ${PROJECT_SOURCE_DIR}/web/page/app.html ${PROJECT_SOURCE_DIR}/web/page/trovask.js
              ${PROJECT_SOURCE_DIR}/web/page/trovask.css
        DESTINATION ${TROVASK_INSTALL_DATADIR}/page)
if(NOT CMAKE_CROSSCOMPILING)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/kit/template/ DESTINATION ${TROVASK_INSTALL_DATADIR}/template)
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/kit/trovask-new DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The guide and the references with the pictures and files they link to, in
# the desk's half: PREFIX/share/doc/trovask/guide.md, where a new project's
# README links (docs/ but its scripts and a failed test's pictures).
if(NOT CMAKE_CROSSCOMPILING)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}
    PATTERN "*.sh" EXCLUDE PATTERN ".gitignore" EXCLUDE PATTERN "*_err.png" EXCLUDE)
endif()
# The desk's tools run on the desk; what a build for the receiver's CPU adds
# is what runs under qemu-mips: taprun.
set(_trovask_kit_programs)
if(CMAKE_CROSSCOMPILING)
  set(_trovask_programs taprun)
else()
  set(_trovask_programs trovask-img trovask-font trovask-text trovask-data trovask-sample-art)
endif()
foreach(tool IN LISTS _trovask_programs)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    list(APPEND _trovask_kit_programs ${tool})
  endif()
endforeach()
# The libraries keep their debugging information (its names mapped, above);
# GoogleTest and the programs, built without the mapping, go without theirs.
if(CMAKE_STRIP AND NOT EMSCRIPTEN)
  set(_trovask_installed "${CMAKE_INSTALL_LIBDIR}/libgtest*.a")
  foreach(tool IN LISTS _trovask_kit_programs)
    list(APPEND _trovask_installed "${CMAKE_INSTALL_BINDIR}/${tool}")
  endforeach()
  list(TRANSFORM _trovask_installed PREPEND "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/")
  install(CODE "file(GLOB _trovask_files ${_trovask_installed})
    foreach(_trovask_file IN LISTS _trovask_files)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug \"\${_trovask_file}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()")
endif()
# cmake --build DIR --target trovask_kit: everything the install takes, nothing else.
add_custom_target(trovask_kit)
add_dependencies(trovask_kit ${_trovask_kit} ${_trovask_kit_programs} ${_trovask_kit_gtest})
# The receiver's libraries again without optimisation, for a project's Debug build.
include(TrovaskKitDebug)
# The sample television, for a project's --video <kit>/share/trovask/video.
if(TARGET trovask_sample_video)
  install(FILES ${TROVASK_SAMPLE_VIDEO_FRAMES} DESTINATION ${TROVASK_INSTALL_DATADIR}/video)
  add_dependencies(trovask_kit trovask_sample_video)
endif()
# gdb and the cost profile on an image: desk scripts that drive taprun under
# qemu-mips. The receiver's half gives the frame sizes of its code for the profile.
if(NOT CMAKE_CROSSCOMPILING)
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/sim/trovask-debug ${PROJECT_SOURCE_DIR}/sim/trovask-cost
          DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# Each library's .su files become one, LIBRARY.su, without the folders of
# the source (the kit holds no path of this machine). gcc writes no .su file
# for a compile with link-time optimisation: there the frames come from a
# compile of the same sources without it (LIBRARY_frames, built with the
# kit), the code of the library's fat objects. A library without frames
# fails the install.
if(TROVASK_TAP_IMAGE)
  set(_trovask_stack_usage [[
file(GLOB_RECURSE _su "@objects@/CMakeFiles/@library@.dir/*.su" "@PROJECT_BINARY_DIR@/CMakeFiles/@library@_frames.dir/*.su")
set(_lines "")
foreach(_file IN LISTS _su)
  file(STRINGS "${_file}" _file_lines)
  foreach(_line IN LISTS _file_lines)
    string(REGEX REPLACE "^[^	]*/" "" _line "${_line}")
    string(APPEND _lines "${_line}
")
  endforeach()
endforeach()
if(_lines STREQUAL "")
  message(FATAL_ERROR "no frame sizes (.su files) for @library@ in @objects@: build the target trovask_kit first")
endif()
file(WRITE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@TROVASK_INSTALL_DATADIR@/stack-usage/@library@.su" "${_lines}")
]])
  foreach(library trovask trovask_port trovask_loadimage trovask_loaddata)
    get_target_property(ipo ${library} INTERPROCEDURAL_OPTIMIZATION_RELEASE)
    if(ipo AND CMAKE_BUILD_TYPE STREQUAL "Release")
      get_target_property(sources ${library} SOURCES)
      get_target_property(dir ${library} SOURCE_DIR)
      list(TRANSFORM sources PREPEND ${dir}/ REGEX "^[^/]")
      add_library(${library}_frames OBJECT EXCLUDE_FROM_ALL ${sources})
      target_link_libraries(${library}_frames PRIVATE ${library})
      target_include_directories(${library}_frames PRIVATE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
      target_compile_definitions(${library}_frames PRIVATE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
      target_compile_options(${library}_frames PRIVATE $<TARGET_PROPERTY:${library},COMPILE_OPTIONS> -fno-lto)
      add_dependencies(trovask_kit ${library}_frames)
    endif()
    get_target_property(objects ${library} BINARY_DIR)
    string(CONFIGURE "${_trovask_stack_usage}" _trovask_code @ONLY)
    install(CODE "${_trovask_code}")
  endforeach()
endif()

# What the simulated receiver was built with, so the package asks for the same.
get_target_property(_trovask_sim_links trovask_sim LINK_LIBRARIES)
set(TROVASK_KIT_SDL2 OFF)
if("SDL2::SDL2" IN_LIST _trovask_sim_links)
  set(TROVASK_KIT_SDL2 ON)
endif()
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TrovaskConfig.cmake.in
  ${PROJECT_BINARY_DIR}/TrovaskConfig.cmake INSTALL_DESTINATION ${TROVASK_INSTALL_CMAKEDIR}
  PATH_VARS TROVASK_INSTALL_DATADIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TrovaskConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TrovaskConfig.cmake ${PROJECT_BINARY_DIR}/TrovaskConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/TrovaskApplication.cmake ${PROJECT_SOURCE_DIR}/cmake/TrovaskWeb.cmake
              ${PROJECT_SOURCE_DIR}/cmake/trovask_replay_check.cmake ${PROJECT_SOURCE_DIR}/cmake/trovask_cost_check.cmake
        DESTINATION ${TROVASK_INSTALL_CMAKEDIR})
