# What builds do in projects that embed. A program in app/ that embeds
# what gen/ makes, named in DEPENDS by its target (and with Ninja by the
# file itself), builds from clean at -j16 whichever folder comes first.
# Symbolic links pointed at files older than the data bring their bytes
# in. Then a program of two sources with a 300-file bundle and 100 embeds,
# whose compiles a compiler launcher logs: after each change, only the
# data of what changed, the bundle's index and the sources that include
# the header of what changed (whose own names are made of the bytes)
# compile, and the program sees the change; after a touch of every input
# that leaves the bytes as they were, nothing compiles.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DGENERATOR=<generator> \
#         -DTOOL=<embedsrc> -P rebuild.cmake

cmake_minimum_required(VERSION 3.20)

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/tests/rebuild" DESTINATION "${WORK}")
set(src "${WORK}/rebuild")
set(use -G "${GENERATOR}" "-DEMBEDSRC_SUBDIR=${SOURCE}" "-DEMBEDSRC_HOST_EXECUTABLE=${TOOL}")

# Make cannot depend on a file that a command of another folder makes,
# with or without embedsrc: only Ninja has one graph for the whole build.
set(want "a font, made\n")
set(files OFF)
if(GENERATOR MATCHES "Ninja")
  set(files ON)
  string(APPEND want "glyphs, made\n")
endif()
foreach(first OFF ON)
  set(b "${WORK}/order.${first}")
  run("${CMAKE_COMMAND}" -S "${src}/order" -B "${b}" ${use} -DGEN_FIRST=${first} -DFILES=${files})
  run("${CMAKE_COMMAND}" --build "${b}" --parallel 16)
  run("${b}/app/app")
  if(NOT out STREQUAL want)
    message(FATAL_ERROR "with gen/ first ${first}, the program printed\n${out}")
  endif()
endforeach()

