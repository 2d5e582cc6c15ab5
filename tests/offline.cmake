# The ways into a build that need no network, as the README gives them:
# FetchContent from a local archive made by git archive, with its hash;
# FetchContent pinned to a full commit id; FETCHCONTENT_SOURCE_DIR_EMBEDSRC
# naming a checkout, with a repository that does not exist declared; and a
# vendored copy of exactly the files the README lists, through
# add_subdirectory and as a Meson subproject. Each builds a program that
# embeds the logo, and runs it. The repository here is a fresh one holding
# the working tree's tracked files, so what is tested is what is checked out.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -P offline.cmake

cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

need(git ninja)
set(GIT "${found_git}")
file(REMOVE_RECURSE "${WORK}")

# A repository of the tracked files as they are now, with one commit. A
# release archive (git archive) is no checkout: there the tree's files are
# all but those of the build folders in it, CMake's and Meson's.
set(repo "${WORK}/embedsrc")
execute_process(COMMAND "${GIT}" -C "${SOURCE}" rev-parse --show-prefix
  RESULT_VARIABLE rc OUTPUT_VARIABLE prefix ERROR_QUIET)
if(rc EQUAL 0 AND prefix STREQUAL "\n")
  run("${GIT}" -C "${SOURCE}" -c core.quotePath=off ls-files)
  string(REPLACE "\n" ";" tracked "${out}")
elseif(EXISTS "${SOURCE}/CMakeCache.txt" OR EXISTS "${SOURCE}/meson-private")
  message("SKIP: ${SOURCE} is no git checkout and is built in place, "
          "so its own files cannot be told from the build's")
  return()
else()
  set(tracked "")
  file(GLOB top LIST_DIRECTORIES true RELATIVE "${SOURCE}" "${SOURCE}/*" "${SOURCE}/.*")
  foreach(t IN LISTS top)
    if(NOT IS_DIRECTORY "${SOURCE}/${t}")
      list(APPEND tracked "${t}")
    elseif(NOT EXISTS "${SOURCE}/${t}/CMakeCache.txt" AND NOT EXISTS "${SOURCE}/${t}/meson-private")
      file(GLOB_RECURSE files RELATIVE "${SOURCE}" "${SOURCE}/${t}/*")
      list(APPEND tracked ${files})
    endif()
  endforeach()
endif()
foreach(f IN LISTS tracked)
  if(EXISTS "${SOURCE}/${f}" AND NOT IS_DIRECTORY "${SOURCE}/${f}")
    get_filename_component(d "${repo}/${f}" DIRECTORY)
    file(COPY "${SOURCE}/${f}" DESTINATION "${d}")
  endif()
endforeach()
set(git "${GIT}" -C "${repo}" -c user.name=embedsrc -c user.email=embedsrc@localhost)
run(${git} init -q)
run(${git} add -A)
run(${git} commit -q -m "the working tree")
run(${git} log -1 --format=%H)
string(STRIP "${out}" commit)

# As the README makes the archive.
run("${GIT}" -C "${repo}" archive --format=tar.gz --prefix=embedsrc/ -o "${WORK}/embedsrc.tar.gz" HEAD)
file(SHA256 "${WORK}/embedsrc.tar.gz" sum)

# The vendored copy: the files in the README's list, and the count it gives.
file(READ "${SOURCE}/README.md" readme)
if(NOT readme MATCHES "\\*\\*A vendored copy\\*\\*[^:]* ([0-9]+) in all:\n\n *```\n([^`]*)```")
  message(FATAL_ERROR "README.md lists no files for a vendored copy")
endif()
set(count ${CMAKE_MATCH_1})
string(REGEX MATCHALL "[^ \n]+" vendored "${CMAKE_MATCH_2}")
list(LENGTH vendored n)
if(NOT n EQUAL count)
  message(FATAL_ERROR "README.md says a vendored copy is ${count} files, and lists ${n}")
