# 64-bit Windows. Its test programs run under wine64, in a Wine prefix of the build tree's own.
set(LPT_MINGW_ARCH x86_64)
set(LPT_WINE_LOADER wine64)
set(LPT_WINE_ARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
