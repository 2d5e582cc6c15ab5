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

# One build folder for every shape refused at configure, so the compiler is
# looked at once: links the check sees, and names that two calls define,
# derived ones too, across a link or (with SAME) on one target. A shape is
# kind, link, crimson's and azure's names (N is false to if()), SAME, then
# what the message must say besides the two targets.
foreach(shape
    "STATIC both logo logo OFF v_mpg_logo first.bin second.bin"
    "SHARED both logo logo OFF v_mpg_logo" "OBJECT both logo logo OFF v_mpg_logo"
    "STATIC mid logo logo OFF v_mpg_logo" "STATIC alias logo logo OFF v_mpg_logo"
    "SHARED alias logo logo OFF v_mpg_logo" "STATIC private logo logo OFF v_mpg_logo"
    "STATIC static_private logo logo OFF v_mpg_logo" "STATIC direct logo logo OFF v_mpg_logo"
    "SHARED direct logo logo OFF v_mpg_logo" "STATIC shlib logo logo OFF v_mpg_logo"
    "STATIC sub logo logo OFF v_mpg_logo" "STATIC both N N OFF v_mpg_N"
    "STATIC both logo logo_length OFF v_mpg_logo_length"
    "STATIC both logo logo_size OFF v_mpg_logo_size"
    "STATIC both logo logo_type OFF v_mpg_logo_type"
    "STATIC both +site site_count OFF v_mpg_site_count"
    "STATIC both logo_size logo ON v_mpg_logo_size"
    "STATIC both logo logo_length ON v_mpg_logo_length"
    "STATIC alone logo logo_length ON v_mpg_logo_length"
    "STATIC both +site site_files ON v_mpg_site_files")
  separate_arguments(shape UNIX_COMMAND "${shape}")
  list(POP_FRONT shape kind link a b same)
  denied("${CMAKE_COMMAND}" -S "${src}" -B "${WORK}/clash" ${use} -DKIND=${kind} -DLINK=${link}
         -DVAR_A=${a} -DVAR_B=${b} -DSAME=${same})
  set(targets crimson azure)
  if(same)
    set(targets crimson)
  endif()
  foreach(text ${targets} ${shape})
    says("${out}" "${text}")
  endforeach()
endforeach()

# Names whose headers cannot meet any bundle's.
foreach(name "BUNDLE|is the name of the header every bundle includes"
             "embedsrc_file|would hide embedsrc's own embedsrc_file")
  string(REPLACE "|" ";" name "${name}")
  list(GET name 0 var)
  list(GET name 1 text)
  denied("${CMAKE_COMMAND}" -S "${src}" -B "${WORK}/clash" ${use} -DKIND=STATIC -DLINK=apart
         -DVAR_A=${var})
  says("${out}" "${text}")
endforeach()

# Links that only the linker sees: two archives stop it on the duplicate
# definition, and two shared libraries (or one and the other's objects)
# each read their own bytes.
set(both "crimson 4 AAAA\nazure 8 BBBBBBBB\n")
foreach(shape "STATIC path" "SHARED path" "STATIC options" "SHARED options" "STATIC defer"
              "SHARED defer" "STATIC config" "SHARED config" "STATIC objects" "SHARED objects"
              "OBJECT objects" "STATIC feature")
  separate_arguments(shape UNIX_COMMAND "${shape}")
  list(GET shape 0 kind)
  list(GET shape 1 link)
  set(b "${WORK}/guard.${kind}.${link}")
  run("${CMAKE_COMMAND}" -S "${src}" -B "${b}" ${use} -DKIND=${kind} -DLINK=${link}
      -DCMAKE_BUILD_TYPE=Release)
  if(kind STREQUAL "SHARED")
    run("${CMAKE_COMMAND}" --build "${b}")
    output("${b}/app" "${both}")
  else()
    denied("${CMAKE_COMMAND}" --build "${b}")
    if(NOT out MATCHES "(multiple definition of|duplicate symbol:) .?v_mpg_logo")
      message(FATAL_ERROR "${kind} ${link}: the link did not stop on v_mpg_logo:\n${out}")
    endif()
  endif()
endforeach()

