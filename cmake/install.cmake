# What `cmake --install` puts in place: the library with its headers, the
# tools, the API list and the Python binding, a pkg-config file and a CMake
# package configuration (imported target Vornix::vornix); and the Debian
# package CPack makes of the same tree.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VX_CMAKE_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vornix)

install(TARGETS vornix EXPORT VornixTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/engine/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")
foreach(tool fontmaker obj2kmd qpk vxnet vornix-view)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  if(TARGET ${tool}_manual)  # made by help2man from the tool's --help (tools/CMakeLists.txt)
    install(FILES ${CMAKE_BINARY_DIR}/man/${tool}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
install(FILES ${VX_API_JSON} DESTINATION ${CMAKE_INSTALL_DATADIR}/vornix)
install(FILES ${VX_PYTHON_BINDING} DESTINATION ${VX_INSTALL_PYTHONDIR})

# pkg-config: the prefix is found from the .pc file's own folder, so the tree
# works wherever it is installed (cmake --install --prefix, DESTDIR, a package).
file(RELATIVE_PATH VX_PC_TO_PREFIX /vx/${CMAKE_INSTALL_LIBDIR}/pkgconfig /vx)
configure_file(${CMAKE_CURRENT_LIST_DIR}/vornix.pc.in ${CMAKE_BINARY_DIR}/vornix.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/vornix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(EXPORT VornixTargets NAMESPACE Vornix:: DESTINATION ${VX_CMAKE_CONFIG_DIR})
set(VX_API_JSON_INSTALL_PATH ${CMAKE_INSTALL_DATADIR}/vornix/vornix_api.json)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VornixConfig.cmake.in
  ${CMAKE_BINARY_DIR}/VornixConfig.cmake
  INSTALL_DESTINATION ${VX_CMAKE_CONFIG_DIR}
  PATH_VARS VX_API_JSON_INSTALL_PATH VX_INSTALL_PYTHONDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/VornixConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/VornixConfig.cmake ${CMAKE_BINARY_DIR}/VornixConfigVersion.cmake
  DESTINATION ${VX_CMAKE_CONFIG_DIR})

# cpack -G DEB: one package with everything above; its dependencies come from
# the libraries the engine and the tools link (dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME vornix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Real-time 3D and 2D engine in a shared library with a flat C interface")
set(CPACK_PACKAGE_CONTACT "Vornix developers <vornix@localhost>")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3")
include(CPack)
