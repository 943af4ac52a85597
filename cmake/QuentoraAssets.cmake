# quentora_asset_table(<target> ROOT <dir> [EXTRA </key>=<file> ...])
#
# Generates the embedded asset table from every file below ROOT (plus the
# EXTRA entries) with the embed_assets tool and wraps it in an object library
# that defines quentora::embeddedAssetTable(). The table is regenerated
# whenever a file changes; the glob is re-checked on every build, so added or
# renamed files (the page's names carry content hashes) re-run the configure.
function(quentora_asset_table target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "ROOT" "EXTRA")
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${ARG_ROOT}/*")
  set(extra_files)
  foreach(extra IN LISTS ARG_EXTRA)
    string(REGEX REPLACE "^[^=]*=" "" extra_file "${extra}")
    list(APPEND extra_files "${extra_file}")
  endforeach()
  set(output "${CMAKE_CURRENT_BINARY_DIR}/generated/${target}.cc")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated"
    COMMAND embed_assets "${output}" "${ARG_ROOT}" ${ARG_EXTRA}
    DEPENDS embed_assets ${files} ${extra_files} "${ARG_ROOT}/index.html"
    COMMENT "Compressing the assets of ${ARG_ROOT} into ${target}"
    VERBATIM)
  add_library(${target} OBJECT "${output}")
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src")
  target_compile_features(${target} PRIVATE cxx_std_20)
endfunction()
