# Writes outside_files.txt in the build folder: every file from outside the
# source tree that this configuration found and uses, one per line as
#   KIND <tab> WHAT <tab> PATH
# KIND is "program", "file", "library", "headers", "package" or "missing"
# (a find that failed; PATH is then empty). The dependency check
# (.ci/check_deps) asks dpkg which package installed each of them.
#
# Nothing here lists the dependencies by hand: the list is taken from what
# CMake found, at the end of the configuration, so a find_program, find_file,
# find_package or imported library added anywhere shows up by itself:
# - the compiler, the build tool and CMake itself;
# - every find_program and find_file result in the cache;
# - the configuration file of every package found in config mode;
# - the library files and the non-default include directories of every
#   imported target that a target of the project links, followed through
#   the imported targets those link in turn, and the files of the libraries
#   they name bare.

function(_molvex_outside_line kind what path)
  set_property(GLOBAL APPEND_STRING PROPERTY MOLVEX_OUTSIDE_LINES "${kind}\t${what}\t${path}\n")
endfunction()

# Records an imported target's files and follows its own link libraries.
function(_molvex_outside_imported target)
  get_property(done GLOBAL PROPERTY MOLVEX_OUTSIDE_SEEN)
  if(target IN_LIST done)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY MOLVEX_OUTSIDE_SEEN ${target})

  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(configs ${target} IMPORTED_CONFIGURATIONS)
    set(locations)
    foreach(property IMPORTED_LOCATION IMPORTED_LOCATION_${CMAKE_BUILD_TYPE})
      get_target_property(location ${target} ${property})
      list(APPEND locations ${location})
    endforeach()
    foreach(config IN LISTS configs)
      string(TOUPPER ${config} config)
      get_target_property(location ${target} IMPORTED_LOCATION_${config})
      list(APPEND locations ${location})
    endforeach()
    list(REMOVE_DUPLICATES locations)
    foreach(location IN LISTS locations)
      if(location)
        _molvex_outside_line(library ${target} ${location})
      endif()
    endforeach()
  endif()

  # The compiler's own include directories hold files of many packages and
  # say nothing about this one; its library file does.
  get_target_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
  foreach(dir IN LISTS includes)
    if(dir AND NOT dir MATCHES "\\$<" AND NOT dir IN_LIST CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
      _molvex_outside_line(headers ${target} ${dir})
    endif()
  endforeach()

  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  _molvex_outside_links(${target} "${links}")
endfunction()

function(_molvex_outside_links user links)
  foreach(item IN LISTS links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(TARGET ${item})
      get_target_property(imported ${item} IMPORTED)
      if(imported)
        _molvex_outside_imported(${item})
      endif()
    elseif(IS_ABSOLUTE "${item}")
      _molvex_outside_line(library ${user} ${item})
    elseif(item MATCHES "^[A-Za-z0-9_][A-Za-z0-9_.+-]*$" AND NOT item MATCHES "-NOTFOUND$")
      # A library named bare, as assimp's target names "minizip": the linker
      # takes it by its name from the system's folders, so the file it
      # takes is found the same way.
      find_library(MOLVEX_BARE_LIBRARY_${item} NAMES ${item})
      if(MOLVEX_BARE_LIBRARY_${item})
        _molvex_outside_line(library ${item} ${MOLVEX_BARE_LIBRARY_${item}})
      else()
        _molvex_outside_line(missing ${item} "")
      endif()
    endif()
  endforeach()
endfunction()

function(_molvex_outside_directory dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links)
      _molvex_outside_links(${target} "${links}")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _molvex_outside_directory(${subdir})
  endforeach()
endfunction()

function(molvex_write_outside_files)
  set_property(GLOBAL PROPERTY MOLVEX_OUTSIDE_LINES "")
  set_property(GLOBAL PROPERTY MOLVEX_OUTSIDE_SEEN "")

  _molvex_outside_line(program CMAKE_CXX_COMPILER ${CMAKE_CXX_COMPILER})
  _molvex_outside_line(program CMAKE_MAKE_PROGRAM ${CMAKE_MAKE_PROGRAM})
  _molvex_outside_line(program CMAKE_COMMAND ${CMAKE_COMMAND})
  _molvex_outside_line(program CMAKE_CTEST_COMMAND ${CMAKE_CTEST_COMMAND})

  # Results of find_program and find_file are FILEPATH cache entries; the
  # ones of find_library are left to the imported targets below, since find
  # modules look for many optional libraries that nothing here links.
  # CMake's own tool entries (archiver, linker and the like) belong to the
  # compiler.
  get_property(entries DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY CACHE_VARIABLES)
  foreach(entry IN LISTS entries)
    get_property(type CACHE ${entry} PROPERTY TYPE)
    get_property(help CACHE ${entry} PROPERTY HELPSTRING)
    if(NOT type STREQUAL "FILEPATH" OR entry MATCHES "^CMAKE_|^pkgcfg_lib_"
       OR help STREQUAL "Path to a library.")
      continue()
    endif()
    set(path "${${entry}}")
    if(help STREQUAL "Path to a file.")
      set(kind file)
    else()
      set(kind program)
    endif()
    if(path MATCHES "-NOTFOUND$" OR path STREQUAL "")
      _molvex_outside_line(missing ${entry} "")
    else()
      _molvex_outside_line(${kind} ${entry} ${path})
    endif()
  endforeach()

  get_property(found GLOBAL PROPERTY PACKAGES_FOUND)
  foreach(package IN LISTS found)
    if(${package}_CONFIG)
      _molvex_outside_line(package ${package} ${${package}_CONFIG})
    endif()
  endforeach()

  _molvex_outside_directory(${CMAKE_SOURCE_DIR})

  get_property(lines GLOBAL PROPERTY MOLVEX_OUTSIDE_LINES)
  file(WRITE ${CMAKE_BINARY_DIR}/outside_files.txt "${lines}")
endfunction()

# Runs once the whole project has been read, whatever comes after the include.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL molvex_write_outside_files)
