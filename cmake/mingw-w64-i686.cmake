# 32-bit Windows. wine64 cannot run 32-bit programs, so this build compiles and links its tests
# without running them.
set(LPT_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
