# What the helper says about its inputs, with one generator. Calls that
# must stop the configure, each with the texts its message must hold: a
# bundle file holding ";", too few arguments, an input that nothing makes,
# a device, a FIFO, a SECTION that is not a section name, misspelt
# keywords, a DEPENDS that nothing makes, a name that the build files
# cannot carry for a file that the build makes, and bundles of a folder
# that holds the build folder. Calls that must build: an input written by
# file(GENERATE) and named in DEPENDS, one whose DEPENDS target comes from
# a folder added later, a DEPENDS of $<TARGET_FILE:...>, custom commands'
# outputs with no DEPENDS from the top folder and a sub-folder, a link to
# a file that DEPENDS makes, and
# SECTION values that are names, among them the README's, which must
# still be a section of the linked program; a bundle's link to nothing is
# named as one. Then the build's own checks,
# each bounded by a timeout so that a hang fails: an input that its
# DEPENDS did not make is named with its variable, and a bundle file that
# became a FIFO stops the build.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DGENERATOR=<generator> \
#         -DTOOL=<embedsrc> [-DREADELF=<readelf>] -P inputs.cmake

cmake_minimum_required(VERSION 3.20)

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

need(mkfifo)
file(REMOVE_RECURSE "${WORK}")
set(p "${WORK}/project")
set(b "${WORK}/build")
set(use -G "${GENERATOR}" "-DEMBEDSRC_SUBDIR=${SOURCE}" "-DEMBEDSRC_HOST_EXECUTABLE=${TOOL}")
file(WRITE "${p}/in.bin" "x")
file(WRITE "${p}/site/plain.txt" "plain\n")
file(WRITE "${p}/site/semi;colon.txt" "semi\n")
run("${found_mkfifo}" "${p}/fifo.bin")

