# Runs the Makefile from examples/make, the one the README shows, with make
# -j and the compiler CC under strict warnings, through cmake/embedsrc.mk of
# the source tree, with an asset over 64 KiB: checks the program carries
# the logo and the files of its bundle, that nothing is quieted with -w,
# and after each kind of change what the next make compiles and that a
# make after it has nothing to do (make -q, which runs nothing): a
# same-size change to the logo or to a file of the bundle (the data and the
# link only), a new size (the code that uses it too), a file added in a new
# folder and one removed. Then a run of embedsrc-gen that fails leaves
# nothing that looks up to date, names without a file, twice or after the
# include are refused, an input that the build makes is made first, and
# the README's Makefile for a program that ran xxd -i builds. With BUILD, the same Makefile through the fragment of an
# install, which finds the embedsrc-gen installed beside it.
#
#   cmake -DSOURCE=<repo> -DGEN=<embedsrc-gen> -DWORK=<scratch> -DCC=gcc|clang
#         [-DBUILD=<build>] -P make.cmake

cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

need(make ${CC})
set(MAKE "${found_make}")
set(compiler "${found_${CC}}")

file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/examples/make" DESTINATION "${WORK}")
set(ex "${WORK}/make")
# Past 64 KiB, where -Wpedantic finds the literal too long.
file(REMOVE "${ex}/logo.png")
foreach(i RANGE 255)
  list(APPEND copies "${SOURCE}/examples/logo.png")
endforeach()
# logo(<text>): the logo, then the text.
function(logo text)
  file(WRITE "${WORK}/tail" "${text}")
  run("${CMAKE_COMMAND}" -E cat ${copies} "${WORK}/tail" OUTPUT_FILE "${ex}/logo.png")
endfunction()
logo("aaaa")

set(args "EMBEDSRC_MK=${SOURCE}/cmake/embedsrc.mk" "EMBEDSRC_GEN=${GEN}" "CC=${compiler}"
         "CFLAGS=-std=c11 -Wall -Wextra -Wpedantic -Werror -pedantic-errors")
set(objects main.o embedsrc.out/embedsrc/logo.o embedsrc.out/embedsrc/site.o)

# carries(): the program writes the logo, and each file of site/ by name.
function(carries)
  run("${ex}/app" OUTPUT_FILE "${WORK}/app.out")
  run("${CMAKE_COMMAND}" -E compare_files "${WORK}/app.out" "${ex}/logo.png")
  file(GLOB_RECURSE files RELATIVE "${ex}/site" "${ex}/site/*")
  foreach(f IN LISTS files)
    run("${ex}/app" "${f}" OUTPUT_FILE "${WORK}/app.out")
    run("${CMAKE_COMMAND}" -E compare_files "${WORK}/app.out" "${ex}/site/${f}")
  endforeach()
  fails("nothing: no such file" "${ex}/app" nothing)
endfunction()

# build(<what> <object>...): make compiles exactly these objects, links,
# and leaves nothing for the next make to do.
function(build what)
  run("${MAKE}" -C "${ex}" ${args})
  foreach(o IN LISTS objects)
    string(FIND "${out}" " -o ${o} " at)
    if(o IN_LIST ARGN AND at EQUAL -1)
      message(FATAL_ERROR "${what}: ${o} was not compiled again:\n${out}")
    elseif(NOT o IN_LIST ARGN AND NOT at EQUAL -1)
      message(FATAL_ERROR "${what}: ${o} was compiled again:\n${out}")
    endif()
  endforeach()
  if(ARGN AND NOT out MATCHES " -o app ")
    message(FATAL_ERROR "${what}: app was not linked again:\n${out}")
  endif()
  # make -q runs the recipes of the makefiles it reads, the stamps: none
  # may run.
  execute_process(COMMAND "${MAKE}" -C "${ex}" -q ${args} RESULT_VARIABLE rc
                  OUTPUT_VARIABLE q ERROR_VARIABLE q)
  string(REGEX REPLACE "make(\\[[0-9]+\\])?: (Entering|Leaving) directory [^\n]*\n" "" q "${q}")
  if(NOT rc EQUAL 0 OR NOT q STREQUAL "")
    message(FATAL_ERROR "${what}: make -q finds more to do (${rc}):\n${q}\nafter:\n${out}")
  endif()
  carries()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# From clean, in parallel: the headers are there before main.c compiles.
run("${MAKE}" -C "${ex}" -j4 ${args})
if(NOT out MATCHES " -o main\\.o main\\.c" OR out MATCHES " -w ")
  message(FATAL_ERROR "main.c was not built with the strict flags alone:\n${out}")
endif()
carries()
build("with nothing changed")
run("${MAKE}" -C "${ex}" ${args})
if(NOT out MATCHES "Nothing to be done for 'all'")
  message(FATAL_ERROR "a make with nothing changed did something:\n${out}")
endif()

# Each change a little later than the build, as make sees times.
macro(later)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 0.05)
endmacro()
later()
logo("bbbb")
build("the logo changed in place" embedsrc.out/embedsrc/logo.o)
later()
logo("bbbbmore")
build("the logo grown" main.o embedsrc.out/embedsrc/logo.o)
later()
file(READ "${ex}/site/style.css" css)
string(REPLACE "#333" "#444" css "${css}")
file(WRITE "${ex}/site/style.css" "${css}")
build("a file of the bundle changed in place" embedsrc.out/embedsrc/site.o)
later()
file(WRITE "${ex}/site/img/new.txt" "new\n")
build("a file added in a new folder" embedsrc.out/embedsrc/site.o)
later()
file(REMOVE "${ex}/site/index.html")
build("a file removed" embedsrc.out/embedsrc/site.o)
fails("index.html: no such file" "${ex}/app" index.html)

