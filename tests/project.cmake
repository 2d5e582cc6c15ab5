# Builds tests/project from a clean tree at -j8 with embedsrc installed
# (MODE=install) or through add_subdirectory (MODE=subdir), runs it, then
# changes its inputs the ways a project's do and checks what each rebuild
# does: a same-size change renames the header's symbols and compiles its
# includers, a smaller file reaches the program, a change to the maker's input reaches
# the data made from it, a stale header does not compile. Installs the
# project and builds a downstream project against it. Builds a second
# checkout elsewhere and compares every file the helper wrote. Ends with
# the calls the helper must refuse, each with its message.
#
#   cmake -DSOURCE=<repo> -DBUILD=<build tree> -DWORK=<scratch> \
#         -DGENERATOR=<generator> -DMODE=install|subdir [-DREADELF=<readelf>] \
#         -P project.cmake

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

file(REMOVE_RECURSE "${WORK}")
set(src "${WORK}/a/project")
file(COPY "${SOURCE}/tests/project" DESTINATION "${WORK}/a")
string(RANDOM LENGTH 5000 RANDOM_SEED 3 page)
file(WRITE "${src}/page.bin" "${page}")
file(WRITE "${src}/sized.bin" "twenty-one bytes here")
set(odd "odd name 'q' \"dq\" $x #h (ü) *.txt [1]")
file(WRITE "${src}/${odd}" "a file whose name needs quoting everywhere\n")

if(MODE STREQUAL "install")
  run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${WORK}/embedsrc")
  set(use "-DCMAKE_PREFIX_PATH=${WORK}/embedsrc")
else()
  set(use "-DEMBEDSRC_SUBDIR=${SOURCE}")
endif()
set(strict "-Wall -Wextra -Wpedantic -Werror")
set(b "${WORK}/a/build")

function(configure source build)
  run("${CMAKE_COMMAND}" -S "${source}" -B "${build}" -G "${GENERATOR}" ${use}
      "-DCMAKE_C_FLAGS=${strict}" "-DCMAKE_CXX_FLAGS=${strict}")
endfunction()
function(build)
  run("${CMAKE_COMMAND}" --build "${b}" --parallel 8)
  set(out "${out}" PARENT_SCOPE)
endfunction()
function(check)
  run("${b}/app" "${src}/sized.bin" "${src}/page.bin" "${b}/gen/made.bin" "${src}/${odd}")
  run("${b}/app_cxx")
  file(SIZE "${src}/sized.bin" size)
  if(NOT out STREQUAL "${size}\n")
    message(FATAL_ERROR "the C++ program sees a size of ${out} for ${size} bytes")
  endif()
endfunction()
function(mtime path out)
  file(TIMESTAMP "${path}" t "%s")
  set(${out} "${t}" PARENT_SCOPE)
endfunction()

configure("${src}" "${b}")
build()
check()

if(READELF)
  run("${READELF}" -S -W "${b}/app")
  if(NOT out MATCHES "\\.embedsrc_page +PROGBITS")
    message(FATAL_ERROR "the program has no section .embedsrc_page:\n${out}")
  endif()
endif()

# The same size: the data is embedded again, and the header changes in
# its own names alone, which are made of the bytes, so the sources that
# include it compile again; the build after that does nothing.
set(header "${b}/embedsrc_embed/assets/include/embedsrc/sized.h")
file(READ "${header}" before)
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.1)
file(WRITE "${src}/sized.bin" "twenty-one other byte")
build()
if(NOT out MATCHES "Embedding sized.bin" OR NOT out MATCHES "app\\.c")
  message(FATAL_ERROR "a same-size change rebuilt the wrong things:\n${out}")
endif()
renamed("${header}" "${before}")
check()
build()
if(out MATCHES "Embedding|Building|Linking|Generating")
  message(FATAL_ERROR "a second build did work:\n${out}")
endif()

# A smaller file, and a change that reaches the made input.
file(WRITE "${src}/sized.bin" "six b.")
file(WRITE "${src}/gen/seed.txt" "another seed, another image")
build()
check()

# A header whose size is not the data's is a compile error, -w or not.
file(READ "${header}" text)
string(REPLACE "_size 6 " "_size 7 " stale "${text}")
file(WRITE "${header}" "${stale}")
fails("v_mpg_sized" "${CMAKE_COMMAND}" --build "${b}")
# The header follows the file again once the file changes.
file(TOUCH "${src}/sized.bin")
build()
check()

# Installed, the library hands its headers to a project that has no
# embedsrc, built as C89.
run("${CMAKE_COMMAND}" --install "${b}" --prefix "${WORK}/prefix")
run("${CMAKE_COMMAND}" -S "${src}/downstream" -B "${WORK}/downstream" -G "${GENERATOR}"
    "-DCMAKE_PREFIX_PATH=${WORK}/prefix" "-DCMAKE_C_FLAGS=-std=c89 -pedantic-errors ${strict}")
