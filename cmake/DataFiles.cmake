# The data files that lie beside the program: VERSION.txt, the language packs
# (merged from one fragment per area), the shipped taxonomy files, branding and the images of the theme.

file(GLOB_RECURSE TL_LOCALE_FRAGMENTS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/locales/*.json")
file(GLOB_RECURSE TL_TAXONOMY_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/taxonomy/*")
file(GLOB_RECURSE TL_ASSET_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")

set(TL_DATA_STAMP "${CMAKE_BINARY_DIR}/data_files.stamp")
add_custom_command(
  OUTPUT "${TL_DATA_STAMP}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${TL_BIN_DIR}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/VERSION.txt" "${TL_BIN_DIR}/VERSION.txt"
  COMMAND ${Python3_EXECUTABLE} "${CMAKE_SOURCE_DIR}/scripts/tools/merge_locales.py"
          "${CMAKE_SOURCE_DIR}/locales" "${TL_BIN_DIR}/locales"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${TL_BIN_DIR}/taxonomy"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/taxonomy" "${TL_BIN_DIR}/taxonomy"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/assets" "${TL_BIN_DIR}/assets"
  COMMAND ${CMAKE_COMMAND} -E touch "${TL_DATA_STAMP}"
  DEPENDS "${CMAKE_SOURCE_DIR}/VERSION.txt" "${CMAKE_SOURCE_DIR}/scripts/tools/merge_locales.py"
          ${TL_LOCALE_FRAGMENTS} ${TL_TAXONOMY_FILES} ${TL_ASSET_FILES}
  COMMENT "Placing data files beside the program")
add_custom_target(tl_data_files ALL DEPENDS "${TL_DATA_STAMP}")
