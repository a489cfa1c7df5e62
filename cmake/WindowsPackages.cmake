# Read by cpack for each of the Windows generators, with CPACK_GENERATOR naming the one at work:
# the installer holds the programs and their text alone, in one piece; the zips are one per
# component (cmake/WindowsZip.cmake).
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_COMPONENTS_ALL ${CPACK_LPT_WINDOWS_COMPONENT})
  set(CPACK_NSIS_COMPONENT_INSTALL OFF)
  # An installer has no folder of its own name inside it.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
