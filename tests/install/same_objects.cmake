# The programs' objects that keep a source file's name (GLib's macros do)
# compiled again as each build tool compiles them, wherever the build folder
# is, with the compiler cache and without, and compared byte for byte with
# the objects this build made. Where a path can reach a program, the build
# tool and the cache make it differ: Ninja compiles in the top build folder,
# Unix Makefiles in each target's folder; without the cache the compiler is
# handed absolute paths, through it paths relative to the folder it compiles
# in, which name the checkout's folder from a build folder outside it.
#
# Rows: this build as it is, the other build tool at a deeper folder inside
# the checkout (when this build folder is inside it), and both build tools
# in folders outside the checkout; each compiled without the cache and, with
# LAUNCHER, through it. Each other row is a configure of its own, without
# the tests, with this build's type, compilers and flags.
#
#   cmake -DSOURCE_DIR=<checkout> -DBUILD_DIR=<build folder> [-DLAUNCHER=<cache command>]
#         -P same_objects.cmake
cmake_minimum_required(VERSION 3.25)

# The entries of a build folder's compile commands, by the file each
# compiles: its path in the checkout, or in the build folder for a generated
# file. Sets <prefix>_keys, and <prefix>_directory_<key> and
# <prefix>_command_<key> for each.
function(read_compile_commands folder prefix)
  file(READ ${folder}/compile_commands.json entries)
  string(JSON count LENGTH "${entries}")
  math(EXPR last "${count} - 1")
  set(keys "")
  foreach(index RANGE ${last})
    string(JSON entry GET "${entries}" ${index})
    string(JSON directory GET "${entry}" directory)
    # The tests' and the benchmarks' objects are no part of the programs.
    if(directory MATCHES "^${folder}/(tests|bench)(/|$)")
      continue()
    endif()
    string(JSON source GET "${entry}" file)
    string(JSON command GET "${entry}" command)
    cmake_path(IS_PREFIX folder "${source}" NORMALIZE generated)
    if(generated)
      file(RELATIVE_PATH key ${folder} ${source})
      set(key "build/${key}")
    else()
      file(RELATIVE_PATH key ${SOURCE_DIR} ${source})
    endif()
    string(MAKE_C_IDENTIFIER "${key}" key)
    list(APPEND keys ${key})
    set(${prefix}_directory_${key} ${directory} PARENT_SCOPE)
    set(${prefix}_command_${key} "${command}" PARENT_SCOPE)
  endforeach()
  set(${prefix}_keys ${keys} PARENT_SCOPE)
endfunction()

# The object a compile command writes, as a path.
function(object_of directory command out)
  separate_arguments(arguments UNIX_COMMAND "${command}")
  list(FIND arguments -o position)
  math(EXPR position "${position} + 1")
  list(GET arguments ${position} object)
  cmake_path(ABSOLUTE_PATH object BASE_DIRECTORY ${directory})
  set(${out} ${object} PARENT_SCOPE)
endfunction()

# Compiles as COMMAND does, in DIRECTORY, into AGAIN, LAUNCHER (if any)
# before it.
function(compile_again directory command again)
  separate_arguments(arguments UNIX_COMMAND "${command}")
  list(FIND arguments -o position)
  math(EXPR position "${position} + 1")
  list(REMOVE_AT arguments ${position})
  list(INSERT arguments ${position} ${again})
  execute_process(COMMAND ${ARGN} ${arguments} WORKING_DIRECTORY ${directory} RESULT_VARIABLE failed)
  if(failed)
    finish("compiling ${command} in ${directory} failed")
  endif()
endfunction()

set(name_pattern "src/[A-Za-z0-9_/]+\\.(cpp|h)")
string(RANDOM LENGTH 8 tag)
set(outside $ENV{TMPDIR})
if(NOT outside)
  set(outside /tmp)
endif()
set(outside ${outside}/korvane-same-objects-${tag})
set(inside ${BUILD_DIR}/same_objects)
file(REMOVE_RECURSE ${inside})
set(work ${inside}/objects)
file(MAKE_DIRECTORY ${work})
function(finish)
  file(REMOVE_RECURSE ${inside} ${outside})
  if(ARGN)
    message(FATAL_ERROR ${ARGN})
  endif()
