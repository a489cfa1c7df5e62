# Run by cpack on the staged install before it makes a package. The install leaves the two
# privileged programs that take the parallel port to root alone (0750) until someone gives them to the
# port group. The Debian package ships them as every program (0755): its postinst gives them to
# the group with dpkg-statoverride before it sets their capabilities, and an administrator's
# statoverride decides instead where there is one. Until then they hold no capability.
if(CPACK_GENERATOR STREQUAL "DEB")
  foreach(program IN LISTS CPACK_LPT_PORT_PROGRAMS)
    file(CHMOD "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${program}"
         PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
endif()