endif()
foreach(f IN LISTS vendored)
  get_filename_component(d "${WORK}/vendor/${f}" DIRECTORY)
  file(COPY "${SOURCE}/${f}" DESTINATION "${d}")
endforeach()

file(MAKE_DIRECTORY "${WORK}/host")
file(COPY "${SOURCE}/examples/logo.png" DESTINATION "${WORK}/host")
file(WRITE "${WORK}/host/main.c" [[
#include "embedsrc/logo.h"
#include <stdio.h>
int main(void)
{
    return fwrite(v_mpg_logo, 1, v_mpg_logo_size, stdout) != v_mpg_logo_size;
}
]])
file(WRITE "${WORK}/host/CMakeLists.txt" [[
cmake_minimum_required(VERSION 3.20)
project(host C)
include(FetchContent)
if(WAY STREQUAL "vendored")
  add_subdirectory(${VENDOR} embedsrc)
elseif(WAY STREQUAL "archive")
  FetchContent_Declare(embedsrc URL ${ARCHIVE} URL_HASH SHA256=${SUM})
  FetchContent_MakeAvailable(embedsrc)
else()
  FetchContent_Declare(embedsrc GIT_REPOSITORY ${REPOSITORY} GIT_TAG ${COMMIT})
  FetchContent_MakeAvailable(embedsrc)
endif()
add_executable(app main.c)
embedsrc_embed(app logo logo.png)
]])

# way | repository | more settings
set(cases
  "archive|file://${WORK}/nowhere|"
  "commit|file://${repo}|"
  "checkout|file://${WORK}/nowhere|-DFETCHCONTENT_SOURCE_DIR_EMBEDSRC=${repo}"
  "vendored|file://${WORK}/nowhere|")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 way)
  list(GET case 1 repository)
  list(GET case 2 more)
  set(b "${WORK}/${way}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${WORK}/host" -B "${b}" -G Ninja ${more} -DWAY=${way}
      "-DVENDOR=${WORK}/vendor" "-DARCHIVE=${WORK}/embedsrc.tar.gz" -DSUM=${sum}
      "-DREPOSITORY=${repository}" -DCOMMIT=${commit}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 AND way STREQUAL "vendored")
    message(FATAL_ERROR "a copy of the files README.md lists for a vendored copy does not configure; "
            "is a file missing from the list?\n${out}")
  elseif(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${way} way in does not configure:\n${out}")
  endif()
  run("${CMAKE_COMMAND}" --build "${b}")
  run("${b}/app" OUTPUT_FILE "${b}/app.out")
  run("${CMAKE_COMMAND}" -E compare_files "${b}/app.out" "${SOURCE}/examples/logo.png")
endforeach()

# The vendored copy and its meson.build files, as a Meson subproject.
find_program(MESON meson)
if(NOT MESON)
  message("meson is not installed: the vendored copy is not built with Meson")
  return()
endif()
file(COPY "${SOURCE}/examples/meson" DESTINATION "${WORK}")
file(REMOVE "${WORK}/meson/logo.png")
file(COPY "${SOURCE}/examples/logo.png" DESTINATION "${WORK}/meson")
file(MAKE_DIRECTORY "${WORK}/meson/subprojects")
file(RENAME "${WORK}/vendor" "${WORK}/meson/subprojects/embedsrc")
foreach(f meson.build include/embedsrc/meson.build)
  configure_file("${SOURCE}/${f}" "${WORK}/meson/subprojects/embedsrc/${f}" COPYONLY)
endforeach()
# The vendored copy, not an embedsrc that pkg-config or the PATH finds.
run("${MESON}" setup "${WORK}/meson/build" "${WORK}/meson" --wrap-mode=forcefallback)
run("${MESON}" compile -C "${WORK}/meson/build")
run("${WORK}/meson/build/app" style.css OUTPUT_FILE "${WORK}/meson/app.out")
run("${CMAKE_COMMAND}" -E compare_files "${WORK}/meson/app.out" "${WORK}/meson/site/style.css")
