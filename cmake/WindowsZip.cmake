# The zip of the Windows programs: every program installed in the component
# LPT_WINDOWS_COMPONENT, at the zip's top, with README-WINDOWS.txt beside them. Built by the
# package target (cmake --build TREE --target package), under the name
# lptremote-VERSION-win64.zip or -win32.zip. A program joins it with
#   install(TARGETS PROGRAM RUNTIME DESTINATION . COMPONENT ${LPT_WINDOWS_COMPONENT})
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(LPT_WINDOWS_BITS win64)
  set(LPT_WINDOWS_NAME "64-bit Windows")
else()
  set(LPT_WINDOWS_BITS win32)
  set(LPT_WINDOWS_NAME "32-bit Windows")
endif()

# Windows's own line ends, which every editor there shows.
configure_file(${PROJECT_SOURCE_DIR}/README-WINDOWS.txt ${PROJECT_BINARY_DIR}/README-WINDOWS.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/README-WINDOWS.txt DESTINATION . COMPONENT ${LPT_WINDOWS_COMPONENT})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME lptremote)
set(CPACK_PACKAGE_VENDOR lptremote)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME lptremote-${PROJECT_VERSION}-${LPT_WINDOWS_BITS})
# One zip of the one component, in a folder of the zip's own name; nothing else that the build
# installs goes in.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_COMPONENTS_ALL ${LPT_WINDOWS_COMPONENT})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The programs without their debugging information, which the build tree keeps.
set(CPACK_STRIP_FILES ON)
include(CPack)
