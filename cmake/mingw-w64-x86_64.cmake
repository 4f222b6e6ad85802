# Cross-compiles for 64-bit Windows on Debian with MinGW-w64 (the posix-thread compilers, which give
# std::thread and the C++ runtime the MinGW Qt was built with).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_target x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_target}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_target}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_target}-windres)
set(CMAKE_AR /usr/bin/${mingw_target}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${mingw_target}-ranlib CACHE FILEPATH "")

# Headers and libraries come from the MinGW tree only; programs (moc, rcc, uic) from the host.
# Packages are looked up in both, so the Windows Qt of CMAKE_PREFIX_PATH and its host tools are found.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(PKG_CONFIG_EXECUTABLE "" CACHE FILEPATH "" FORCE)
