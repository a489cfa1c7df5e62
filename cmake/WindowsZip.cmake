# The zip of the Windows programs: every program installed in the component
# LPT_WINDOWS_COMPONENT, at the zip's top, with README-WINDOWS.txt beside them; the zip of their
# debugging information; and the installer of the same programs. Built by the package target
# (cmake --build TREE --target package), under the names lptremote-VERSION-win64.zip,
# lptremote-VERSION-win64-debug.zip and lptremote-VERSION-win64.exe (win32 for 32-bit Windows).
# A program joins them with lpt_windows_program (cmake/WindowsResources.cmake) and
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

# The zips and the installer, each of its own generator: WindowsPackages.cmake beside this file
# tells each what it holds.
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME lptremote)
set(CPACK_PACKAGE_VENDOR lptremote)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME lptremote-${PROJECT_VERSION}-${LPT_WINDOWS_BITS})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/WindowsPackages.cmake)
set(CPACK_LPT_WINDOWS_COMPONENT ${LPT_WINDOWS_COMPONENT})
# Two zips, one per component, each in a folder of the zip's own name: the programs with
# README-WINDOWS.txt, and apart from them the programs' debugging information
# (lpt_windows_program), for reading a crash report. Nothing else that the build installs goes in.
set(CPACK_COMPONENTS_ALL ${LPT_WINDOWS_COMPONENT} ${LPT_WINDOWS_DEBUG_COMPONENT})
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
string(TOUPPER ${LPT_WINDOWS_COMPONENT} component)
set(CPACK_ARCHIVE_${component}_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
string(TOUPPER ${LPT_WINDOWS_DEBUG_COMPONENT} component)
set(CPACK_ARCHIVE_${component}_FILE_NAME ${CPACK_PACKAGE_FILE_NAME}-debug)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The programs without their debugging information, which the debug zip holds.
set(CPACK_STRIP_FILES ON)

# The installer (lptremote-VERSION-win64.exe or -win32.exe), made by Debian's makensis: the
# programs and README-WINDOWS.txt, installed for the user who runs it, without an administrator,
# under %LOCALAPPDATA%\Programs\lptremote, with Start menu entries for the tool, the demo and the
# text, and an uninstaller that the system's list of installed programs names (the user's
# Uninstall key) and that removes all of it again.
set(CPACK_PACKAGE_INSTALL_DIRECTORY lptremote)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY lptremote)
# The installer's name, which is also its Start menu folder's.
set(CPACK_NSIS_PACKAGE_NAME lptremote)
set(CPACK_NSIS_DISPLAY_NAME "lptremote ${PROJECT_VERSION} (${LPT_WINDOWS_NAME})")
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_PACKAGE_EXECUTABLES lptremote lptremote lptremote-demo "lptremote demo")
set(CPACK_NSIS_MENU_LINKS README-WINDOWS.txt "lptremote README")
set(CPACK_NSIS_INSTALLED_ICON_NAME lptremote.exe)
set(CPACK_NSIS_MUI_ICON ${LPT_ICON})
set(CPACK_NSIS_MUI_UNIICON ${LPT_ICON})
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# CMake's installer template installs for all users, as an administrator: this build's copy of it
# installs for the user alone. Its registry root (SHCTX) is then the user's, HKCU.
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in template)
string(REPLACE "RequestExecutionLevel admin" "RequestExecutionLevel user" template "${template}")
string(REPLACE "SetShellVarContext all" "SetShellVarContext current" template "${template}")
string(REPLACE "HKLM \"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
               "HKCU \"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" template "${template}")
# Its uninstaller removes the installer's key under the vendor's key at its end, and then the
# vendor's key too where nothing else is left in it.
set(vendor_key "DeleteRegKey /ifempty SHCTX \"Software\\@CPACK_PACKAGE_VENDOR@")
string(REPLACE "${vendor_key}\\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@\"" "${vendor_key}\\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@\"\n  ${vendor_key}\""
               template "${template}")
foreach(kept "RequestExecutionLevel user" "SetShellVarContext current" "${vendor_key}\"")
  string(FIND "${template}" "${kept}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "CMake's NSIS template has changed: its copy does not say ${kept}")
  endif()
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/nsis/NSIS.template.in "${template}")
list(APPEND CMAKE_MODULE_PATH ${PROJECT_BINARY_DIR}/nsis)
include(CPack)
