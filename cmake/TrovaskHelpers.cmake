# Shared build settings and the one helper that adds a test.

# Warnings for every target of the project.
function(trovask_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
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
endfunction()

# The sanitizer build instruments every target the build compiles, ours and
# any built from source beside them, so that instrumented and uninstrumented
# code never mix: the one place where flags are set for the whole build.
if(TROVASK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# trovask_add_test(name SOURCES a.cpp b.cpp [LIBS lib ...])
# Builds a GoogleTest executable and registers its tests with CTest.
function(trovask_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  trovask_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} trovask_testkit GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "TROVASK_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
