# File names that GLib's warning macros and assertions keep in the programs
# are relative to the checkout (`src/…`): no path of the machine that built
# them is compiled in, and the programs have the same bytes whatever the
# build tool, wherever the build folder is, with the compiler cache or
# without.
#
# The compiler is handed the checkout's paths in one of three forms, each
# mapped with -fmacro-prefix-map:
# - absolute, without the compiler cache;
# - through the cache (its base folder is the checkout), relative to the
#   folder the compile runs in: the top build folder for Ninja
#   (../src/…, or ../../<checkout>/src/… from a folder outside the
#   checkout), the folder of the target's CMakeLists.txt for Unix Makefiles
#   (../../../src/…).
# GCC tries the maps given last first: the target's folder, being at least as
# deep as the top build folder, comes last, so ../ never takes the beginning
# of a longer ../../../.
function(korvane_map_source_paths)
  set(directories ${CMAKE_SOURCE_DIR})
  while(directories)
    list(POP_FRONT directories directory)
    get_directory_property(subdirectories DIRECTORY ${directory} SUBDIRECTORIES)
    list(APPEND directories ${subdirectories})
    get_directory_property(targets DIRECTORY ${directory} BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        continue()
      endif()
      get_target_property(folder ${target} BINARY_DIR)
      set(maps -fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)
      foreach(from ${CMAKE_BINARY_DIR} ${folder})
        file(RELATIVE_PATH relative ${from} ${CMAKE_SOURCE_DIR})
        string(REGEX REPLACE "/$" "" relative "${relative}")
        if(relative)
          list(APPEND maps -fmacro-prefix-map=${relative}/=)
        endif()
      endforeach()
      list(REMOVE_DUPLICATES maps)
      target_compile_options(${target} PRIVATE ${maps})
    endforeach()
  endwhile()
endfunction()
