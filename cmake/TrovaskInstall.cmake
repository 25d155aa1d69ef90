# cmake --install: the kit for applications built outside this repository.
#
#   PREFIX/include/trovask/           every header an application or its tests include
#   PREFIX/lib/                       the static libraries
#   PREFIX/lib/cmake/Trovask/         find_package(Trovask): targets Trovask::trovask,
#                                     ::port, ::host, ::loadimage, ::sim, ::stb (the
#                                     simulator's picture codecs), ::simload, ::testkit,
#                                     and trovask_add_application
#   PREFIX/share/trovask/             header record and runner templates, start-up
#                                     routine, linker script, the MIPS toolchain file,
#                                     the new project's template
#   PREFIX/bin/                       the tools, trovask-new, taprun (MIPS builds)
#
# A cross build for the receiver's CPU installs the same into
# PREFIX/mips-linux-gnu/, where the installed toolchain file finds it.
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(TROVASK_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Trovask)
set(TROVASK_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/trovask)
set(TROVASK_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/trovask)

# The test kit is installed where GoogleTest is a package of the system; the
# cross build compiles GoogleTest from source and keeps it to itself.
set(_trovask_kit trovask trovask_port trovask_host_api trovask_loadimage trovask_sim trovask_stb)
set(TROVASK_KIT_TESTKIT OFF)
if(TARGET trovask_testkit AND NOT CMAKE_CROSSCOMPILING)
  set(TROVASK_KIT_TESTKIT ON)
  list(APPEND _trovask_kit trovask_testkit)
endif()
# The image loader is left out where it cannot be built (WebAssembly).
if(TARGET trovask_simload)
  list(APPEND _trovask_kit trovask_simload)
endif()
install(TARGETS ${_trovask_kit} EXPORT TrovaskTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${TROVASK_INSTALL_INCLUDEDIR})
install(EXPORT TrovaskTargets NAMESPACE Trovask:: DESTINATION ${TROVASK_INSTALL_CMAKEDIR})

file(GLOB _trovask_headers
  ${PROJECT_SOURCE_DIR}/_trovask_/*.h ${PROJECT_SOURCE_DIR}/hw/*.h ${PROJECT_SOURCE_DIR}/host/*.h
  ${PROJECT_SOURCE_DIR}/app/loadimage.h ${PROJECT_SOURCE_DIR}/app/charset.h ${PROJECT_SOURCE_DIR}/sim/*.h)
if(TROVASK_KIT_TESTKIT)
  list(APPEND _trovask_headers ${PROJECT_SOURCE_DIR}/tests/testkit.h)
endif()
install(FILES ${_trovask_headers} DESTINATION ${TROVASK_INSTALL_INCLUDEDIR})

install(FILES ${TROVASK_HEADER_TEMPLATE} ${TROVASK_RUNNER_TEMPLATE} ${TROVASK_STARTUP_SOURCE} ${TROVASK_LINKER_SCRIPT}
              ${PROJECT_SOURCE_DIR}/cmake/mips-linux-gnu.cmake
        DESTINATION ${TROVASK_INSTALL_DATADIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/kit/template/ DESTINATION ${TROVASK_INSTALL_DATADIR}/template)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/kit/trovask-new DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(tool trovask-img trovask-font trovask-sample-art taprun)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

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
              ${PROJECT_SOURCE_DIR}/cmake/TrovaskApplication.cmake
        DESTINATION ${TROVASK_INSTALL_CMAKEDIR})