# Runs of embedsrc-gen that write every output and then fail (make -k
# builds what it can from them): their stamps are removed, so that the
# next make runs them again.
file(WRITE "${WORK}/fails" "#!/bin/sh\n\"${GEN}\" \"$@\"\nexit 1\n")
file(CHMOD "${WORK}/fails" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
later()
logo("bbbbmorex")
set(failing ${args})
list(FILTER failing EXCLUDE REGEX "^EMBEDSRC_GEN=")
execute_process(COMMAND "${MAKE}" -k -C "${ex}" ${failing} "EMBEDSRC_GEN=${WORK}/fails"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0 OR EXISTS "${ex}/embedsrc.out/embedsrc/logo.mk" OR
   EXISTS "${ex}/embedsrc.out/embedsrc/site.mk")
  message(FATAL_ERROR "a failed run of embedsrc-gen left its stamp behind (${rc}):\n${out}")
endif()
build("after a failed run")
if(NOT out MATCHES "embedsrc-gen embed logo logo.png")
  message(FATAL_ERROR "the run after a failed one did not run embedsrc-gen again:\n${out}")
endif()

# The README's Makefile for a program that ran xxd -i, with the main.c it
# describes.
file(READ "${SOURCE}/README.md" readme)
if(NOT readme MATCHES "\n```make\n(EMBEDSRC_MK = [^\n]*\nEMBEDSRC_EMBED = help:help.txt\n[^`]*)```")
  message(FATAL_ERROR "README.md shows no Makefile that embeds help.txt")
endif()
set(xxd "${WORK}/xxd")
file(WRITE "${xxd}/Makefile" "${CMAKE_MATCH_1}")
file(WRITE "${xxd}/help.txt" "usage: app [options]\n")
file(WRITE "${xxd}/main.c" "#include \"embedsrc/help.h\"\n#include <stdio.h>\n
int main(void)\n{\n    return fwrite(v_mpg_help, 1, v_mpg_help_size, stdout) != v_mpg_help_size;\n}\n")
run("${MAKE}" -C "${xxd}" ${args})
run("${xxd}/app" OUTPUT_FILE "${WORK}/app.out")
run("${CMAKE_COMMAND}" -E compare_files "${WORK}/app.out" "${xxd}/help.txt")

# Names the fragment refuses, naming them: one without its file, one
# twice, and one set after the include, which would have no stamp.
set(include "include ${SOURCE}/cmake/embedsrc.mk\n")
foreach(case
    "EMBEDSRC_EMBED = logo:logo.png\nEMBEDSRC_BUNDLE = site\n${include}|\"site\" is not <name>:<file>"
    "EMBEDSRC_EMBED = logo:logo.png\nEMBEDSRC_BUNDLE = logo:site\n${include}|logo named twice"
    "${include}EMBEDSRC_EMBED = logo:logo.png\n|logo named after the include")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 text)
  list(GET case 1 message)
  file(WRITE "${WORK}/refused/Makefile" "${text}app: $(EMBEDSRC_OBJS)\n")
  fails("${message}" "${MAKE}" -C "${WORK}/refused" "EMBEDSRC_GEN=${GEN}")
endforeach()

# An input that the build makes, named as the stamp's prerequisite as the
# README says: made before embedsrc-gen reads it, from clean and after a
# change to what it is made from.
set(made "${WORK}/made")
file(WRITE "${made}/Makefile" "EMBEDSRC_EMBED = note:note.txt
include ${SOURCE}/cmake/embedsrc.mk
CPPFLAGS += -I$(EMBEDSRC_OUT) -MMD -MP
app: main.o $(EMBEDSRC_OBJS)
\t$(CC) -o $@ $^
note.txt: note.in
\tcp note.in $@
$(EMBEDSRC_OUT)/embedsrc/note.mk: note.txt
-include main.d
")
file(WRITE "${made}/main.c" "#include \"embedsrc/note.h\"\n#include <stdio.h>\n
int main(void)\n{\n    return fwrite(v_mpg_note, 1, v_mpg_note_size, stdout) != v_mpg_note_size;\n}\n")
foreach(text "first\n" "second, longer\n")
  file(WRITE "${made}/note.in" "${text}")
  run("${MAKE}" -C "${made}" "EMBEDSRC_GEN=${GEN}" "CC=${compiler}")
  run("${made}/app")
  if(NOT out STREQUAL "${text}")
    message(FATAL_ERROR "the program of a made input printed \"${out}\", not \"${text}\"")
  endif()
  later()
endforeach()

# Through an install's fragment, with no embedsrc-gen on the PATH.
if(BUILD)
  run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${WORK}/prefix")
  set(mk "EMBEDSRC_MK=${WORK}/prefix/lib/cmake/embedsrc/embedsrc.mk")
  run("${MAKE}" -C "${ex}" clean "${mk}")
  if(out MATCHES "embedsrc-gen")
    message(FATAL_ERROR "make clean ran embedsrc-gen:\n${out}")
  endif()
  run("${CMAKE_COMMAND}" -E env "PATH=/usr/bin:/bin" "${MAKE}" -C "${ex}" -j4 "${mk}"
      "CC=${compiler}")
  if(NOT out MATCHES "${WORK}/prefix/lib/cmake/embedsrc/../../../bin/embedsrc-gen embed")
    message(FATAL_ERROR "the installed fragment did not run the installed embedsrc-gen:\n${out}")
  endif()
  carries()
endif()
