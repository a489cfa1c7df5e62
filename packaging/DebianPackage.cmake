# The Debian package (cpack -G DEB, or the package target) of an install under /usr: the
# programs, the files of LinuxFiles.cmake, and the maintainer scripts that give the port group
# its two programs and set their capabilities.
list(APPEND CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LPT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
configure_file(debian/description.in debian/description @ONLY)
file(READ ${CMAKE_CURRENT_BINARY_DIR}/debian/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)

# The libraries that the programs link, as dpkg-shlibdeps finds them, and what the maintainer
# scripts and the window need besides: setcap, addgroup, and Qt's platform plugins (the X
# server's and the offscreen one), which Qt loads at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, libcap2-bin, qt6-qpa-plugins")

# The maintainer scripts, for the group and the paths of this build.
configure_file(debian/postinst.in debian/postinst @ONLY)
configure_file(debian/postrm.in debian/postrm @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/debian/postinst
                                       ${CMAKE_CURRENT_BINARY_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The privileged programs, which the postinst gives to the port group, as every program in the
# package.
set(CPACK_LPT_PORT_PROGRAMS ${LPT_LAUNCHER_PROGRAM} ${LPT_PRIVILEGED_CLI})
list(APPEND CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/debian/staging.cmake)

# The package's reasons for lintian, where a choice of its own looks like a fault to it.
install(FILES debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME lptremote)
