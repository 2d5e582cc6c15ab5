# Builds tests/bundle over a folder of awkward names (nested folders, an
# empty file, a dotfile, blanks, *, #, $, %, ?, a tab, non-ASCII letters,
# both cases, binary bytes, a size that is a multiple of 21, a link to a
# file and one to a folder) with embedsrc through add_subdirectory,
# the C side as C89 under -pedantic -Werror, and checks every entry from C
# and C++. Then adds, changes and removes files and checks what each build
# redoes, and ends with a name that must be refused.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DGENERATOR=<generator> -P bundle.cmake

cmake_policy(SET CMP0009 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/tests/bundle" DESTINATION "${WORK}")
set(src "${WORK}/bundle")
set(site "${src}/site")
set(b "${WORK}/build")

string(ASCII 9 tab)
string(RANDOM LENGTH 42 RANDOM_SEED 5 line)
set(files
  "index.html|<html><body>the home page</body></html>\n"
  ".hidden|a dotfile\n"
  "empty|"
  "with blank.txt|blank\n"
  "star*.txt|star\n"
  "hash#, dollar$ and percent%.txt|signs\n"
  "what?.txt|a question\n"
  "grüße/señal.txt|non-ASCII\n"
  "Upper.txt|capital\n"
  "lower.txt|small\n"
  "sub/deeper/line42|${line}"
  "sub/page.html|<p>nested</p>\n"
  "tab${tab}bed|tabbed\n")
foreach(f IN LISTS files)
  string(REPLACE "|" ";" f "${f}")
  list(GET f 0 name)
  list(LENGTH f n)
  set(text "")
  if(n GREATER 1)
    list(GET f 1 text)
  endif()
  file(WRITE "${site}/${name}" "${text}")
endforeach()
# Every byte value, NUL included, which file(WRITE) cannot write.
run("${CMAKE_COMMAND}" -E copy "${SOURCE}/examples/logo.png" "${site}/sub/logo.png")
file(CREATE_LINK "index.html" "${site}/home" SYMBOLIC)
file(CREATE_LINK "sub" "${site}/folder" SYMBOLIC)
file(MAKE_DIRECTORY "${src}/empty")

# The names the bundle must hold, one a line.
function(listed)
  file(GLOB_RECURSE names LIST_DIRECTORIES false RELATIVE "${site}" "${site}/*")
  set(text "")
  foreach(n IN LISTS names)
    if(NOT n STREQUAL "folder")
      string(APPEND text "${n}\n")
    endif()
  endforeach()
  file(WRITE "${WORK}/names" "${text}")
endfunction()
function(build)
  run("${CMAKE_COMMAND}" --build "${b}")
  set(out "${out}" PARENT_SCOPE)
endfunction()
function(check)
  listed()
  run("${b}/check" "${site}" "${WORK}/names")
  run("${b}/check_cxx" "${site}" "${WORK}/names")
endfunction()

set(strict "-Wall -Wextra -Wpedantic -Werror")
run("${CMAKE_COMMAND}" -S "${src}" -B "${b}" -G "${GENERATOR}" "-DEMBEDSRC_SUBDIR=${SOURCE}"
    "-DCMAKE_C_FLAGS=-std=c89 -pedantic ${strict}" "-DCMAKE_CXX_FLAGS=${strict}")
build()
check()

# A file added, one changed in size and one removed reach the program on
# the next build, with no configure by hand.
file(WRITE "${site}/sub/new.txt" "added later\n")
file(APPEND "${site}/index.html" "<!-- longer now -->\n")
file(REMOVE "${site}/lower.txt")
build()
check()

# A change that keeps the size re-embeds that file alone, and compiles
# the indexes and the program, whose own names for it change; the next
# build does nothing.
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.1)
file(WRITE "${site}/Upper.txt" "CAPITAL\n")
build()
# It is in both bundles of the folder.
string(REGEX MATCHALL "Embedding [^\n]*" embedded "${out}")
list(SORT embedded)
if(NOT embedded MATCHES
   "^Embedding site/Upper.txt as v_mpg_pages_[0-9a-f]+;Embedding site/Upper.txt as v_mpg_site_[0-9a-f]+$")
  message(FATAL_ERROR "a same-size change re-embedded the wrong files:\n${out}")
endif()
string(REGEX MATCHALL "[^/ ]+\\.c\\.o" compiled "${out}")
list(SORT compiled)
if(NOT compiled MATCHES "^check\\.c\\.o;pages\\.c\\.o;pages_[0-9a-f]+\\.c\\.o;site\\.c\\.o;site_[0-9a-f]+\\.c\\.o$")
  message(FATAL_ERROR "a same-size change compiled other than its data, the indexes and the program:\n${out}")
endif()
check()
build()
if(out MATCHES "Embedding|Building|Linking|Re-running")
  message(FATAL_ERROR "a second build did work:\n${out}")
endif()

# Names that the build's check of the folder cannot carry stop the
# configuration, naming the file.
set(refused "say \"hi\".txt")
foreach(name IN LISTS refused)
  file(WRITE "${site}/${name}" "refused\n")
  fails("bundle site cannot hold \"site/${name}\"" "${CMAKE_COMMAND}" --build "${b}")
  file(REMOVE "${site}/${name}")
endforeach()

# A FIFO would never end, and the build would wait for ever: it stops the
# configuration too.
find_program(MKFIFO mkfifo)
if(MKFIFO)
  run("${MKFIFO}" "${site}/fifo")
  fails("bundle site cannot hold \"site/fifo\", which is not a regular file"
        "${CMAKE_COMMAND}" --build "${b}")
  file(REMOVE "${site}/fifo")
endif()
