# Test programs build in batches: each batch is one compiler run over several
# test files of one folder, so GoogleTest's and the standard library's headers
# and templates are compiled once a batch instead of once a file (they are
# two thirds of a test file's compile).
# - Each test file keeps the names it declares to itself: it is compiled inside
#   a namespace of its own, after the headers of the whole batch have been
#   included outside it (a header's second inclusion is empty), and the macros
#   it defines are undefined after it.
# - The batch files name the tests by their path in the checkout, found
#   through the checkout's folder: they hold no path of this machine, so their
#   objects come from the compiler cache in another clone.
# - A file without tests (a shared helper defines what a header declares) or
#   with a main of its own is compiled alone.
set(KORVANE_UNITY_BATCH 12 CACHE STRING "test files compiled together (1: one at a time)")

#
# The library's files (korvane_unity_batches(target PLAIN)) are included as
# they are: each defines what its headers declare. Their file-local names must
# then be unique in a batch; the files whose names clash with a neighbour's
# are listed in compiled_alone.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/compiled_alone.cmake)
#
# The compiled-alone check (KORVANE_SYNTAX_ONLY) compiles each file that a
# batch would hold on its own: a batch hides a file's missing include that an
# earlier file of the batch made, and a test file's name that repeats a shared
# one (its namespace shadows it there, alone the two clash). The files the
# batched build already compiles alone are left out of the check, and so is
# the first file of each library batch, which has nothing before it there.
function(korvane_unity_batches target)
  cmake_parse_arguments(PARSE_ARGV 1 batch "PLAIN" "" "")
  if(KORVANE_UNITY_BATCH LESS_EQUAL 1 AND NOT KORVANE_SYNTAX_ONLY)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY KORVANE_BATCHED_TARGETS ${target})
  get_target_property(sources ${target} SOURCES)
  set(folders "")
  set(precompiled "")
  foreach(source ${sources})
    if(NOT IS_ABSOLUTE ${source})
      set(source ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    endif()
    if(NOT source MATCHES "^${CMAKE_SOURCE_DIR}/.*\\.cpp$")
      continue()
    endif()
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    set(alone FALSE)
    if(relative IN_LIST KORVANE_COMPILED_ALONE)
      set(alone TRUE)
    endif()
    # A file with options of its own (an optimisation flag, a library's
    # headers) keeps them: it is compiled alone.
    foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(alone TRUE)
      endif()
    endforeach()
    if(NOT batch_PLAIN AND NOT alone)
      file(STRINGS ${source} tests REGEX "^(TEST|TYPED_TEST)[A-Z_]*\\(")
      file(STRINGS ${source} mains REGEX "^int main\\(")
      if(NOT tests OR mains)
        set(alone TRUE)
      endif()
    endif()
    if(KORVANE_SYNTAX_ONLY)
      if(alone)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
        continue()
      elseif(batch_PLAIN)
        # Grouped as the build groups them below: the first file of each
        # library batch is left out there.
        get_filename_component(folder ${relative} DIRECTORY)
        string(MAKE_C_IDENTIFIER "${folder}" key)
        if(NOT DEFINED files_${key})
          list(APPEND folders ${key})
        endif()
        list(APPEND files_${key} ${source})
      else()
        # GoogleTest's headers are four fifths of a test file's syntax
        # check: a test file that includes them before anything else gets
        # them precompiled, which it cannot tell from including them itself.
        # A file that includes anything before them (its own header, to show
        # that the header stands alone) is checked as it is.
        file(STRINGS ${source} first_directive REGEX "^[ \t]*#" LIMIT_COUNT 1)
        if(first_directive STREQUAL "#include <gtest/gtest.h>")
          list(APPEND precompiled ${source})
        endif()
      endif()
      continue()
    elseif(alone)
      continue()
    endif()
    get_filename_component(folder ${relative} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT DEFINED files_${key})
      list(APPEND folders ${key})
    endif()
    list(APPEND files_${key} ${source})
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()

  if(KORVANE_SYNTAX_ONLY)
    # A library batch includes its files as they are, one after another: its
    # first file has nothing before it and compiles there as it does alone.
    # A test batch's every file has the other files' headers before it and
    # its own namespace around it: each is checked.
    foreach(key ${folders})
      list(LENGTH files_${key} count)
      set(first 0)
      while(first LESS count)
        list(GET files_${key} ${first} source)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
        math(EXPR first "${first} + ${KORVANE_UNITY_BATCH}")
      endwhile()
    endforeach()
    if(precompiled)
      target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
      # -fpch-deps: the files the header holds stay in each file's
      # dependencies (Ninja's, and the compiler cache's key).
      target_compile_options(${target} PRIVATE -fpch-deps)
      foreach(source ${sources})
        if(NOT IS_ABSOLUTE ${source})
          set(source ${CMAKE_CURRENT_SOURCE_DIR}/${source})
        endif()
        if(NOT source IN_LIST precompiled)
          set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
      endforeach()
    endif()
    return()
  endif()
  set(batches "")
  foreach(key ${folders})
    set(files ${files_${key}})
    list(LENGTH files count)
    set(first 0)
    set(index 0)
    while(first LESS count)
      math(EXPR last "${first} + ${KORVANE_UNITY_BATCH} - 1")
      if(last GREATER_EQUAL count)
        math(EXPR last "${count} - 1")
      endif()
      set(src_headers "")
      set(system_headers "")
      set(test_headers "")
      set(bodies "")
      foreach(position RANGE ${first} ${last})
        list(GET files ${position} source)
        get_filename_component(folder ${source} DIRECTORY)
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
        if(batch_PLAIN)
          string(APPEND bodies "#include \"${relative}\"\n")
          continue()
        endif()
        # The batch lists the file's headers: a header added to a test file
        # configures again (which rewrites only the batches that changed).
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
        file(STRINGS ${source} includes REGEX "^#include [<\"]")
        foreach(line ${includes})
          if(line MATCHES "^#include <")
            list(APPEND system_headers "${line}")
            continue()
          endif()
          string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" name "${line}")
          if(NOT name MATCHES "\\.h$")
            continue()  # tables are included where they are used
          elseif(EXISTS ${folder}/${name})
            file(RELATIVE_PATH header ${CMAKE_SOURCE_DIR} ${folder}/${name})
            list(APPEND test_headers "#include \"${header}\"")
          elseif(EXISTS ${CMAKE_SOURCE_DIR}/src/${name})
            list(APPEND src_headers "${line}")
          else()
            list(APPEND test_headers "${line}")
          endif()
        endforeach()
        string(MAKE_C_IDENTIFIER "${relative}" scope)
        string(APPEND bodies "namespace ${scope} {\n#include \"${relative}\"\n}  // namespace ${scope}\n")
        file(STRINGS ${source} macros REGEX "^#define [A-Za-z_][A-Za-z0-9_]*")
        foreach(macro ${macros})
          string(REGEX REPLACE "^#define ([A-Za-z_][A-Za-z0-9_]*).*" "#undef \\1" undefine "${macro}")
          string(APPEND bodies "${undefine}\n")
        endforeach()
      endforeach()
      # The program's own headers come first: X11's headers define macros
      # such as None that they use as names. The tests' helpers, which
      # include X11, come last.
      set(headers ${src_headers} ${system_headers} ${test_headers})
      list(REMOVE_DUPLICATES headers)
      list(JOIN headers "\n" header_lines)
      set(batch ${CMAKE_CURRENT_BINARY_DIR}/batches/${target}/${key}_${index}.cpp)
      file(CONFIGURE OUTPUT ${batch} CONTENT "${header_lines}\n${bodies}" @ONLY)
      list(APPEND batches ${batch})
      math(EXPR index "${index} + 1")
      math(EXPR first "${last} + 1")
    endwhile()
  endforeach()
  # A test file's fixtures are in an anonymous namespace; GCC warns about
  # that only in an included file, which each test file now is.
  if(NOT batch_PLAIN)
    set_source_files_properties(${batches} TARGET_DIRECTORY ${target} PROPERTIES
                                COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  target_sources(${target} PRIVATE ${batches})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# The compiled-alone check leaves out the targets that are not batched: the
# build compiles each of their files alone already.
function(korvane_check_only_batched directory)
  get_property(batched GLOBAL PROPERTY KORVANE_BATCHED_TARGETS)
  get_directory_property(targets DIRECTORY ${directory} BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(target IN_LIST batched OR NOT type MATCHES "EXECUTABLE|LIBRARY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    foreach(source ${sources})
      if(NOT IS_ABSOLUTE ${source})
        set(source ${folder}/${source})
      endif()
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    endforeach()
  endforeach()
  get_directory_property(folders DIRECTORY ${directory} SUBDIRECTORIES)
  foreach(folder ${folders})
    korvane_check_only_batched(${folder})
  endforeach()
endfunction()
