# What every tool's CMakeLists.txt relies on, for the tools tree and for the
# fuzz build, which builds some tools' cores on their own.
# Every tool's --version prints the project's version.
add_compile_definitions(VX_PROJECT_VERSION="${PROJECT_VERSION}")

# --help, --version and the line for a wrong command line, alike in every tool.
if(NOT TARGET vx_tool_command_line)
  add_library(vx_tool_command_line STATIC ${CMAKE_CURRENT_LIST_DIR}/../tools/common/tool_command_line.cpp)
  target_include_directories(vx_tool_command_line PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../tools/common)
endif()

# A manual page per tool, made from its --help and --version by help2man at
# build time: build/man/TOOL.1. A Windows build cannot run its tools to ask
# them, and takes the pages from the Linux tree.
include(GNUInstallDirs)
if(WIN32)
  function(vx_tool_manual tool description)
  endfunction()
  return()
endif()
find_program(VX_HELP2MAN help2man)
if(NOT VX_HELP2MAN)
  message(WARNING "help2man not found (scripts/bootstrap.sh installs it): the tools get no manual pages")
endif()
function(vx_tool_manual tool description)
  if(NOT VX_HELP2MAN)
    return()
  endif()
  set(page ${CMAKE_BINARY_DIR}/man/${tool}.1)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${VX_HELP2MAN} --no-info --section=1 --name=${description} --output=${page} $<TARGET_FILE:${tool}>
    DEPENDS ${tool}
    COMMENT "Manual page ${tool}.1" VERBATIM)
  add_custom_target(${tool}_manual ALL DEPENDS ${page})
endfunction()
