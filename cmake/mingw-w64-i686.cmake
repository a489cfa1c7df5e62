# 32-bit Windows. Its test programs run under Wine's 32-bit loader, in a 32-bit Wine prefix of
# the build tree's own.
set(LPT_MINGW_ARCH i686)
set(LPT_WINE_LOADER wine)
set(LPT_WINE_ARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