# An embedded link and a bundle's link, each pointed at another file,
# older than the data, and back, and a link to a folder that holds an
# embedded file and a bundle's, pointed at another folder whose files are
# older and of the same sizes: make and Ninja see the file's time, not the
# link's, and the program must still get the new bytes.
set(l "${WORK}/links")
file(WRITE "${l}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.20)
project(links LANGUAGES C)
add_subdirectory(\${EMBEDSRC_SUBDIR} embedsrc)
add_executable(app main.c)
embedsrc_embed(app data data.bin)
embedsrc_bundle(app site DIRECTORY site)
embedsrc_embed(app folder dir/logo.bin)
embedsrc_bundle(app tree DIRECTORY dir)
")
file(WRITE "${l}/main.c" [[
#include <stdio.h>
#include "embedsrc/data.h"
#include "embedsrc/folder.h"
#include "embedsrc/site.h"
#include "embedsrc/tree.h"
int main(void)
{
    return printf("%s %s %s %s", (const char *)v_mpg_data,
                  (const char *)v_mpg_site_find("link.txt")->data, (const char *)v_mpg_folder,
                  (const char *)v_mpg_tree_find("logo.bin")->data) < 0;
}
]])
file(WRITE "${l}/old.txt" "old")
execute_process(COMMAND touch -d 2001-01-01 "${l}/old.txt")
file(WRITE "${l}/new.txt" "new, longer")
file(MAKE_DIRECTORY "${l}/site")
foreach(v old new)
  file(WRITE "${l}/v_${v}/logo.bin" "${v} logo")
endforeach()
execute_process(COMMAND touch -d 2001-01-01 "${l}/v_old/logo.bin")
function(point to)
  file(REMOVE "${l}/data.bin" "${l}/site/link.txt" "${l}/dir")
  file(CREATE_LINK "${to}.txt" "${l}/data.bin" SYMBOLIC)
  file(CREATE_LINK "../${to}.txt" "${l}/site/link.txt" SYMBOLIC)
  file(CREATE_LINK "v_${to}" "${l}/dir" SYMBOLIC)
endfunction()
point(new)
set(b "${WORK}/links.build")
run("${CMAKE_COMMAND}" -S "${l}" -B "${b}" ${use})
foreach(to old new old)
  point(${to})
  run("${CMAKE_COMMAND}" --build "${b}")
  file(READ "${l}/${to}.txt" bytes)
  run("${b}/app")
  if(NOT out STREQUAL "${bytes} ${bytes} ${to} logo ${to} logo")
    message(FATAL_ERROR "links pointed at ${to}.txt, and the program printed \"${out}\"")
  endif()
endforeach()

set(c "${src}/counts")
foreach(i RANGE 299)
  math(EXPR n "1000 + ${i}")
  string(SUBSTRING "${n}" 1 3 n)
  file(WRITE "${c}/site/f${n}.txt" "file ${n}\n")
endforeach()
foreach(i RANGE 99)
  file(WRITE "${c}/embeds/e${i}.txt" "embed ${i}\n")
endforeach()
set(log "${WORK}/compiles")
file(WRITE "${WORK}/launch" "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '${log}'\nexec \"$@\"\n")
file(CHMOD "${WORK}/launch" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(b "${WORK}/counts")
run("${CMAKE_COMMAND}" -S "${c}" -B "${b}" ${use} "-DCMAKE_C_COMPILER_LAUNCHER=${WORK}/launch"
    "-DCMAKE_C_FLAGS=-Wall -Wextra -Werror")

# step(<name> <printed>): builds, checks that app <name> prints that, and
# sets lines (the compile commands), kinds (what each compiled: main,
# other, index, e<n> for an embed, data for a file of the bundle) and
# embedded (the count of embedding steps).
function(step name printed)
  file(REMOVE "${log}")
  run("${CMAKE_COMMAND}" --build "${b}" --parallel 4)
  string(REGEX MATCHALL "Embedding " embedded "${out}")
  list(LENGTH embedded embedded)
  set(lines "")
  if(EXISTS "${log}")
    file(STRINGS "${log}" lines)
  endif()
  set(kinds "")
  foreach(l IN LISTS lines)
    if(NOT l MATCHES " -c (.+)$")
      message(FATAL_ERROR "a compile with no -c: ${l}")
    endif()
    get_filename_component(f "${CMAKE_MATCH_1}" NAME)
    if(f MATCHES "^(main|other)\\.c$")
      list(APPEND kinds "${CMAKE_MATCH_1}")
    elseif(f STREQUAL "site.c")
      list(APPEND kinds index)
    elseif(f MATCHES "^(e[0-9]+)\\.c$")
      list(APPEND kinds "${CMAKE_MATCH_1}")
    else()
      list(APPEND kinds data)
    endif()
  endforeach()
  run("${b}/app" "${name}")
  if(NOT out STREQUAL printed)
    message(FATAL_ERROR "app ${name} printed \"${out}\", not \"${printed}\"")
  endif()
  foreach(v lines kinds embedded)
    set(${v} "${${v}}" PARENT_SCOPE)
  endforeach()
endfunction()
# compiled(<what> <most> <kind>...): the step compiled at most <most>
# sources, each of one of those kinds, and one of each kind that holds "!".
function(compiled what most)
  set(need "")
  set(may "")
  foreach(k IN LISTS ARGN)
    string(REPLACE "!" "" bare "${k}")
    list(APPEND may "${bare}")
    if(NOT k STREQUAL bare)
      list(APPEND need "${bare}")
    endif()
  endforeach()
  list(LENGTH kinds n)
  set(bad "")
  foreach(k IN LISTS kinds)
    if(NOT k IN_LIST may)
      set(bad "compiled ${k}")
    endif()
  endforeach()
  foreach(k IN LISTS need)
    if(NOT k IN_LIST kinds)
      set(bad "did not compile ${k}")
    endif()
  endforeach()
  if(n GREATER most OR bad)
    list(JOIN lines "\n" l)
    message(FATAL_ERROR "${what}: ${bad}; ${n} compiles:\n${kinds}\n${l}")
  endif()
endfunction()

step(f000.txt "300 8 9 file 000\n\n")
list(FILTER lines INCLUDE REGEX "/main\\.c$")
if(NOT lines OR lines MATCHES " -w( |$)| -pipe( |$)")
  message(FATAL_ERROR "main.c compiled with a flag of the helper's:\n${lines}")
endif()
step(f000.txt "300 8 9 file 000\n\n")
compiled("a build with nothing changed" 0)
if(NOT embedded EQUAL 0)
  message(FATAL_ERROR "a build with nothing changed embedded ${embedded} files")
endif()

# A file before all others re-embeds that file alone.
file(WRITE "${c}/site/000.txt" "front\n")
step(000.txt "301 8 6 front\n\n")
compiled("a file added" 3 data! index main)
if(NOT embedded EQUAL 1)
  message(FATAL_ERROR "a file added at the front embedded ${embedded} files")
endif()
file(REMOVE "${c}/site/f150.txt")
step(f150.txt "300 8 -1 \n")
compiled("a file removed" 3 data index main)

# The same size: the data, and what reads it through the header.
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.1)
file(WRITE "${c}/site/f010.txt" "FILE 010\n")
step(f010.txt "300 8 9 FILE 010\n\n")
compiled("a bundle file changed, same size" 3 data! index! main!)
file(WRITE "${c}/embeds/e5.txt" "EMBED 5\n")
step(f010.txt "300 8 9 FILE 010\n\n")
compiled("an embedded file changed, same size" 1 e5!)

# Every input touched, its bytes the same: embedded again, nothing compiles.
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.1)
file(GLOB_RECURSE inputs "${c}/site/*" "${c}/embeds/*")
file(TOUCH ${inputs})
step(f010.txt "300 8 9 FILE 010\n\n")
compiled("every input touched" 0)
if(NOT embedded GREATER 99)
  message(FATAL_ERROR "every input touched, and ${embedded} files were embedded again")
endif()
step(f010.txt "300 8 9 FILE 010\n\n")
compiled("a build after the touch" 0)
if(NOT embedded EQUAL 0)
  message(FATAL_ERROR "a build after the touch embedded ${embedded} files again")
endif()

# Another size: the data, the index and the sources that include the
# header, never other.c.
file(WRITE "${c}/embeds/e0.txt" "embed zero\n")
step(f010.txt "300 11 9 FILE 010\n\n")
compiled("e0, which main.c includes, changed size" 2 e0! main!)
file(WRITE "${c}/embeds/e6.txt" "embed six, longer\n")
step(f010.txt "300 11 9 FILE 010\n\n")
compiled("e6, which nothing includes, changed size" 1 e6!)
file(WRITE "${c}/site/f020.txt" "file 020, longer\n")
step(f020.txt "300 11 17 file 020, longer\n\n")
compiled("a bundle file changed size" 3 data! index! main!)
step(f020.txt "300 11 17 file 020, longer\n\n")
compiled("a build with nothing changed" 0)
