# File names against the helper, with one generator: each either embeds
# exactly (the program's bytes, and a bundle entry's name, are the file's)
# or stops the configure with a message that names it whole, as the table
# below says, for embedsrc_embed and for a bundle. Every run has x, y,
# ab, a/b and whatxy!.txt beside the name, so that "x;y" or "a\b" taken
# apart, "a$(X)b" expanded by make, or "[x]" or "what??!.txt" globbed by
# make or the shell, would find files of the same size; a bundle's count
# must be the count of its files. The bundle also
# holds two names whose SHA-1 share their first 16 bits, and is compiled
# as C11, where a "??!" in a name would be a trigraph.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DGENERATOR=<generator> \
#         -DTOOL=<embedsrc> -P names.cmake

cmake_minimum_required(VERSION 3.20)

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# Each row: what becomes of the name with embedsrc_embed under make, under
# Ninja, then in a bundle under make, under Ninja (E: embeds exactly; R:
# refused naming it), a blank, and the name, with <semi>, <bs>, <tab>,
# <cr>, <lf> and <xNN> for ";", "\", a tab, a carriage return, a line feed
# and the byte of hex NN. CMake lists split at ";" and pair brackets
# across items, and its paths turn "\" into "/"; the script with which a
# bundle's folder is read again by the build breaks on a quote and expands
# "${", "$ENV{" and "$CACHE{". The rest embeds with both generators,
# among them what make or Ninja would read in a name as a variable ("$(X)"),
# a glob, a rule, an archive member or the end of a line.
set(rows
  "EEEE a b.txt"
  "EEEE  lead.txt"
  "EEEE trail.txt "
  "EEEE a|b.txt"
  "EEEE paren(x)"
  "EEEE x)"
  "EEEE (x"
  "EEEE colon:x"
  "EEEE hash#.txt"
  "EEEE dollar$.txt"
  "EEEE $"
  "EEEE $$"
  "EEEE $("
  "EEEE $(X"
  "EEEE a$(X)b"
  "EEEE a$()b"
  "EEEE a$<cr>b"
  "EERR \$ENV{HOME}"
  "EERR \$CACHE{X}"
  "EERR x\${y}z"
  "EEEE @PROJECT_NAME@"
  "RRRR x<semi>y"
  "RRRR a<bs>b"
  "EERR quote\".txt"
  "EEEE it's.txt"
  "EEEE back`q"
  "EEEE a&b<c>d"
  "EEEE a!b^c"
  "EEEE 100%.txt"
  "EEEE a=b,c.txt"
  "EEEE star*.txt"
  "EEEE what??!.txt"
  "EEEE whatxy!.txt"
  "EEEE [x]"
  "EEEE ]x["
  "EERR a<x5b>b"
  "EERR a<x5d>b"
  "EEEE {x}"
  "EEEE ~x"
  "EEEE café.txt"
  "EEEE <xff><xfe>"
  "EEEE c<x01>d<x1b>e<x7f>"
  "EEEE tab<tab>bed"
  "EEEE cr<cr>x"
  "EEEE line<lf>feed"
  "EEEE x"
  "EEEE y"
  "EEEE ab"
  "EEEE a/b")
set(companions x y ab a/b whatxy!.txt)
# string(SHA1) of these two begins 2d57.
set(collide c18.txt c198.txt)

file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/tests/names" DESTINATION "${WORK}")
set(src "${WORK}/names")
set(use -G "${GENERATOR}" "-DEMBEDSRC_SUBDIR=${SOURCE}" "-DEMBEDSRC_HOST_EXECUTABLE=${TOOL}"
    "-DCMAKE_C_FLAGS=-std=c11 -Wall -Wextra -Werror")
set(column 0)
if(GENERATOR MATCHES "Ninja")
  set(column 1)
endif()

