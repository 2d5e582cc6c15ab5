# Builds tests/made, whose bundle holds a folder that the build makes, from
# a clean tree with the generator given: the first build holds every file,
# with its type, tag and gzip copy, the same from C and C++ and in a
# second build folder; files added and dropped by the producer are
# followed by the next build, with no configure; a build with nothing
# changed compiles nothing; and the bundle is written again when what it
# was written from changes in any other way: an option's value, the
# written source deleted, a new embedsrc-gen, or a run that failed.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DGENERATOR=<generator> -DTOOL=<embedsrc> -P made.cmake

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)
need(gzip)

file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/tests/made" DESTINATION "${WORK}")
set(src "${WORK}/made")
# The tool and embedsrc-gen, copies that this test may touch, with
# embedsrc-gen behind a script that runs it as on a full disk (no file
# past 4 KiB) while host/full exists.
set(host "${WORK}/host")
get_filename_component(bin "${TOOL}" DIRECTORY)
file(COPY "${TOOL}" DESTINATION "${host}")
file(COPY "${bin}/embedsrc-gen" DESTINATION "${host}/real")
file(WRITE "${host}/embedsrc-gen" "#!/bin/sh
if [ -e '${host}/full' ]; then trap '' XFSZ; ulimit -f 4; fi
exec '${host}/real/embedsrc-gen' \"$@\"
")
file(CHMOD "${host}/embedsrc-gen" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
get_filename_component(tool "${TOOL}" NAME)
set(use -G "${GENERATOR}" "-DEMBEDSRC_SUBDIR=${SOURCE}" "-DEMBEDSRC_HOST_EXECUTABLE=${host}/${tool}")

# name|repeats|text: a page large and plain enough for a gzip copy to pay,
# a text of 600 bytes, which pays past the bundles' COMPRESS_MIN_SIZE of
# 500, and files too small or too random for one: the noise saves less
# than their COMPRESS_MIN_SAVING of 50 %.
string(RANDOM LENGTH 3000 RANDOM_SEED 7 noise)
file(WRITE "${src}/files.txt" "index.html|60|<p>the home page of a web UI</p>\n"
  "notes.txt|20|a line of notes, 30 bytes long\n"
  "app.js|60|console.log('the app')\n"
  "style.css|1|body { margin: 0 }\n"
  "data.json|1|{\"text\": \"from the bundle\"}\n"
  "logo.svg|1|<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n"
  "img/noise.png|1|${noise}\n"
  "odd.xyz|1|custom type\n"
  "hello|1|hello\n")

# The listing, from C and from C++, checked against dist/ as it stands.
function(check b)
  run("${b}/show")
  set(listing "${out}")
  run("${b}/show_cxx")
  if(NOT out STREQUAL listing)
    message(FATAL_ERROR "C++ lists\n${out}\nwhere C lists\n${listing}")
  endif()
  file(GLOB_RECURSE names LIST_DIRECTORIES false RELATIVE "${b}/dist" "${b}/dist/*")
  list(SORT names)
  # The types' ";" would split a list.
  string(REPLACE ";" "," entries "${listing}")
  string(REGEX MATCHALL "[^\n]+" entries "${entries}")
  list(LENGTH names n)
  list(LENGTH entries m)
  if(NOT n EQUAL m)
    message(FATAL_ERROR "the bundle lists\n${listing}\nwhere dist holds ${names}")
  endif()
  foreach(name entry IN ZIP_LISTS names entries)
    string(REPLACE " " ";" entry "${entry}")
    list(GET entry 0 got)
    list(GET entry 1 size)
    list(GET entry 2 type)
    list(GET entry -2 etag)
    list(GET entry -1 zipped)
    file(SIZE "${b}/dist/${name}" want)
    if(NOT got STREQUAL name OR NOT size EQUAL want OR NOT etag MATCHES "^\"[-_A-Za-z0-9]+\"$")
      message(FATAL_ERROR "entry \"${entry}\" for ${name} of ${want} bytes")
    endif()
    run("${b}/show" "${name}" OUTPUT_FILE "${WORK}/bytes")
    run("${CMAKE_COMMAND}" -E compare_files "${WORK}/bytes" "${b}/dist/${name}")
    if(zipped GREATER 0)
      run("${b}/show" -z "${name}" OUTPUT_FILE "${WORK}/bytes.gz")
      run("${found_gzip}" -dc "${WORK}/bytes.gz" OUTPUT_FILE "${WORK}/bytes")
      run("${CMAKE_COMMAND}" -E compare_files "${WORK}/bytes" "${b}/dist/${name}")
    endif()
  endforeach()
  set(listing "${listing}" PARENT_SCOPE)
endfunction()

set(b "${WORK}/build")
run("${CMAKE_COMMAND}" -S "${src}" -B "${b}" ${use})
run("${CMAKE_COMMAND}" --build "${b}")
check("${b}")
# Types by extension, with the project's own; a tag of the bytes alone; a
# gzip copy where it pays only.
foreach(line "app.js [0-9]+ text/javascript; charset=utf-8 \"[^\"]+\" [1-9]"
             "data.json [0-9]+ application/json "
             "hello 5 application/octet-stream \"LPJNul-wow4m6DsqxbninhsWHlwfp0JecwQzYpOLmCQ\" 0"
             "img/noise.png 3000 image/png \"[^\"]+\" 0"
             "index.html [0-9]+ text/html; charset=utf-8 \"[^\"]+\" [1-9]"
             "notes.txt 600 text/plain; charset=utf-8 \"[^\"]+\" [1-9]"
             "logo.svg [0-9]+ image/svg\\+xml "
             "odd.xyz [0-9]+ text/x-xyz; charset=utf-8 "
             "style.css [0-9]+ text/css; charset=utf-8 \"[^\"]+\" 0")
  if(NOT listing MATCHES "(^|\n)${line}")
    message(FATAL_ERROR "no entry like \"${line}\" in\n${listing}")
  endif()
endforeach()

# The same bytes give the same sources in another build folder.
set(b2 "${WORK}/again")
run("${CMAKE_COMMAND}" -S "${src}" -B "${b2}" ${use})
run("${CMAKE_COMMAND}" --build "${b2}")
foreach(f ui.bundle.inc include/embedsrc/ui.h include/embedsrc/bundle.h)
  run("${CMAKE_COMMAND}" -E compare_files "${b}/embedsrc_embed/show/${f}"
      "${b2}/embedsrc_embed/show/${f}")
endforeach()

# The producer adds a file and drops one: the next build follows, with no
# configure, and one with nothing changed compiles nothing.
file(READ "${src}/files.txt" text)
string(REPLACE "app.js|60|console.log('the app')\n" "" text "${text}")
string(APPEND text "deep/er/added.txt|2|added\n")
file(WRITE "${src}/files.txt" "${text}")
run("${CMAKE_COMMAND}" --build "${b}")
if(out MATCHES "Configuring|Re-running CMake")
  message(FATAL_ERROR "a file added by the producer configured again:\n${out}")
endif()
check("${b}")
says("${listing}" "deep/er/added.txt 10 text/plain; charset=utf-8 ")
if(listing MATCHES "app.js")
  message(FATAL_ERROR "a dropped file is still listed:\n${listing}")
endif()
run("${CMAKE_COMMAND}" --build "${b}")
if(out MATCHES "Building|Linking")
  message(FATAL_ERROR "a build with nothing changed did work:\n${out}")
endif()

# A type's value changed, with as many arguments as before.
set(inc "${b}/embedsrc_embed/show/ui.bundle.inc")
file(READ "${src}/CMakeLists.txt" text)
string(REPLACE "xyz=text/x-xyz" "xyz=text/x-odd" text "${text}")
file(WRITE "${src}/CMakeLists.txt" "${text}")
run("${CMAKE_COMMAND}" --build "${b}")
check("${b}")
says("${listing}" "odd.xyz 11 text/x-odd; charset=utf-8 ")

# The written source deleted, and what includes it compiled again.
file(REMOVE "${inc}")
file(TOUCH "${b}/embedsrc_embed/show/ui.c")
run("${CMAKE_COMMAND}" --build "${b}")
check("${b}")

# A source that another embedsrc-gen wrote, and a new embedsrc-gen.
file(APPEND "${inc}" "/* from an older embedsrc-gen */\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.1)
file(TOUCH "${host}/real/embedsrc-gen")
run("${CMAKE_COMMAND}" --build "${b}")
file(READ "${inc}" text)
if(text MATCHES "older")
  message(FATAL_ERROR "a new embedsrc-gen kept the source that an older one wrote")
endif()

# A run that failed, then the same files once the disk has room.
file(READ "${src}/files.txt" text)
string(REPLACE "hello|1|hello\n" "hello|1|hello again\n" text "${text}")
file(WRITE "${src}/files.txt" "${text}")
file(WRITE "${host}/full" "")
fails("embedsrc-gen: cannot write" "${CMAKE_COMMAND}" --build "${b}")
file(REMOVE "${host}/full")
run("${CMAKE_COMMAND}" --build "${b}")
check("${b}")
