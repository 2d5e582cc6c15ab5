# embedsrc as a guest in a host project that sets its own output folders
# (CMAKE_RUNTIME_, LIBRARY_ and ARCHIVE_OUTPUT_DIRECTORY, and per
# configuration), through add_subdirectory and FetchContent, with g++ and
# clang++. Each host is built twice, without embedsrc and with it: the host's
# output folders and its install tree must hold the same files both times,
# and the cache may gain visible entries only under EMBEDSRC_ (and, through
# FetchContent, FetchContent's own). The tool's sources must compile as
# C++17, which is all such a host may offer. The guest is quiet: it runs no
# probes in the host's configure ("Performing Test" lines), and still
# hardens an optimised build of its tool.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -P guest.cmake

cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

need(ninja g++ clang++)
file(REMOVE_RECURSE "${WORK}")

# The files under a folder, relative to it, sorted.
function(files dir var)
  file(GLOB_RECURSE list RELATIVE "${dir}" "${dir}/*")
  list(SORT list)
  set(${var} "${list}" PARENT_SCOPE)
endfunction()

# The cache's entries that a user sees (not INTERNAL or STATIC), by name.
function(visible build var)
  file(STRINGS "${build}/CMakeCache.txt" lines REGEX "^[A-Za-z_][^:]*:[A-Z]+=")
  set(names "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES ":(INTERNAL|STATIC)=" AND line MATCHES "^([^:]+):")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${var} "${names}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY "${WORK}/host")
file(COPY "${SOURCE}/examples/logo.png" DESTINATION "${WORK}/host")
file(WRITE "${WORK}/host/main.c" [[
#ifdef WITH
#include "embedsrc/logo.h"
#include <stdio.h>
int main(void)
{
    return fwrite(v_mpg_logo, 1, v_mpg_logo_size, stdout) != v_mpg_logo_size;
}
#else
int main(void) { return 0; }
#endif
]])
file(WRITE "${WORK}/host/CMakeLists.txt" [[
cmake_minimum_required(VERSION 3.20)
project(host C CXX)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
include(FetchContent)
add_executable(app main.c)
install(TARGETS app)
if(WAY STREQUAL "add_subdirectory")
  add_subdirectory(${EMBEDSRC} embedsrc)
elseif(WAY STREQUAL "FetchContent")
  FetchContent_Declare(embedsrc SOURCE_DIR ${EMBEDSRC})
  FetchContent_MakeAvailable(embedsrc)
endif()
if(WAY)
  target_compile_definitions(app PRIVATE WITH)
  embedsrc_embed(app logo logo.png)
endif()
]])

# way | C++ compiler | generator | more settings of the host's, from its
# command line and so in its cache, between commas.
set(cases
  "add_subdirectory|g++|Ninja|"
  "FetchContent|clang++|Ninja Multi-Config|-DCMAKE_RUNTIME_OUTPUT_DIRECTORY_RELEASE=<b>/bin/rel,-DCMAKE_ARCHIVE_OUTPUT_DIRECTORY_RELEASE=<b>/lib/rel"
  "add_subdirectory|clang++|Unix Makefiles|-DCMAKE_BUILD_TYPE=Release,-DCMAKE_RUNTIME_OUTPUT_DIRECTORY_RELEASE=<b>/bin/rel")
set(i 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  string(REPLACE "," ";" case "${case}")
  list(GET case 0 way)
  list(GET case 1 cxx)
  list(GET case 2 generator)
  list(SUBLIST case 3 -1 more)
  set(cc gcc)
  if(cxx STREQUAL "clang++")
    set(cc clang)
  endif()
  math(EXPR i "${i} + 1")
  foreach(with "" "${way}")
    set(b "${WORK}/${i}${with}")
    string(REPLACE "<b>" "${b}" settings "${more}")
    run("${CMAKE_COMMAND}" -E env "CC=${cc}" "CXX=${cxx}"
        "${CMAKE_COMMAND}" -S "${WORK}/host" -B "${b}" -G "${generator}" ${settings}
        -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "-DWAY=${with}" "-DEMBEDSRC=${SOURCE}")
    if(out MATCHES "Performing Test[^\n]*")
      message(FATAL_ERROR "${way} with ${cxx} and ${generator}: the host's configure says ${CMAKE_MATCH_0}")
    endif()
    run("${CMAKE_COMMAND}" --build "${b}" --config Release)
    run("${CMAKE_COMMAND}" --install "${b}" --config Release --prefix "${b}/prefix")
  endforeach()
  set(bare "${WORK}/${i}")
  set(b "${WORK}/${i}${way}")
  set(what "${way} with ${cxx} and ${generator}")

  foreach(dir bin lib prefix)
    files("${bare}/${dir}" want)
    files("${b}/${dir}" got)
    if(NOT got STREQUAL want)
      message(FATAL_ERROR "${what}: the host's ${dir}/ holds ${got}, not just its own ${want}")
    endif()
  endforeach()

  visible("${bare}" want)
  visible("${b}" got)
  foreach(name IN LISTS got)
    if(NOT name IN_LIST want AND NOT name MATCHES "^EMBEDSRC_|^FETCHCONTENT_|^WAY$|^EMBEDSRC$")
      message(FATAL_ERROR "${what}: embedsrc added ${name} to the host's cache")
    endif()
  endforeach()

  file(GLOB_RECURSE app "${b}/bin/app")
  run(${app} OUTPUT_FILE "${b}/app.out")
  run("${CMAKE_COMMAND}" -E compare_files "${b}/app.out" "${SOURCE}/examples/logo.png")

  file(READ "${b}/compile_commands.json" commands)
  string(JSON n LENGTH "${commands}")
  math(EXPR last "${n} - 1")
  set(tool 0)
  foreach(k RANGE ${last})
    string(JSON file GET "${commands}" ${k} file)
    string(JSON command GET "${commands}" ${k} command)
    if(file MATCHES "/src/[a-z_]+\\.cpp$")
      math(EXPR tool "${tool} + 1")
      if(NOT command MATCHES " -std=c\\+\\+17 ")
        message(FATAL_ERROR "${what}: the tool is not built as C++17: ${command}")
      endif()
      if(more MATCHES "BUILD_TYPE=Release" AND NOT command MATCHES " -fstack-protector-strong .*-D_FORTIFY_SOURCE=2 ")
        message(FATAL_ERROR "${what}: the optimised tool is not hardened: ${command}")
      endif()
    endif()
  endforeach()
  if(tool EQUAL 0)
    message(FATAL_ERROR "${what}: the tool's sources are not in the build")
  endif()
endforeach()
