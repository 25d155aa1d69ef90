# Toolchain for the web pages of a project built with the installed kit:
# emscripten's own toolchain file, and find_package(Trovask) finding the
# kit's WebAssembly build in PREFIX/wasm32-emscripten/.
#
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=PREFIX/share/trovask/wasm32-emscripten.cmake
#
# (emcmake cmake -S . -B build-web -DCMAKE_FIND_ROOT_PATH=PREFIX/wasm32-emscripten does the same.)
find_program(_trovask_emcc emcc)
if(NOT _trovask_emcc)
  message(FATAL_ERROR "emcc not found: install emscripten (apt-get install emscripten)")
endif()
get_filename_component(_trovask_emcc "${_trovask_emcc}" REALPATH)
get_filename_component(_trovask_emscripten "${_trovask_emcc}" DIRECTORY)
# The tests run under node. Node 18 and later fetch a program's WebAssembly
# with their own fetch, which this emscripten's loader cannot use on a file
# name: without it, node reads the file.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(_trovask_node NAMES node nodejs)
  if(_trovask_node)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${_trovask_node};--no-experimental-fetch" CACHE STRING
      "node, reading the WebAssembly file itself")
  endif()
endif()
include("${_trovask_emscripten}/cmake/Modules/Platform/Emscripten.cmake")

get_filename_component(_trovask_kit_web "${CMAKE_CURRENT_LIST_DIR}/../../wasm32-emscripten" ABSOLUTE)
if(NOT EXISTS "${_trovask_kit_web}/lib/cmake/Trovask/TrovaskConfig.cmake")
  message(FATAL_ERROR "this kit has no WebAssembly half in ${_trovask_kit_web}: install it with scripts/kit.sh PREFIX --web")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${_trovask_kit_web})
