# Cross-compiles for Windows with mingw-w64 (x86_64). The product is the i686
# build, run under wine32 in the tests; the x86_64 build runs under wine64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VX_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