run("${CMAKE_COMMAND}" --build "${WORK}/downstream")
run("${WORK}/downstream/use" "${src}/sized.bin" "${src}/page.bin")

# A second checkout in another folder: every file the helper wrote is the
# same, byte for byte, but the record of the inputs' times.
file(COPY "${src}" DESTINATION "${WORK}/b/elsewhere")
set(b2 "${WORK}/b/elsewhere/build")
configure("${WORK}/b/elsewhere/project" "${b2}")
run("${CMAKE_COMMAND}" --build "${b2}" --parallel 8)
file(GLOB_RECURSE written RELATIVE "${b}" "${b}/embedsrc_embed/*" "${b}/gen/embedsrc_embed/*")
file(GLOB_RECURSE written2 RELATIVE "${b2}" "${b2}/embedsrc_embed/*" "${b2}/gen/embedsrc_embed/*")
list(FILTER written EXCLUDE REGEX "/digests$")
list(FILTER written2 EXCLUDE REGEX "/digests$")
if(NOT written STREQUAL written2 OR NOT written)
  message(FATAL_ERROR "the checkouts' generated files differ:\n${written}\n${written2}")
endif()
foreach(f IN LISTS written)
  run("${CMAKE_COMMAND}" -E compare_files "${b}/${f}" "${b2}/${f}")
endforeach()

# A small project in dir that takes embedsrc as this one does, with a
# program app and then the lines given.
function(small dir lines)
  file(WRITE "${dir}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.20)
project(small LANGUAGES C)
if(EMBEDSRC_SUBDIR)
  add_subdirectory(\${EMBEDSRC_SUBDIR} embedsrc)
else()
  find_package(embedsrc 1 REQUIRED)
endif()
add_executable(app main.c)
${lines}
")
endfunction()

# Quieting the generated file leaves the program's own sources their
# warnings.
small("${WORK}/loud" "embedsrc_embed(app x main.c)")
file(WRITE "${WORK}/loud/main.c" "int main(void) { int unused; return 0; }\n")
run("${CMAKE_COMMAND}" -S "${WORK}/loud" -B "${WORK}/loud/build" -G "${GENERATOR}" ${use}
    "-DCMAKE_C_FLAGS=-Wall -Werror")
fails("unused" "${CMAKE_COMMAND}" --build "${WORK}/loud/build")

# Calls that stop the configuration, each with its message. The cases share
# one build folder, so the compiler is looked at once.
set(m "${WORK}/misuse")
file(WRITE "${m}/in.bin" "x")
file(WRITE "${m}/main.c" "int main(void) { return 0; }\n")
set(cases
  "twice|embedsrc_embed(app x in.bin)\nembedsrc_embed(app x in.bin)|\"app\" already embeds v_mpg_x"
  "imported|add_library(ext STATIC IMPORTED)\nembedsrc_embed(ext x in.bin)|\"ext\" is an IMPORTED target"
  "missing|embedsrc_embed(nothing x in.bin)|there is no target \"nothing\""
  "keyword|embedsrc_embed(app x in.bin ALIGNED 4)|unknown argument \"ALIGNED\" for v_mpg_x"
  "no value|embedsrc_embed(app x in.bin ALIGN)|ALIGN needs a value for v_mpg_x"
  "odd align|embedsrc_embed(app x in.bin ALIGN 24)|ALIGN 24 for v_mpg_x must be a power of two"
  "zero align|embedsrc_embed(app x in.bin ALIGN 0)|ALIGN 0 for v_mpg_x must be a power of two"
  "huge align|embedsrc_embed(app x in.bin ALIGN 2147483648)|ALIGN 2147483648 for v_mpg_x must be a power of two"
  "section|embedsrc_embed(app x in.bin SECTION \".data,x\")|SECTION \".data,x\" for v_mpg_x must be"
  "digit section|embedsrc_embed(app x in.bin SECTION 1st)|SECTION \"1st\" for v_mpg_x must be"
  "bundle name|embedsrc_embed(app bundle in.bin)|\"bundle\" is the name of the header every bundle includes"
  "bundle taken|embedsrc_embed(app x in.bin)\nembedsrc_bundle(app x DIRECTORY .)|\"app\" already embeds v_mpg_x"
  "no folder|embedsrc_bundle(app site DIRECTORY site)|bundle site: \"site\" is not a folder"
  "no DIRECTORY|embedsrc_bundle(app site GLOB *.c)|bundle site needs DIRECTORY <folder>"
  "install|embedsrc_install(nothing)|embedsrc_install: there is no target \"nothing\""
  "install keyword|embedsrc_install(app TO include)|expected embedsrc_install\\(<target> \\[DESTINATION <dir>\\]\\)")
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" c "${c}")
  list(GET c 1 call)
  list(GET c 2 message)
  string(REPLACE "\\n" "\n" call "${call}")
  small("${m}" "${call}")
  fails("${message}" "${CMAKE_COMMAND}" -S "${m}" -B "${m}/build" -G "${GENERATOR}" ${use})
endforeach()
