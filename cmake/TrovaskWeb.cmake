# The receiver in a web page, for emscripten builds: included before the
# applications' folders in this repository, and by TrovaskConfig.cmake in a
# project of its own, so that trovask_add_application gives each
# application its page.
include_guard(GLOBAL)

if(DEFINED TROVASK_KIT_DATADIR)
  # The installed kit: the pages land in the build folder's page/, beside
  # the page's script and style.
  set(TROVASK_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
  set(_trovask_page_files ${TROVASK_KIT_DATADIR}/page)
  set(TROVASK_PAGE_MAIN_TEMPLATE ${TROVASK_KIT_DATADIR}/page_main.cpp.in)
  foreach(file trovask.js trovask.css)
    configure_file(${_trovask_page_files}/${file} ${TROVASK_PAGE_DIR}/${file} COPYONLY)
  endforeach()
  # A page without a disk of its own starts on an empty one.
  set(_trovask_page_disk ${CMAKE_BINARY_DIR}/page_empty_disk)
  file(MAKE_DIRECTORY ${_trovask_page_disk})
else()
  # This repository: web/ copies the page's own files and the index.
  set(TROVASK_PAGE_DIR ${PROJECT_BINARY_DIR}/web/page)
  set(_trovask_page_files ${PROJECT_SOURCE_DIR}/web/page)
  set(TROVASK_PAGE_MAIN_TEMPLATE ${PROJECT_SOURCE_DIR}/web/page_main.cpp.in)
  set(_trovask_page_disk ${PROJECT_SOURCE_DIR}/data)
endif()

# trovask_web_page(NAME SOURCES ... LIBS ... [DISK folder]): NAME.js (the
# program, its WebAssembly inside, the disk embedded at /disk; default: this
# repository's data/, an empty disk in a project of its own) and NAME.html in
# TROVASK_PAGE_DIR. The sources hold a main that calls sim::webRun
# (webrun.h); trovask_add_application makes one for every application, so
# this is called by hand only for a main of another kind.
function(trovask_web_page name)
  cmake_parse_arguments(P "" "DISK" "SOURCES;LIBS" ${ARGN})
  if(NOT DEFINED P_DISK)
    set(P_DISK ${_trovask_page_disk})
  endif()
  add_executable(${name}_web ${P_SOURCES})
  trovask_warnings(${name}_web)
  target_link_libraries(${name}_web PRIVATE ${P_LIBS} Trovask::webrun)
  set_target_properties(${name}_web PROPERTIES OUTPUT_NAME ${name} SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${TROVASK_PAGE_DIR} TROVASK_PAGE ON)
  # Asyncify lets TAP_SystemProc sleep until the page's next pass, so the
  # application's own frame loop runs unchanged. One file with the
  # WebAssembly inside and the disk embedded loads from file:// as well as
  # from any static file server. Each run is a fresh instance, so the
  # application's own state starts anew with every disk.
  target_link_options(${name}_web PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sSINGLE_FILE=1
    -sMODULARIZE=1 -sEXPORT_NAME=createTrovaskApp -sINVOKE_RUN=1 -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString -sENVIRONMENT=web
    --embed-file ${P_DISK}@/disk)
  file(GLOB disk_files ${P_DISK}/*)
  set_property(TARGET ${name}_web APPEND PROPERTY LINK_DEPENDS ${disk_files})
  set(TROVASK_APP ${name})
  configure_file(${_trovask_page_files}/app.html ${TROVASK_PAGE_DIR}/${name}.html @ONLY)
endfunction()
