# The receiver in a web page, for emscripten builds: included before the
# applications' folders, so each of them can give itself a page.

# Where the pages land; open index.html there.
set(TROVASK_PAGE_DIR ${PROJECT_BINARY_DIR}/web/page)
# The main of an application's page, which trovask_add_application fills in.
set(TROVASK_PAGE_MAIN_TEMPLATE ${PROJECT_SOURCE_DIR}/web/page_main.cpp.in)

# trovask_web_page(NAME SOURCES ... LIBS ... [DISK folder]): NAME.js (the
# program, its WebAssembly inside, the disk embedded at /disk; default: the
# project's data/) and NAME.html. The sources hold a main that calls
# sim::webRun (web/webrun.h); trovask_add_application makes one for every
# application, so this is called by hand only for a main of another kind.
function(trovask_web_page name)
  cmake_parse_arguments(P "" "DISK" "SOURCES;LIBS" ${ARGN})
  if(NOT DEFINED P_DISK)
    set(P_DISK ${PROJECT_SOURCE_DIR}/data)
  endif()
  add_executable(${name}_web ${P_SOURCES})
  trovask_warnings(${name}_web)
  target_link_libraries(${name}_web PRIVATE ${P_LIBS} trovask_webrun)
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
  configure_file(${PROJECT_SOURCE_DIR}/web/page/app.html ${TROVASK_PAGE_DIR}/${name}.html @ONLY)
endfunction()

