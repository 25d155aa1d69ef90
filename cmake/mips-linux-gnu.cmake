# Toolchain for the receiver's CPU: 32-bit big-endian MIPS (mips32r2, o32).
#
#   cmake -S . -B build-cross -DCMAKE_TOOLCHAIN_FILE=cmake/mips-linux-gnu.cmake
#
# Installed with the kit as PREFIX/share/trovask/mips-linux-gnu.cmake, it also
# makes find_package(Trovask) find the kit's MIPS build in PREFIX/mips-linux-gnu/.
#
# Programs built with it run on the desk under qemu-mips, which CTest uses as
# the emulator of every test. scripts/cross.sh installs both and runs the suite.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)

set(TROVASK_CROSS_TRIPLE mips-linux-gnu)
set(TROVASK_CROSS_SYSROOT /usr/${TROVASK_CROSS_TRIPLE})

set(CMAKE_C_COMPILER ${TROVASK_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TROVASK_CROSS_TRIPLE}-g++)
set(CMAKE_OBJCOPY ${TROVASK_CROSS_TRIPLE}-objcopy CACHE FILEPATH "objcopy of the target")
set(CMAKE_NM ${TROVASK_CROSS_TRIPLE}-nm CACHE FILEPATH "nm of the target")

# The target's dynamic loader and libraries live in the cross sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mips -L ${TROVASK_CROSS_SYSROOT})

set(CMAKE_FIND_ROOT_PATH ${TROVASK_CROSS_SYSROOT})
get_filename_component(_trovask_kit_mips "${CMAKE_CURRENT_LIST_DIR}/../../${TROVASK_CROSS_TRIPLE}" ABSOLUTE)
if(EXISTS "${_trovask_kit_mips}/lib/cmake/Trovask/TrovaskConfig.cmake")
  list(APPEND CMAKE_FIND_ROOT_PATH ${_trovask_kit_mips})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
