# Two checkouts at paths of different lengths, each built in a folder
# inside it with -ffile-prefix-map, give the same generated sources,
# headers, objects and programs, byte for byte: with CMake, examples/cxx
# (inputs inside and outside the source folder) and examples/serve (a
# bundle outside it); with Meson, examples/meson as the README has it.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DGENERATOR=<generator> -DTOOL=<embedsrc> \
#         -P checkout.cmake

cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

file(REMOVE_RECURSE "${WORK}")
set(roots "${WORK}/a" "${WORK}/second/checkout")
foreach(root IN LISTS roots)
  file(COPY "${SOURCE}/examples" DESTINATION "${root}")
endforeach()

# The files under both roots' folder whose names match the pattern, which
# must be the same files, enough of them, with the same bytes.
function(same folder pattern)
  list(GET roots 0 a)
  list(GET roots 1 b)
  foreach(root a b)
    file(GLOB_RECURSE in_${root} RELATIVE "${${root}}/${folder}" "${${root}}/${folder}/*")
    list(FILTER in_${root} INCLUDE REGEX "${pattern}")
    list(SORT in_${root})
  endforeach()
  list(LENGTH in_a n)
  if(n LESS 4 OR NOT in_a STREQUAL in_b)
    message(FATAL_ERROR "${folder} holds in ${a}:\n${in_a}\nand in ${b}:\n${in_b}")
  endif()
  foreach(f IN LISTS in_a)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${a}/${folder}/${f}"
                                                                "${b}/${folder}/${f}"
                    RESULT_VARIABLE differ)
    if(differ)
      message(FATAL_ERROR "${folder}/${f} differs between ${a} and ${b}")
    endif()
  endforeach()
endfunction()

foreach(ex cxx serve)
  foreach(root IN LISTS roots)
    run("${CMAKE_COMMAND}" -S "${root}/examples/${ex}" -B "${root}/build.${ex}" -G "${GENERATOR}"
        "-DEMBEDSRC_SUBDIR=${SOURCE}" "-DEMBEDSRC_HOST_EXECUTABLE=${TOOL}"
        -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=${root}=.")
    run("${CMAKE_COMMAND}" --build "${root}/build.${ex}")
  endforeach()
  same(build.${ex} "\\.(c|cpp|h|inc|id|list|files|o)$|^(show|badge|serve)$")
endforeach()

find_program(MESON meson)
find_program(NINJA ninja)
if(NOT MESON OR NOT NINJA)
  message("SKIP: meson or ninja is not installed, so the Meson checkouts are not compared")
  return()
endif()
foreach(root IN LISTS roots)
  set(ex "${root}/examples/meson")
  file(MAKE_DIRECTORY "${ex}/subprojects")
  file(CREATE_LINK "${SOURCE}" "${ex}/subprojects/embedsrc" SYMBOLIC)
  run("${MESON}" setup "${root}/build.meson" "${ex}" -Dbuildtype=debug
      "-Dcpp_args=-ffile-prefix-map=${root}=.")
  run("${MESON}" compile -C "${root}/build.meson")
endforeach()
same(build.meson "^(embedsrc/)?[^/]+\\.(cpp|h)$|^app\\.p/.*\\.o$|^app$")
