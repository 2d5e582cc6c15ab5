# Libraries crimson and azure each embed their own file as logo
# (tests/links). Every link that brings both arrays into one program or
# shared library stops the configure, naming the array, both targets and
# both files; two programs that link one each build and read their own
# bytes. The same through installed libraries, whose headers must not
# overwrite each other, with a non-default include folder too. Then one
# INTERFACE library embedded into from two folders, read from a program
# and a shared library, and a shared library read under hidden visibility.
#
#   cmake -DSOURCE=<repo> [-DBUILD=<build tree to install>] -DWORK=<scratch> \
#         -DGENERATOR=<generator> -DTOOL=<embedsrc> -P links.cmake

cmake_minimum_required(VERSION 3.20)

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/tests/links" DESTINATION "${WORK}")
set(src "${WORK}/links")
set(use -G "${GENERATOR}" "-DEMBEDSRC_SUBDIR=${SOURCE}" "-DEMBEDSRC_HOST_EXECUTABLE=${TOOL}")

set(crimson "crimson 4 AAAA\n")
set(azure "azure 8 BBBBBBBB\n")

# One build folder for every shape, so the compiler is looked at once.
# The third word, when there is one, names the array: N is false to if().
foreach(shape "STATIC both" "SHARED both" "OBJECT both" "STATIC mid" "STATIC alias"
              "SHARED alias" "STATIC private" "STATIC both N")
  separate_arguments(shape UNIX_COMMAND "${shape}")
  list(GET shape 0 kind)
  list(GET shape 1 link)
  set(var logo)
  list(LENGTH shape words)
  if(words EQUAL 3)
    list(GET shape 2 var)
  endif()
  denied("${CMAKE_COMMAND}" -S "${src}" -B "${WORK}/clash" ${use} -DKIND=${kind} -DLINK=${link}
         -DVAR=${var})
  foreach(text v_mpg_${var} crimson azure first.bin second.bin)
    says("${out}" "${text}")
  endforeach()
endforeach()

foreach(kind STATIC SHARED)
  set(b "${WORK}/apart.${kind}")
  run("${CMAKE_COMMAND}" -S "${src}" -B "${b}" ${use} -DKIND=${kind} -DLINK=apart)
  run("${CMAKE_COMMAND}" --build "${b}")
  output("${b}/app_crimson" "sees 4\n${crimson}")
  output("${b}/app_azure" "sees 8\n${azure}")
endforeach()

# Installed into one prefix, beside embedsrc itself, each library's header
# is its own; a program that links both is stopped, one that links either
# builds and reads that one's bytes. Only where embedsrc has install rules.
if(BUILD)
  set(prefix "${WORK}/prefix")
  run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}")
  function(produce name file prefix)
    get_filename_component(into "${prefix}" NAME)
    set(b "${WORK}/produce.${name}.${into}")
    run("${CMAKE_COMMAND}" -S "${src}/installed" -B "${b}" -G "${GENERATOR}"
        "-DCMAKE_PREFIX_PATH=${prefix}" -DNAME=${name} -DFILE=${file} ${ARGN})
    run("${CMAKE_COMMAND}" --build "${b}")
    run("${CMAKE_COMMAND}" --install "${b}" --prefix "${prefix}")
  endfunction()
  produce(crimson first.bin "${prefix}")
  produce(azure second.bin "${prefix}")
  foreach(h "crimson 4" "azure 8")
    separate_arguments(h UNIX_COMMAND "${h}")
    list(GET h 0 name)
    list(GET h 1 size)
    set(header "${prefix}/include/${name}/embedsrc/logo.h")
    if(NOT EXISTS "${header}")
      file(GLOB_RECURSE installed RELATIVE "${prefix}" "${prefix}/include/*")
      message(FATAL_ERROR "${name} installed no ${header}:\n${installed}")
    endif()
    file(READ "${header}" text)
    if(NOT text MATCHES "v_mpg_logo_size ${size} ")
      message(FATAL_ERROR "${header} does not give ${name}'s size, ${size}:\n${text}")
    endif()
  endforeach()
  foreach(libs "crimson" "azure" "crimson azure")
    string(REPLACE " " "." b "${WORK}/consume.${libs}")
    set(configure "${CMAKE_COMMAND}" -S "${src}/consumer" -B "${b}" -G "${GENERATOR}"
        "-DCMAKE_PREFIX_PATH=${prefix}" "-DLIBS=${libs}")
    if(libs STREQUAL "crimson azure")
      denied(${configure})
      foreach(text v_mpg_logo crimson azure)
        says("${out}" "${text}")
      endforeach()
    else()
      run(${configure})
      run("${CMAKE_COMMAND}" --build "${b}")
    endif()
  endforeach()
  output("${WORK}/consume.crimson/app" "sees 4\n${crimson}")
  output("${WORK}/consume.azure/app" "sees 8\n${azure}")

  # GNUInstallDirs' include folder, when it is not include, is where the
  # headers go and where the installed target looks for them.
  set(other "${WORK}/other")
  run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${other}")
  produce(crimson first.bin "${other}" -DCMAKE_INSTALL_INCLUDEDIR=headers)
  if(NOT EXISTS "${other}/headers/crimson/embedsrc/logo.h" OR EXISTS "${other}/include/crimson")
    file(GLOB_RECURSE installed RELATIVE "${other}" "${other}/*.h")
    message(FATAL_ERROR "the headers are not under headers/crimson/embedsrc:\n${installed}")
  endif()
  set(b "${WORK}/consume.other")
  run("${CMAKE_COMMAND}" -S "${src}/consumer" -B "${b}" -G "${GENERATOR}"
      "-DCMAKE_PREFIX_PATH=${other}" -DLIBS=crimson)
  run("${CMAKE_COMMAND}" --build "${b}")
  output("${b}/app" "sees 4\n${crimson}")
endif()

# The INTERFACE library keeps its data in one static library, built as
# position-independent code for the shared library that links it; the
# header's visibility holds under the includer's hidden one.
set(b "${WORK}/shared")
run("${CMAKE_COMMAND}" -S "${src}/shared" -B "${b}" ${use} "-DCMAKE_C_FLAGS=-Wall -Wextra -Werror")
run("${CMAKE_COMMAND}" --build "${b}")
set(all "one 14 the first file\ntwo 25 the second file, from sub\n")
string(APPEND all "img/logo.png 4 PNG?\nindex.html 11 <p>home</p>\n")
output("${b}/prog" "${all}")
output("${b}/uses_shlib" "${all}")
output("${b}/hidden" "14 the first file")
file(GLOB_RECURSE archives RELATIVE "${b}" "${b}/*.a")
list(LENGTH archives n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "the INTERFACE library's data is not in one static library:\n${archives}")
endif()
