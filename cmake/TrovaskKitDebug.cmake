# The kit's debug flavour (included by TrovaskInstall.cmake): the libraries
# of the receiver's code - the library, the port and the disk's loaders -
# compiled a second time without optimisation, so that a debugger shows their
# arguments and locals, installed beside the Release ones as
# lib/LIBRARY-debug.a.
#
#   cmake -S . -B build-debug -DCMAKE_PREFIX_PATH=<kit> -DCMAKE_BUILD_TYPE=Debug
#
# The package gives them as the configuration DEBUG of the same imported
# targets (Trovask::trovask, ::port, ::loadimage, ::loaddata), in TrovaskTargets-debug.cmake,
# the per-configuration file a build of each configuration installs; the
# package config maps every other build type, none among them, to RELEASE.
# Only these archives are built a second time, in the Release tree, with the
# options of their Release targets (the prefix maps among them, so that no
# installed file names this machine's folders); the simulated receiver, the
# test kit and the tools stay Release only. The WebAssembly half has no
# debug flavour: its libraries carry no debugging information at all and the
# kit has no debugger for the page.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release" OR EMSCRIPTEN OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  return()
endif()

set(_trovask_debug_import "# The kit's debug flavour of the receiver's libraries, for a project's
# CMAKE_BUILD_TYPE=Debug (written by TrovaskKitDebug.cmake as CMake writes
# the file of a configuration).
")
foreach(library trovask trovask_port trovask_loadimage trovask_loaddata)
  get_target_property(sources ${library} SOURCES)
  get_target_property(dir ${library} SOURCE_DIR)
  list(TRANSFORM sources PREPEND ${dir}/ REGEX "^[^/]")
  add_library(${library}_debug STATIC EXCLUDE_FROM_ALL ${sources})
  # -O0 after the Release flags wins over their -O3; the link-time
  # optimisation of the Release targets is left out.
  set_target_properties(${library}_debug PROPERTIES OUTPUT_NAME ${library}-debug INTERPROCEDURAL_OPTIMIZATION OFF
    INTERPROCEDURAL_OPTIMIZATION_RELEASE OFF)
  target_link_libraries(${library}_debug PRIVATE ${library})
  target_include_directories(${library}_debug PRIVATE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${library}_debug PRIVATE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
  target_compile_options(${library}_debug PRIVATE $<TARGET_PROPERTY:${library},COMPILE_OPTIONS> -O0 -g -UNDEBUG)
  add_dependencies(trovask_kit ${library}_debug)
  install(TARGETS ${library}_debug ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

  get_target_property(name ${library} EXPORT_NAME)
  if(NOT name)
    set(name ${library})
  endif()
  set(file "\${_IMPORT_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:${library}_debug>")
  string(APPEND _trovask_debug_import "
set_property(TARGET Trovask::${name} APPEND PROPERTY IMPORTED_CONFIGURATIONS DEBUG)
set_target_properties(Trovask::${name} PROPERTIES
  IMPORTED_LINK_INTERFACE_LANGUAGES_DEBUG \"CXX\"
  IMPORTED_LOCATION_DEBUG \"${file}\")
list(APPEND _cmake_import_check_targets Trovask::${name})
list(APPEND _cmake_import_check_files_for_Trovask::${name} \"${file}\")
")
endforeach()
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/TrovaskTargets-debug.cmake CONTENT "${_trovask_debug_import}")
install(FILES ${PROJECT_BINARY_DIR}/TrovaskTargets-debug.cmake DESTINATION ${TROVASK_INSTALL_CMAKEDIR})
