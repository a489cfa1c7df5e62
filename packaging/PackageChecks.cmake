# Read by cpack for each of its generators, with CPACK_GENERATOR naming the one at work.

# A Debian package installs under /usr, and the launcher and the desktop entries hold the paths
# of the prefix that the build was configured for: so only such a build makes one.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "A Debian package installs under /usr, and this build was configured for the install prefix "
                      "${CPACK_PACKAGING_INSTALL_PREFIX}: configure a build tree of its own with "
                      "-DCMAKE_INSTALL_PREFIX=/usr to make the package")
endif()
