# Windows on x86-64, cross-built with Debian's MinGW-w64 compilers.  The -posix compilers
# are the ones whose C++ library has std::thread and std::mutex.  Programs built here run
# on this machine under Wine, which is also how CTest runs the tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# windows.h without the min and max macros that would stand in for std::min and std::max.
# GCC lays 32-byte vectors out on the stack as if it were 32-byte aligned, which Windows
# does not promise (only 16): the assembler writes every aligned vector move as an
# unaligned one, which costs nothing on aligned data and cannot fault on the rest.
set(CMAKE_CXX_FLAGS_INIT "-DNOMINMAX -DWIN32_LEAN_AND_MEAN -Wa,-muse-unaligned-vector-move")
set(CMAKE_C_FLAGS_INIT "-DNOMINMAX -DWIN32_LEAN_AND_MEAN -Wa,-muse-unaligned-vector-move")

# One self-contained file per program: the compiler's runtime linked in, so that a program
# imports only the system's own libraries and runs where nothing was installed beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Wine without its .NET and HTML engines, whose installers it would try to download, and
# without its own diagnostics on standard error.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= wine)
