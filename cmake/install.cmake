# What `cmake --install` puts in place, and the Debian packages CPack makes of
# it (`cpack -G DEB`), one per component:
#   libvornix1      the library (soname libvornix.so.1), stripped
#   libvornix-dev   libvornix.so, the headers, pkg-config and CMake package
#                   (imported target Vornix::vornix), the API list, the Pascal
#                   unit, the host guide and the examples
#   vornix-tools    qpk, fontmaker, obj2kmd, vxnet and the demo and viewer,
#                   with their manual pages
#   python3-vornix  the Python binding
#   korvala         the settings dialog with its language files
# and the debug symbols of each in a -dbgsym package.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VX_CMAKE_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vornix)
set(VX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc)

install(TARGETS vornix EXPORT VornixTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/engine/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev
  FILES_MATCHING PATTERN "*.h")
install(FILES ${VX_API_JSON} DESTINATION ${CMAKE_INSTALL_DATADIR}/vornix COMPONENT dev)
install(FILES ${VX_PASCAL_UNIT} DESTINATION ${CMAKE_INSTALL_DATADIR}/vornix/pascal COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/host-guide.md
  DESTINATION ${VX_DOC_DIR}/libvornix-dev COMPONENT dev)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/examples DESTINATION ${VX_DOC_DIR}/libvornix-dev COMPONENT dev)
install(FILES ${VX_PYTHON_BINDING} DESTINATION ${VX_INSTALL_PYTHONDIR} COMPONENT python)