# project(<lines> <main.c>): the project in p, a program app of main.c
# with those lines after it, configured in b.
function(project lines main)
  file(WRITE "${p}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.20)
project(inputs LANGUAGES C)
add_subdirectory(\${EMBEDSRC_SUBDIR} embedsrc)
add_executable(app main.c)
${lines}
")
  file(WRITE "${p}/main.c" "${main}")
endfunction()
set(nothing "int main(void) { return 0; }\n")

# Each case: a label, the call, and the texts of its message, "|" between
# them, with <semi> for ";".
set(cases
  "semicolon|embedsrc_bundle(app site DIRECTORY site)|semi<semi>colon.txt"
  "too few|embedsrc_embed(app logo)|embedsrc_embed(<target> <variable> <file>"
  "too few, bundle|embedsrc_bundle(app)|embedsrc_bundle(<target> <name> DIRECTORY <folder>"
  "missing|embedsrc_embed(app logo nowhere.bin)|embedsrc_embed|nowhere.bin|v_mpg_logo"
  "device|embedsrc_embed(app zero /dev/zero)|/dev/zero|v_mpg_zero"
  "fifo|embedsrc_embed(app fifo fifo.bin)|fifo.bin|v_mpg_fifo"
  "dash|embedsrc_embed(app x in.bin SECTION a-b)|SECTION \"a-b\""
  "blank|embedsrc_embed(app x in.bin SECTION \"a b\")|SECTION \"a b\""
  "comma|embedsrc_embed(app x in.bin SECTION .data,x)|SECTION \".data,x\""
  "digit|embedsrc_embed(app x in.bin SECTION 1st)|SECTION \"1st\""
  "typo in a list|embedsrc_bundle(app site DIRECTORY site GLOB *.txt EXLUDE sub/*)|embedsrc_bundle|\"EXLUDE\"|did you mean EXCLUDE?"
  "keyword in lower case|embedsrc_bundle(app site DIRECTORY site EXCLUDE *.map prefix static/)|embedsrc_bundle|did you mean PREFIX?"
  "typo of an option|embedsrc_embed(app x in.bin DEPENDS gen RUNTIMESIZE)|embedsrc_embed|did you mean RUNTIME_SIZE?"
  "unknown keyword|embedsrc_embed(app x in.bin ALIGN 16 SECTON x)|\"SECTON\"|did you mean SECTION?"
  "two edits|embedsrc_embed(app x in.bin DEPNEDS gen)|\"DEPNEDS\"|did you mean DEPENDS?"
  "odd name that the build makes|embedsrc_embed(app x made:x.bin DEPENDS gen)|\"made:x.bin\"|which a file that the build makes"
  "nothing makes DEPENDS|embedsrc_embed(app x in.bin DEPENDS nothing_makes_it)|embedsrc_embed|DEPENDS \"nothing_makes_it\" of v_mpg_x"
  "build folder in the bundle|embedsrc_bundle(app site DIRECTORY \${CMAKE_CURRENT_BINARY_DIR})|embedsrc_bundle|holds the build folder")
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" c "${c}")
  list(POP_FRONT c label call)
  project("${call}" "${nothing}")
  denied("${CMAKE_COMMAND}" -S "${p}" -B "${b}" ${use})
  foreach(text IN LISTS c)
    string(REPLACE "<semi>" ";" text "${text}")
    says("${out}" "${text}")
  endforeach()
endforeach()
file(REMOVE "${p}/site/semi;colon.txt")

# An in-tree build of a bundle of its own folder, which would loop.
project("embedsrc_bundle(app site DIRECTORY .)" "${nothing}")
denied("${CMAKE_COMMAND}" -S "${p}" -B "${p}/build" ${use})
says("${out}" "\".\" holds the build folder")
file(REMOVE_RECURSE "${p}/build")

# file(GENERATE) writes its file when the configure ends, after the call;
# DEPENDS says a rule of the build stands for it.
# A target named in DEPENDS may come from a folder added after the call,
# and a value in lower case that is no keyword is a value; a generator
# expression is left to the build.
file(WRITE "${p}/maker.c" "${nothing}")
file(WRITE "${p}/sub/CMakeLists.txt" "add_custom_target(blob)\n")
project([[
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/made.txt CONTENT "written by file(GENERATE)")
embedsrc_embed(app made ${PROJECT_BINARY_DIR}/made.txt DEPENDS ${PROJECT_BINARY_DIR}/made.txt)
embedsrc_embed(app later in.bin DEPENDS blob)
add_executable(maker maker.c)
embedsrc_embed(app tool in.bin DEPENDS $<TARGET_FILE:maker>)
add_subdirectory(sub)
]] [[
#include "embedsrc/made.h"
#include <stdio.h>
int main(void) { return fputs((const char *)v_mpg_made, stdout) < 0; }
]])
run("${CMAKE_COMMAND}" -S "${p}" -B "${b}" ${use})
run("${CMAKE_COMMAND}" --build "${b}")
output("${b}/app" "written by file(GENERATE)")

# A custom command's output embedded with no DEPENDS, from the top folder
# and from a sub-folder that makes its own; and a link to a file that the
# DEPENDS target makes, dangling at configure.
file(WRITE "${p}/sub/CMakeLists.txt" [[
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/sub.bin
  COMMAND ${CMAKE_COMMAND} -E echo_append "made in sub" > sub.bin VERBATIM)
embedsrc_embed(app sub ${CMAKE_CURRENT_BINARY_DIR}/sub.bin)
]])
file(REMOVE "${p}/linked.bin")
file(CREATE_LINK "${b}/target.bin" "${p}/linked.bin" SYMBOLIC)
project([[
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/top.bin
  COMMAND ${CMAKE_COMMAND} -E echo_append "made at the top" > top.bin VERBATIM)
embedsrc_embed(app top ${PROJECT_BINARY_DIR}/top.bin)
add_custom_target(maker COMMAND ${CMAKE_COMMAND} -E echo_append "the link's file" > target.bin
  BYPRODUCTS ${PROJECT_BINARY_DIR}/target.bin VERBATIM)
embedsrc_embed(app linked linked.bin DEPENDS maker)
add_subdirectory(sub)
]] [[
#include "embedsrc/linked.h"
#include "embedsrc/sub.h"
#include "embedsrc/top.h"
#include <stdio.h>
int main(void)
{
    return printf("%s|%s|%s", (const char *)v_mpg_top, (const char *)v_mpg_sub,
                  (const char *)v_mpg_linked) < 0;
}
]])
run("${CMAKE_COMMAND}" -S "${p}" -B "${b}" ${use})
run("${CMAKE_COMMAND}" --build "${b}")
output("${b}/app" "made at the top|made in sub|the link's file")
file(REMOVE "${p}/linked.bin")
file(WRITE "${p}/sub/CMakeLists.txt" "add_custom_target(blob)\n")

