# Cross-building for Windows with Debian's mingw-w64 (the compilers with POSIX threads, which
# std::thread needs). Used by the two toolchain files beside this one, which set LPT_MINGW_ARCH,
# and the Wine loader and prefix architecture that run its programs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${LPT_MINGW_ARCH})

set(LPT_MINGW_TRIPLE ${LPT_MINGW_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${LPT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LPT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LPT_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LPT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs carry their run-time libraries, so that they run without the compiler's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# The test programs run under Wine where its loader for this processor is installed, in a prefix
# of the build tree's own (scripts/test-windows makes it before the build's test discovery),
# through wine-run beside this file, which starts again a program that Wine failed to start. On
# Debian the loaders live in /usr/lib/wine: wine64 for 64-bit programs, and wine, from the
# wine32:i386 package, for 32-bit ones. A cross-build without one compiles and links its tests
# only.
find_program(LPT_WINE NAMES ${LPT_WINE_LOADER} HINTS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(LPT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEARCH=${LPT_WINE_ARCH} WINEDEBUG=-all
      ${CMAKE_CURRENT_LIST_DIR}/wine-run ${LPT_WINE})
endif()