# The tools and their manual pages (made by help2man from each tool's --help,
# tools/CMakeLists.txt), compressed as Debian keeps them.
find_program(VX_GZIP gzip REQUIRED)
set(VX_MAN_PAGES)
foreach(tool fontmaker obj2kmd qpk vxnet vornix-view)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  endif()
  if(TARGET ${tool}_manual)
    set(page ${CMAKE_BINARY_DIR}/man/${tool}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${VX_GZIP} -9nkf ${page}
      DEPENDS ${tool}_manual ${page}
      VERBATIM)
    list(APPEND VX_MAN_PAGES ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
  endif()
endforeach()
add_custom_target(vornix_man_pages ALL DEPENDS ${VX_MAN_PAGES})

# Korvala reads its language files from the simulator's "lang" folder; the
# package carries them for the simulator's installer to copy there.
set(VX_HAVE_KORVALA OFF)
if(TARGET korvala AND TARGET korvala_sample)
  set(VX_HAVE_KORVALA ON)
  set(VX_KORVALA_DATA ${CMAKE_BINARY_DIR}/korvala-files)
  add_custom_command(OUTPUT ${VX_KORVALA_DATA}/lang/Russian.lng ${VX_KORVALA_DATA}/lang/English.lng
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${VX_KORVALA_DATA}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:korvala_sample> ${VX_KORVALA_DATA}
    DEPENDS korvala_sample
    COMMENT "Writing Korvala's language files"
    VERBATIM)
  add_custom_target(korvala_language_files ALL
    DEPENDS ${VX_KORVALA_DATA}/lang/Russian.lng ${VX_KORVALA_DATA}/lang/English.lng)
  install(TARGETS korvala RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT korvala)
  install(FILES ${VX_KORVALA_DATA}/lang/Russian.lng ${VX_KORVALA_DATA}/lang/English.lng
    DESTINATION ${CMAKE_INSTALL_DATADIR}/korvala/lang COMPONENT korvala)
endif()

# pkg-config: the prefix is found from the .pc file's own folder, so the tree
# works wherever it is installed (cmake --install --prefix, DESTDIR, a package).
file(RELATIVE_PATH VX_PC_TO_PREFIX /vx/${CMAKE_INSTALL_LIBDIR}/pkgconfig /vx)
configure_file(${CMAKE_CURRENT_LIST_DIR}/vornix.pc.in ${CMAKE_BINARY_DIR}/vornix.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/vornix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

install(EXPORT VornixTargets NAMESPACE Vornix:: DESTINATION ${VX_CMAKE_CONFIG_DIR} COMPONENT dev)
set(VX_API_JSON_INSTALL_PATH ${CMAKE_INSTALL_DATADIR}/vornix/vornix_api.json)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VornixConfig.cmake.in
  ${CMAKE_BINARY_DIR}/VornixConfig.cmake
  INSTALL_DESTINATION ${VX_CMAKE_CONFIG_DIR}
  PATH_VARS VX_API_JSON_INSTALL_PATH VX_INSTALL_PYTHONDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/VornixConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/VornixConfig.cmake ${CMAKE_BINARY_DIR}/VornixConfigVersion.cmake
  DESTINATION ${VX_CMAKE_CONFIG_DIR} COMPONENT dev)

# The Debian packages.
set(VX_DEB_PACKAGES runtime libvornix1 dev libvornix-dev tools vornix-tools python python3-vornix)
if(VX_HAVE_KORVALA)
  list(APPEND VX_DEB_PACKAGES korvala korvala)
endif()

# Every package's copyright file: the licence in Debian's machine-readable
# format (Expat is Debian's name of the MIT licence).
file(READ ${PROJECT_SOURCE_DIR}/LICENSE VX_LICENSE)
string(FIND "${VX_LICENSE}" "Permission is hereby granted" VX_LICENSE_START)
if(VX_LICENSE_START LESS 0)
  message(FATAL_ERROR "LICENSE does not hold the MIT licence text")
endif()
string(SUBSTRING "${VX_LICENSE}" ${VX_LICENSE_START} -1 VX_LICENSE)
string(STRIP "${VX_LICENSE}" VX_LICENSE)
string(REPLACE "\n\n" "\n.\n" VX_LICENSE "${VX_LICENSE}")
string(REPLACE "\n" "\n " VX_LICENSE "${VX_LICENSE}")
file(WRITE ${CMAKE_BINARY_DIR}/debian-copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Vornix and Korvala
Upstream-Contact: The Vornix and Korvala developers <developers@vornix-engine.org>
Source: https://vornix-engine.org

Files: *
Copyright: The Vornix and Korvala developers
License: Expat
 ${VX_LICENSE}
")

set(CPACK_PACKAGE_NAME vornix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vornix and Korvala developers")
set(CPACK_PACKAGE_CONTACT "The Vornix and Korvala developers <developers@vornix-engine.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vornix-engine.org")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# Dependencies on the libraries each package's own programs link, and on the
# packages of this project it needs, at this very version.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# The library and the programs stripped; their debug symbols in -dbgsym packages.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)

set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "Vornix engine: shared library
 Vornix is a real-time 3D and 2D engine in a shared library with a flat C
 interface: a host program sets start-up parameters, registers callbacks and
 hands its thread to StartEngine. This package holds the library.")
set(CPACK_COMPONENT_DEV_DESCRIPTION "Vornix engine: development files
 The header vornix.h, the pkg-config file and the CMake package (Vornix::vornix),
 the machine-readable API list, the Free Pascal unit, the host guide and
 example hosts in C, Python and Pascal.")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "Vornix engine: tools for data makers
 qpk (packages), fontmaker (bitmap fonts), obj2kmd (models), vxnet (network
 messages by hand) and vornix_demo, the demo host and model viewer.")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "Vornix engine: Python binding
 A ctypes module that loads the Vornix library and binds every export.")
set(CPACK_COMPONENT_KORVALA_DESCRIPTION "Korvala: the simulator's settings dialog
 One dialog window in which the user prepares a simulator run; it writes the
 simulator's Settings.ini and starts the simulator. With its Russian and
 English language files (share/korvala/lang).")
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
set(CPACK_COMPONENT_PYTHON_DEPENDS runtime)

set(CPACK_COMPONENTS_ALL)
while(VX_DEB_PACKAGES)
  list(POP_FRONT VX_DEB_PACKAGES component package)
  string(TOUPPER ${component} C)
  list(APPEND CPACK_COMPONENTS_ALL ${component})
  set(CPACK_DEBIAN_${C}_PACKAGE_NAME ${package})
  set(CPACK_DEBIAN_${C}_FILE_NAME DEB-DEFAULT)
  install(FILES ${CMAKE_BINARY_DIR}/debian-copyright DESTINATION ${VX_DOC_DIR}/${package}
    RENAME copyright COMPONENT ${component})
endwhile()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_KORVALA_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS python3)
set(CPACK_DEBIAN_PYTHON_DEBUGINFO_PACKAGE OFF)
set(CPACK_DEBIAN_DEV_DEBUGINFO_PACKAGE OFF)
include(CPack)
