# The flags of each build type (CMAKE_<LANG>_FLAGS_<TYPE>) are defaults the
# project puts in the cache, never over what a package build gives:
# - flags given for a type on the command line are kept as given;
# - an -O level in CFLAGS/CXXFLAGS (CMAKE_<LANG>_FLAGS) wins, whatever the
#   build type: those flags come first on the compile line, so the default
#   behind them carries no -O level of its own;
# - otherwise a type keeps CMake's own flags, but Release is -O2 rather than
#   CMake's -O3.
# Which entries the command line gave is known only before project() fills
# in CMake's own: korvane_find_flag_defaults() runs before it,
# korvane_set_flag_defaults() after.
set(KORVANE_BUILD_TYPES DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)

macro(korvane_find_flag_defaults)
  set(KORVANE_FLAG_DEFAULTS "")
  set(KORVANE_FLAGS_TO_COMPARE "")
  foreach(lang C CXX)
    foreach(type ${KORVANE_BUILD_TYPES})
      if(NOT DEFINED CACHE{CMAKE_${lang}_FLAGS_${type}})
        list(APPEND KORVANE_FLAG_DEFAULTS CMAKE_${lang}_FLAGS_${type})
      elseif(DEFINED CACHE{Korvane_BINARY_DIR} AND NOT DEFINED CACHE{KORVANE_FLAG_DEFAULTS_SET})
        # A build folder configured before these defaults holds CMake's own
        # flags there: they are taken as defaults too.
        list(APPEND KORVANE_FLAGS_TO_COMPARE CMAKE_${lang}_FLAGS_${type})
      endif()
    endforeach()
  endforeach()
endmacro()

macro(korvane_set_flag_defaults)
  foreach(entry ${KORVANE_FLAGS_TO_COMPARE})
    string(STRIP "${${entry}_INIT}" cmake_own)
    if("$CACHE{${entry}}" STREQUAL cmake_own)
      list(APPEND KORVANE_FLAG_DEFAULTS ${entry})
    endif()
  endforeach()
  foreach(entry ${KORVANE_FLAG_DEFAULTS})
    string(REGEX MATCH "^CMAKE_([A-Z]+)_FLAGS_([A-Z]+)$" _ ${entry})
    set(lang ${CMAKE_MATCH_1})
    set(type ${CMAKE_MATCH_2})
    string(STRIP "${${entry}_INIT}" flags)
    if(type STREQUAL RELEASE)
      string(REGEX REPLACE "(^| )-O3( |$)" "\\1-O2\\2" flags "${flags}")
    endif()
    if(CMAKE_${lang}_FLAGS MATCHES "(^| )-O")
      string(REGEX REPLACE "(^| )-O[^ ]*" "" flags "${flags}")
      string(STRIP "${flags}" flags)
    endif()
    set(${entry} "${flags}" CACHE STRING "Flags used by the ${lang} compiler during ${type} builds." FORCE)
  endforeach()
  set(KORVANE_FLAG_DEFAULTS_SET ON CACHE INTERNAL "the build types' flags are the project's defaults")
  unset(KORVANE_RELEASE_DEFAULTS_SET CACHE)  # the older marker, of Release's flags alone
endmacro()