# Programs that hold one copy of each name: two names each taken twice,
# in programs that link one library each; crimson twice through its ALIAS;
# azure linked but dropped from the direct items, which CMake then leaves
# out.
foreach(kind STATIC SHARED)
  set(b "${WORK}/apart.${kind}")
  run("${CMAKE_COMMAND}" -S "${src}" -B "${b}" ${use} -DKIND=${kind} -DLINK=apart)
  run("${CMAKE_COMMAND}" --build "${b}")
  output("${b}/app_crimson" "sees 4\n${crimson}")
  output("${b}/app_azure" "sees 8\n${azure}")
endforeach()
foreach(link once exclude)
  set(b "${WORK}/one.${link}")
  run("${CMAKE_COMMAND}" -S "${src}" -B "${b}" ${use} -DKIND=STATIC -DLINK=${link})
  run("${CMAKE_COMMAND}" --build "${b}")
  output("${b}/app" "sees 4\n${crimson}")
endforeach()

# NAMESPACE apart: one program reads both, from C++ and through the C
# names, and each library its own; the C names without the headers too.
foreach(kind STATIC SHARED)
  set(b "${WORK}/ns.${kind}")
  run("${CMAKE_COMMAND}" -S "${src}/ns" -B "${b}" ${use} -DKIND=${kind})
  run("${CMAKE_COMMAND}" --build "${b}")
  set(text "1 text/plain; charset=utf-8 one docs\n1 text/plain; charset=utf-8 two docs\n")
  output("${b}/app" "AAAABBBBBBBB5 9\none 4 AAAA\ntwo 8 BBBBBBBB\n${text}5 AAAA\n9 BBBBBBBB\n")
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

  # Consumers that do not load embedsrc, or find the libraries in a
  # folder below the one that loads it, are not told: two archives stop
  # the link on the duplicate definition, and two shared libraries each
  # read their own bytes. Static libraries come from the prefix above,
  # shared ones from one of their own.
  set(shared "${WORK}/shared.prefix")
  run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${shared}")
  produce(crimson first.bin "${shared}" -DKIND=SHARED)
  produce(azure second.bin "${shared}" -DKIND=SHARED)
  foreach(consumer "${prefix} -DPLAIN=ON" "${prefix} -DSUB=ON" "${shared} -DPLAIN=ON"
                   "${shared} -DSUB=ON")
    separate_arguments(consumer UNIX_COMMAND "${consumer}")
    list(POP_FRONT consumer p)
    string(MD5 b "${p}${consumer}")
    set(b "${WORK}/consume.${b}")
    run("${CMAKE_COMMAND}" -S "${src}/consumer" -B "${b}" -G "${GENERATOR}"
        "-DCMAKE_PREFIX_PATH=${p}" "-DLIBS=crimson azure" ${consumer})
    if(p STREQUAL "${shared}")
      run("${CMAKE_COMMAND}" --build "${b}")
      file(GLOB_RECURSE app "${b}/app")
      output("${app}" "${crimson}${azure}")
    else()
      denied("${CMAKE_COMMAND}" --build "${b}")
      if(NOT out MATCHES "multiple definition of .v_mpg_logo")
        message(FATAL_ERROR "${consumer}: the link did not stop on v_mpg_logo:\n${out}")
      endif()
    endif()
  endforeach()
  # A folder below that loads embedsrc itself, where it finds them, is.
  denied("${CMAKE_COMMAND}" -S "${src}/consumer" -B "${WORK}/consume.load" -G "${GENERATOR}"
         "-DCMAKE_PREFIX_PATH=${prefix}" "-DLIBS=crimson azure" -DPLAIN=ON -DSUB=ON -DLOAD=ON)
  foreach(text v_mpg_logo crimson azure)
    says("${out}" "${text}")
  endforeach()

  # A shared library exports what its private static library embeds, and
  # its installed target says so.
  produce(wrap first.bin "${prefix}" -DWRAP=ON)
  set(b "${WORK}/consume.wrap")
  denied("${CMAKE_COMMAND}" -S "${src}/consumer" -B "${b}" -G "${GENERATOR}"
         "-DCMAKE_PREFIX_PATH=${prefix}" "-DLIBS=wrap azure")
  foreach(text v_mpg_logo wrap azure)
    says("${out}" "${text}")
  endforeach()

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
