# The Windows build of the engine: vornix.dll with the Win32 backend of the
# platform layer, made with mingw-w64. Exports come from a module-definition
# file generated from the public header; zlib and the compiler's runtimes are
# linked in, so the DLL needs nothing beyond the system's own DLLs.

file(GLOB VX_PLATFORM_SOURCES CONFIGURE_DEPENDS platform/win32/*.cpp platform/common/*.cpp)
add_library(vxplatform STATIC ${VX_PLATFORM_SOURCES})
target_include_directories(vxplatform PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/include)

file(GLOB_RECURSE VX_ENGINE_SOURCES CONFIGURE_DEPENDS
  core/*.cpp util/*.cpp resources/*.cpp scene/*.cpp effects/*.cpp sound/*.cpp net/*.cpp)

find_library(VX_ZLIB_STATIC NAMES libz.a REQUIRED)

set(VX_DEF_FILE ${CMAKE_CURRENT_BINARY_DIR}/vornix.def)
add_custom_command(OUTPUT ${VX_DEF_FILE}
  COMMAND ${CMAKE_COMMAND} -DHEADER=${CMAKE_CURRENT_SOURCE_DIR}/include/vornix.h -DOUTPUT=${VX_DEF_FILE}
          -P ${PROJECT_SOURCE_DIR}/cmake/vornix_def.cmake
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/include/vornix.h ${PROJECT_SOURCE_DIR}/cmake/vornix_def.cmake
  COMMENT "Module-definition file from vornix.h")
add_custom_target(vornix_def DEPENDS ${VX_DEF_FILE})

add_library(vornix SHARED ${VX_ENGINE_SOURCES} ${VX_DEF_FILE})
add_dependencies(vornix vornix_def)
target_include_directories(vornix PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(vornix PRIVATE VX_BUILDING_ENGINE)
set_target_properties(vornix PROPERTIES PREFIX "" OUTPUT_NAME vornix
  RUNTIME_DIRECTORY ${CMAKE_BINARY_DIR} RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(vornix PRIVATE -static-libgcc -static-libstdc++ -Wl,--kill-at -Wl,--enable-stdcall-fixup
  -Wl,--no-undefined)
target_link_libraries(vornix PRIVATE vxplatform ${VX_ZLIB_STATIC}
  opengl32 glu32 gdi32 user32 kernel32 winmm ws2_32 iphlpapi ole32 uuid vfw32)

# The data tools (qpk, obj2kmd) link the engine statically, as on Linux.
add_library(vxengine STATIC ${VX_ENGINE_SOURCES})
target_include_directories(vxengine PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(vxengine PUBLIC VX_BUILDING_ENGINE)
target_link_libraries(vxengine PUBLIC vxplatform ${VX_ZLIB_STATIC}
  opengl32 glu32 gdi32 user32 kernel32 winmm ws2_32 iphlpapi ole32 uuid vfw32)
