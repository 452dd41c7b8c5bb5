# ImageMagick's MagickWand, for the tests alone: they read and write PICT
# through it to hold our reader and writer to what the library gives. The
# programs never link it, and the tests do without it: where it is not
# found, MAGICKWAND_FOUND is false and the tests that compare with it are
# not built (tests/CMakeLists.txt says so). Only the files named here see
# its headers; its OpenMP flag is left out (the library brings its own
# runtime).
find_package(PkgConfig REQUIRED)
pkg_check_modules(MAGICKWAND QUIET MagickWand)
if(NOT MAGICKWAND_FOUND)
  return()
endif()
# Its headers are system headers: their warnings are not ours.
set(KORVANE_MAGICKWAND_DEFINITIONS ${MAGICKWAND_CFLAGS_OTHER})
list(FILTER KORVANE_MAGICKWAND_DEFINITIONS INCLUDE REGEX "^-D")
list(TRANSFORM KORVANE_MAGICKWAND_DEFINITIONS REPLACE "^-D" "")
# Version 7 moved the wand's header: the source picks it by this define.
if(MAGICKWAND_VERSION VERSION_GREATER_EQUAL 7)
  list(APPEND KORVANE_MAGICKWAND_DEFINITIONS KORVANE_MAGICKWAND_7=1)
else()
  list(APPEND KORVANE_MAGICKWAND_DEFINITIONS KORVANE_MAGICKWAND_7=0)
endif()
set(KORVANE_MAGICKWAND_INCLUDES "")
foreach(dir ${MAGICKWAND_INCLUDE_DIRS})
  list(APPEND KORVANE_MAGICKWAND_INCLUDES -isystem ${dir})
endforeach()

# Gives one source of a target the wand's headers and defines.
function(korvane_magickwand_source target source)
  set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
    COMPILE_OPTIONS "${KORVANE_MAGICKWAND_INCLUDES}"
    COMPILE_DEFINITIONS "${KORVANE_MAGICKWAND_DEFINITIONS}")
endfunction()