# A bundle's link to nothing is named as one.
file(CREATE_LINK "nowhere.txt" "${p}/site/broken.txt" SYMBOLIC)
project("embedsrc_bundle(app site DIRECTORY site)" "${nothing}")
denied("${CMAKE_COMMAND}" -S "${p}" -B "${b}" ${use})
says("${out}" "broken.txt")
says("${out}" "a symbolic link to nothing")
file(REMOVE "${p}/site/broken.txt")

# SECTION values that name sections, and the README's call, on app.
file(STRINGS "${SOURCE}/README.md" readme REGEX "^embedsrc_embed\\([^)]* SECTION [^)]*\\)$")
list(GET readme 0 readme)
if(NOT readme MATCHES "^embedsrc_embed\\([^ ]+ ([^ ]+) ([^ ]+) .*SECTION ([^ )]+)")
  message(FATAL_ERROR "the README has no embedsrc_embed call with SECTION")
endif()
set(variable "${CMAKE_MATCH_1}")
set(section "${CMAKE_MATCH_3}")
file(WRITE "${p}/${CMAKE_MATCH_2}" "the README's data")
string(REGEX REPLACE "^embedsrc_embed\\([^ ]+" "embedsrc_embed(app" lines "${readme}")
set(main "#include <stdio.h>\n#include \"embedsrc/${variable}.h\"\n")
set(sum "v_mpg_${variable}_size")
set(i 0)
foreach(s .rodata.assets .embedsrc_page assets _x.y A.b_9)
  string(APPEND lines "\nembedsrc_embed(app s${i} in.bin SECTION ${s})")
  string(APPEND main "#include \"embedsrc/s${i}.h\"\n")
  string(APPEND sum " + v_mpg_s${i}_size")
  math(EXPR i "${i} + 1")
endforeach()
project("${lines}" "${main}int main(void) { return printf(\"%d\", (int)(${sum})) < 0; }\n")
run("${CMAKE_COMMAND}" -S "${p}" -B "${b}" ${use})
run("${CMAKE_COMMAND}" --build "${b}")
output("${b}/app" "22")
if(READELF)
  run("${READELF}" -S -W "${b}/app")
  string(REPLACE "." "\\." s "${section}")
  if(NOT out MATCHES " ${s} +PROGBITS")
    message(FATAL_ERROR "the README's section ${section} is not in the linked program:\n${out}")
  endif()
endif()

# At build time, each within a minute. A target named in DEPENDS that
# does not make the input: make and Ninja stop before any step runs,
# naming the input, not a compiler's missing header.
project([[
add_custom_target(maker COMMAND ${CMAKE_COMMAND} -E echo "makes nothing")
embedsrc_embed(app late ${PROJECT_BINARY_DIR}/never.bin DEPENDS maker)
]] "${nothing}")
run("${CMAKE_COMMAND}" -S "${p}" -B "${b}" ${use})
denied("${CMAKE_COMMAND}" --build "${b}")
says("${out}" "never.bin")
if(out MATCHES "late\\.h: No such file|Building C")
  message(FATAL_ERROR "the build blames the header, not the input:\n${out}")
endif()

# A bundle file that a FIFO replaced after a build. Should the build still
# open it, a writer lets it go.
project("embedsrc_bundle(app site DIRECTORY site)" "${nothing}")
file(WRITE "${p}/site/other.txt" "other\n")
run("${CMAKE_COMMAND}" -S "${p}" -B "${b}" ${use})
run("${CMAKE_COMMAND}" --build "${b}")
file(REMOVE "${p}/site/plain.txt")
run("${found_mkfifo}" "${p}/site/plain.txt")
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${b}" RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 60)
if(NOT rc MATCHES "^[0-9]+$")
  execute_process(COMMAND timeout 5 sh -c ": > \"$1\"" sh "${p}/site/plain.txt")
endif()
if(rc EQUAL 0 OR NOT rc MATCHES "^[0-9]+$")
  message(FATAL_ERROR "a FIFO in the bundle did not fail the build (${rc}):\n${out}")
endif()
says("${out}" "plain.txt")
