# The files that an install on Linux puts beside the programs: the desktop entries of the window
# (through its front) and of the demo with their icon, the AppStream metadata, the three
# programs' manual pages and the window's, and the copyright and the changelog.
include(GNUInstallDirs)

# The installed programs by their absolute paths: the desktop entries start them so, whether or
# not the install's bin folder is on the users' PATH, and the maintainer scripts name them.
# The fronts stand in the bin folder, the privileged programs in theirs (launcher/CMakeLists.txt):
# LPT_LAUNCHER_PROGRAM and LPT_PRIVILEGED_CLI.
set(LPT_FRONT_PROGRAM "${CMAKE_INSTALL_FULL_BINDIR}/lptremote")
set(LPT_CLI_PROGRAM "${CMAKE_INSTALL_FULL_BINDIR}/lptremote-cli")
set(LPT_DEMO_PROGRAM "${CMAKE_INSTALL_FULL_BINDIR}/lptremote-demo")
if(NOT CMAKE_INSTALL_FULL_BINDIR MATCHES "^[A-Za-z0-9/._+-]+$")
  message(FATAL_ERROR "The desktop entries' Exec would need quoting for '${CMAKE_INSTALL_FULL_BINDIR}': choose an "
                      "install prefix of letters, digits and /._+- alone")
endif()

# The changelog's newest entry is this version's: its heading names the version and its
# trailer the date, which GNU date reads for the manual pages and the AppStream release.
set(LPT_CHANGELOG ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog)
file(STRINGS ${LPT_CHANGELOG} LPT_CHANGELOG_HEADING LIMIT_COUNT 1)
if(NOT LPT_CHANGELOG_HEADING MATCHES "^lptremote \\(([^)]+)\\) ")
  message(FATAL_ERROR "${LPT_CHANGELOG} does not begin with a heading such as 'lptremote (${PROJECT_VERSION}) ...'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The newest entry of ${LPT_CHANGELOG} is version ${CMAKE_MATCH_1}, and the project's version is "
                      "${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION} at its top")
endif()
file(STRINGS ${LPT_CHANGELOG} LPT_CHANGELOG_TRAILER REGEX "^ -- " LIMIT_COUNT 1)
if(LPT_CHANGELOG_TRAILER MATCHES "^ -- .*>  (.+)$")
  execute_process(COMMAND date -u -d "${CMAKE_MATCH_1}" +%F%n%s RESULT_VARIABLE LPT_DATE_READ
                  OUTPUT_VARIABLE LPT_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT LPT_DATE_READ STREQUAL "0")
  message(FATAL_ERROR "The newest entry of ${LPT_CHANGELOG} ends in no trailer with a date such as "
                      "' -- Name <address>  Fri, 25 Dec 2026 04:00:00 +0000'")
endif()
# The day as 2026-12-25, and the time in seconds since 1970 (for help2man's SOURCE_DATE_EPOCH).
string(REPLACE "\n" ";" LPT_RELEASE_TIME "${LPT_RELEASE_TIME}")
list(GET LPT_RELEASE_TIME 0 LPT_RELEASE_DATE)
list(GET LPT_RELEASE_TIME 1 LPT_RELEASE_EPOCH)

# Compresses each FILE of the build tree into FILE.gz as Debian's policy asks of manual pages and
# changelogs: the best compression, without the file's name and time, so that the same file
# always gives the same bytes. The compressed files are made with the build.
set(LPT_COMPRESSED "")
function(lpt_compress)
  foreach(file IN LISTS ARGN)
    add_custom_command(OUTPUT ${file}.gz COMMAND gzip -9nkf ${file} DEPENDS ${file} VERBATIM)
    list(APPEND LPT_COMPRESSED ${file}.gz)
  endforeach()
  set(LPT_COMPRESSED "${LPT_COMPRESSED}" PARENT_SCOPE)
endfunction()

# The command line's manual page, made from its --help-all (its help with every command's own
# options) and --version with help2man, and the sections of it that its help does not hold.
find_program(LPT_HELP2MAN help2man)
if(NOT LPT_HELP2MAN)
  message(FATAL_ERROR "The command line's manual page is made with help2man (Debian: help2man)")
endif()
set(LPT_MANUALS lptremote.1 lptremote-launch.1 lptremote-cli.1 lptremote-demo.1)
list(TRANSFORM LPT_MANUALS PREPEND ${CMAKE_CURRENT_BINARY_DIR}/)
configure_file(lptremote-cli.h2m.in lptremote-cli.h2m @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/lptremote-cli.1
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${LPT_RELEASE_EPOCH}
          ${LPT_HELP2MAN} --no-info --help-option=--help-all --include=${CMAKE_CURRENT_BINARY_DIR}/lptremote-cli.h2m
          --output=${CMAKE_CURRENT_BINARY_DIR}/lptremote-cli.1 $<TARGET_FILE:lptremote-cli>
  DEPENDS lptremote-cli ${CMAKE_CURRENT_BINARY_DIR}/lptremote-cli.h2m
  VERBATIM)
# The window's, the launcher's and the demo's, written by hand.
configure_file(lptremote.1.in lptremote.1 @ONLY)
configure_file(lptremote-launch.1.in lptremote-launch.1 @ONLY)
configure_file(lptremote-demo.1.in lptremote-demo.1 @ONLY)
configure_file(${LPT_CHANGELOG} changelog COPYONLY)
lpt_compress(${LPT_MANUALS} ${CMAKE_CURRENT_BINARY_DIR}/changelog)
add_custom_target(lpt_compressed_files ALL DEPENDS ${LPT_COMPRESSED})

configure_file(lptremote.desktop.in lptremote.desktop @ONLY)
configure_file(lptremote-demo.desktop.in lptremote-demo.desktop @ONLY)
# The component's name in AppStream's reverse-DNS form, which names its metadata file: under the
# domain reserved for examples until the project has a domain of its own, as the maintainer's
# address and the screenshot's are.
set(LPT_APPSTREAM_ID example.lptremote.lptremote)
configure_file(lptremote.metainfo.xml.in ${LPT_APPSTREAM_ID}.metainfo.xml @ONLY)

install(FILES ${CMAKE_CURRENT_BINARY_DIR}/lptremote.desktop ${CMAKE_CURRENT_BINARY_DIR}/lptremote-demo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES lptremote.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${LPT_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
list(TRANSFORM LPT_MANUALS APPEND .gz)
install(FILES ${LPT_MANUALS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
