# The program looks for "assets/icon.bmp" and "assets/fonts/JetBrainsMonoNerdFont-*.ttf" beside its
# executable. The fonts are Debian's JetBrains Mono, copied under the names the program opens.
find_path(QUILLUM_FONT_DIR JetBrainsMono-Regular.ttf
  PATHS /usr/share/fonts/truetype/jetbrains-mono /usr/share/fonts/TTF /usr/local/share/fonts
  DOC "Folder holding JetBrains Mono's TTF files"
  NO_DEFAULT_PATH)
if(NOT QUILLUM_FONT_DIR)
  message(FATAL_ERROR "JetBrains Mono not found: install fonts-jetbrains-mono or set QUILLUM_FONT_DIR")
endif()

set(QUILLUM_FONT_STYLES Regular Bold Italic BoldItalic)

# Adds a target NAME that copies the icon and the fonts into DIR/assets.
function(quillum_stage_assets name dir)
  set(outputs "${dir}/assets/icon.bmp")
  set(commands COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}/assets/fonts"
               COMMAND ${CMAKE_COMMAND} -E copy_if_different "${PROJECT_SOURCE_DIR}/assets/icon.bmp" "${dir}/assets/icon.bmp")
  foreach(style IN LISTS QUILLUM_FONT_STYLES)
    set(out "${dir}/assets/fonts/JetBrainsMonoNerdFont-${style}.ttf")
    list(APPEND outputs "${out}")
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different "${QUILLUM_FONT_DIR}/JetBrainsMono-${style}.ttf" "${out}")
  endforeach()
  add_custom_command(OUTPUT ${outputs} ${commands}
    DEPENDS "${PROJECT_SOURCE_DIR}/assets/icon.bmp" VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${outputs})
endfunction()