endfunction()

# What this build made: the objects that keep a source name.
read_compile_commands(${BUILD_DIR} built)
set(compared "")
foreach(key ${built_keys})
  object_of(${built_directory_${key}} "${built_command_${key}}" object)
  if(NOT EXISTS ${object})
    continue()
  endif()
  file(STRINGS ${object} names REGEX "${name_pattern}")
  if(names)
    list(APPEND compared ${key})
    file(SHA256 ${object} built_sha_${key})
    set(built_names_${key} "${names}")
  endif()
endforeach()
if(NOT compared)
  finish("no object of the programs keeps a source name: nothing to compare")
endif()

# This build's choices, for the rows configured here.
file(STRINGS ${BUILD_DIR}/CMakeCache.txt choices
     REGEX "^(CMAKE_BUILD_TYPE|CMAKE_(C|CXX)_COMPILER|CMAKE_(C|CXX)_FLAGS(_[A-Z]+)?|KORVANE_[A-Z_]+):(STRING|BOOL|FILEPATH|PATH)=")
list(TRANSFORM choices PREPEND -D)
file(STRINGS ${BUILD_DIR}/CMakeCache.txt generator REGEX "^CMAKE_GENERATOR:INTERNAL=")
string(REGEX REPLACE "^[^=]*=" "" generator "${generator}")

# Each row: what it is, its build tool, its folder.
set(rows "this build|${generator}|${BUILD_DIR}")
cmake_path(IS_PREFIX SOURCE_DIR "${BUILD_DIR}" NORMALIZE build_inside)
if(build_inside)
  set(other "Ninja")
  if(generator STREQUAL "Ninja")
    set(other "Unix Makefiles")
  endif()
  list(APPEND rows "${other}, deeper inside the checkout|${other}|${inside}/deeper/tree")
else()
  message(STATUS "this build folder is outside the checkout: no folder is made inside it")
endif()
list(APPEND rows "Ninja, outside the checkout|Ninja|${outside}/ninja"
                 "Unix Makefiles, outside the checkout|Unix Makefiles|${outside}/a/b/make")

set(differing "")
set(count 0)
foreach(row ${rows})
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 label)
  list(GET row 1 row_generator)
  list(GET row 2 folder)
  if(folder STREQUAL BUILD_DIR)
    # This build went through the cache when there is one: compiled
    # without it here.
    set(ways "")
    if(LAUNCHER)
      set(ways plain)
    endif()
  else()
    set(ways plain)
    if(LAUNCHER)
      list(APPEND ways cached)
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${folder} -G ${row_generator} ${choices}
                            -DBUILD_TESTING=OFF
                    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE failed)
    if(failed)
      finish("${label}: the configure failed:\n${output}")
    endif()
  endif()
  if(NOT ways)
    continue()
  endif()
  read_compile_commands(${folder} row)
  foreach(key ${compared})
    if(NOT key IN_LIST row_keys)
      finish("${label}: nothing compiles ${key}")
    endif()
    foreach(way ${ways})
      set(again ${work}/${count}.o)
      math(EXPR count "${count} + 1")
      if(way STREQUAL cached)
        compile_again(${row_directory_${key}} "${row_command_${key}}" ${again} ${LAUNCHER})
        set(how "through the compiler cache")
      else()
        compile_again(${row_directory_${key}} "${row_command_${key}}" ${again})
        set(how "without the compiler cache")
      endif()
      file(SHA256 ${again} sha)
      if(NOT sha STREQUAL built_sha_${key})
        file(STRINGS ${again} names REGEX "${name_pattern}")
        list(APPEND differing "${label}, ${how}: ${key} holds ${names}, this build's ${built_names_${key}}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(differing)
  list(JOIN differing "\n" differing)
  finish("objects differ from this build's:\n${differing}")
endif()
list(LENGTH compared objects)
finish()
message(STATUS "${objects} objects keeping a source name, compiled ${count} times: the same bytes "
               "whatever the build tool, the folder or the compiler cache")
