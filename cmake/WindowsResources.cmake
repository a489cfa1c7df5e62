# The resources that every Windows program carries, linked by windres: the application manifest
# (the common controls 6, per-monitor DPI awareness with the system-aware fallback, the Windows
# versions it is made for, no elevation), the icon, which the build makes from the project's SVG
# with Debian's tools (rsvg-convert from librsvg2-bin, icotool from icoutils), and VERSIONINFO
# with the project's version.
#
#   lpt_windows_resources(TARGET DESCRIPTION)
#
# DESCRIPTION is the file's description, which Explorer shows. The tests of the windows link the
# same resources, so that they run as the programs do: themed, and aware of the DPI.

find_program(LPT_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(LPT_ICOTOOL icotool REQUIRED)

set(LPT_RESOURCE_TEMPLATES ${CMAKE_CURRENT_LIST_DIR})
set(LPT_ICON_SOURCE ${PROJECT_SOURCE_DIR}/packaging/lptremote.svg)
set(LPT_ICON ${PROJECT_BINARY_DIR}/resources/lptremote.ico)
set(LPT_ICON_SIZES 16 24 32 48 256)

# The icon: one PNG of the SVG per size, the small ones as bitmaps in the icon file and the
# largest as PNG, as Windows keeps a 256-pixel icon.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/resources)
set(lpt_icon_pngs "")
set(lpt_icon_arguments "")
foreach(size IN LISTS LPT_ICON_SIZES)
  set(png ${PROJECT_BINARY_DIR}/resources/lptremote-${size}.png)
  add_custom_command(OUTPUT ${png}
                     COMMAND ${LPT_RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${LPT_ICON_SOURCE}
                     DEPENDS ${LPT_ICON_SOURCE} VERBATIM)
  list(APPEND lpt_icon_pngs ${png})
  if(size EQUAL 256)
    list(APPEND lpt_icon_arguments --raw=${png})
  else()
    list(APPEND lpt_icon_arguments ${png})
  endif()
endforeach()
add_custom_command(OUTPUT ${LPT_ICON}
                   COMMAND ${LPT_ICOTOOL} --create --output=${LPT_ICON} ${lpt_icon_arguments}
                   DEPENDS ${lpt_icon_pngs} VERBATIM)
add_custom_target(lpt_windows_icon DEPENDS ${LPT_ICON})

function(lpt_windows_resources target description)
  set(LPT_PROGRAM_NAME ${target})
  set(LPT_PROGRAM_DESCRIPTION ${description})
  get_target_property(file_name ${target} OUTPUT_NAME)
  if(NOT file_name)
    set(file_name ${target})
  endif()
  set(LPT_PROGRAM_FILE ${file_name}.exe)
  set(LPT_ICON_FILE ${LPT_ICON})
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
  configure_file(${LPT_RESOURCE_TEMPLATES}/WindowsProgram.manifest.in ${folder}/program.manifest @ONLY)
  set(LPT_MANIFEST_FILE ${folder}/program.manifest)
  configure_file(${LPT_RESOURCE_TEMPLATES}/WindowsProgram.rc.in ${folder}/program.rc @ONLY)
  target_sources(${target} PRIVATE ${folder}/program.rc)
  # windres reads the manifest and the icon, which it does not track itself.
  set_source_files_properties(${folder}/program.rc PROPERTIES OBJECT_DEPENDS "${folder}/program.manifest;${LPT_ICON}")
  add_dependencies(${target} lpt_windows_icon)
endfunction()

# A Windows program as it ships: its resources, and its debugging information apart from it, in
# PROGRAM.debug beside the program, which the program names (.gnu_debuglink) so that a debugger
# finds it for a crash report. The zip and the installer hold the stripped program; the debug
# zip holds the .debug files (install component LPT_WINDOWS_DEBUG_COMPONENT).
#
#   lpt_windows_program(TARGET DESCRIPTION)
set(LPT_WINDOWS_DEBUG_COMPONENT debug)
function(lpt_windows_program target description)
  lpt_windows_resources(${target} "${description}")
  set(debug_file $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug_file}
    COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${debug_file} $<TARGET_FILE:${target}>
    VERBATIM)
  install(FILES ${debug_file} DESTINATION . COMPONENT ${LPT_WINDOWS_DEBUG_COMPONENT})
endfunction()
