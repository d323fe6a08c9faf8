# Writes the module-definition file of vornix.dll from the public header, so
# the DLL exports exactly what the header declares, under undecorated names.
# Usage: cmake -DHEADER=vornix.h -DOUTPUT=vornix.def -P vornix_def.cmake
file(READ "${HEADER}" text)
# Declarations span lines; comments hold no "VX_API".
string(REGEX MATCHALL "VX_API[^;{]*VX_CALL[ \t\r\n]+[A-Za-z_][A-Za-z0-9_]*[ \t\r\n]*\\(" decls "${text}")
set(out "LIBRARY vornix.dll\nEXPORTS\n")
set(count 0)
foreach(decl IN LISTS decls)
  string(REGEX REPLACE ".*VX_CALL[ \t\r\n]+([A-Za-z_][A-Za-z0-9_]*)[ \t\r\n]*\\($" "\\1" name "${decl}")
  string(APPEND out "    ${name}\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count LESS 80)
  message(FATAL_ERROR "vornix_def: only ${count} exports found in ${HEADER}")
endif()
# Rewrite only on change, so the DLL relinks only when the list changes.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL out)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${out}")