# The rows' names into name_<i>, and the rows each use embeds or refuses
# into <use>_E and <use>_R.
string(ASCII 9 tab)
set(i 0)
foreach(row IN LISTS rows)
  string(SUBSTRING "${row}" 5 -1 name)
  string(REPLACE "<semi>" ";" name "${name}")
  string(REPLACE "<bs>" "\\" name "${name}")
  string(REPLACE "<tab>" "${tab}" name "${name}")
  string(REPLACE "<cr>" "\r" name "${name}")
  string(REPLACE "<lf>" "\n" name "${name}")
  while(name MATCHES "<x([0-9a-f][0-9a-f])>")
    math(EXPR byte "0x${CMAKE_MATCH_1}")
    string(ASCII ${byte} byte)
    string(REPLACE "${CMAKE_MATCH_0}" "${byte}" name "${name}")
  endwhile()
  set(name_${i} "${name}")
  file(WRITE "${src}/names/${i}" "${name}")
  string(SUBSTRING "${row}" ${column} 1 outcome)
  list(APPEND embed_${outcome} ${i})
  math(EXPR at "${column} + 2")
  string(SUBSTRING "${row}" ${at} 1 outcome)
  list(APPEND bundle_${outcome} ${i})
  if(name IN_LIST companions)
    list(APPEND plain ${i})
  endif()
  math(EXPR i "${i} + 1")
endforeach()

# fill(<row>...): site/ holds only the files of those rows, the companions
# and the colliding pair, each its own bytes; the file list names the
# rows' files in that order (USE=embed) or all of them (USE=bundle), each
# ended by a "\", which no name that embeds holds.
function(fill)
  file(REMOVE_RECURSE "${src}/site")
  set(embedded "")
  foreach(i IN LISTS ARGN)
    string(APPEND embedded "${name_${i}}\\")
  endforeach()
  set(all "")
  foreach(n IN LISTS companions collide)
    string(APPEND all "${n}\\")
    put("${n}")
  endforeach()
  foreach(i IN LISTS ARGN)
    if(NOT name_${i} IN_LIST companions)
      string(APPEND all "${name_${i}}\\")
      put("${name_${i}}")
    endif()
  endforeach()
  file(WRITE "${WORK}/embed.list" "${embedded}")
  file(WRITE "${WORK}/bundle.list" "${all}")
endfunction()
# put(<name>): site/<name>, made by the shell so that nothing in CMake
# reads the name on the way.
function(put name)
  execute_process(COMMAND sh -c "mkdir -p \"\${1%/*}\" && printf 'the bytes of %s\\n' \"$2\" > \"$1\""
                  sh "${src}/site/${name}" "${name}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not make site/${name}")
  endif()
endfunction()

foreach(u embed bundle)
  fill(${${u}_E})
  string(REPLACE ";" " " rows "${${u}_E}")
  set(b "${WORK}/${u}")
  run("${CMAKE_COMMAND}" -S "${src}" -B "${b}" ${use} -DUSE=${u} "-DROWS=${rows}")
  run("${CMAKE_COMMAND}" --build "${b}")
  run("${b}/check" "${src}/site" "${WORK}/${u}.list")
endforeach()

# The project's own folder holds "?" and "[1]", beside a folder that its
# path read as a glob would match, which holds the same names with other
# bytes and one more: the bundle and the embeds of the plain names take
# their own files.
file(COPY "${src}" DESTINATION "${WORK}/p?q[1]")
set(src "${WORK}/p?q[1]/names")
fill(${plain})
set(twin "${WORK}/paq1/names/site")
foreach(n IN LISTS companions collide ITEMS more)
  file(WRITE "${twin}/${n}" "the twin's bytes of ${n}\n")
endforeach()
foreach(u embed bundle)
  string(REPLACE ";" " " rows "${plain}")
  set(b "${WORK}/odd.${u}")
  run("${CMAKE_COMMAND}" -S "${src}" -B "${b}" ${use} -DUSE=${u} "-DROWS=${rows}")
  run("${CMAKE_COMMAND}" --build "${b}")
  run("${b}/check" "${src}/site" "${WORK}/${u}.list")
endforeach()

# One build folder for the refusals, so the compiler is looked at once.
foreach(u embed bundle)
  foreach(i IN LISTS ${u}_R)
    fill(${i})
    denied("${CMAKE_COMMAND}" -S "${src}" -B "${WORK}/refused" ${use} -DUSE=${u} -DROWS=${i})
    says("${out}" "${name_${i}}")
  endforeach()
endforeach()
