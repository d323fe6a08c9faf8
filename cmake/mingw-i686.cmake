# Cross-compiles for Windows with mingw-w64 (i686). The product is the i686
# build, run under wine32 in the tests; the x86_64 build runs under wine64.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VX_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
