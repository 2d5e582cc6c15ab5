# Builds tests/made, whose bundle holds a folder that the build makes, from
# a clean tree with the generator given: the first build holds every file,
# with its type, tag, gzip and brotli copies (decoded and compared), its
# Cache-Control and the fallback, the same from C and C++ and in a second
# build folder; kept as its copies alone, each file that has a gzip copy
# has no bytes; files added and dropped by the producer are followed by
# the next build, with no configure; a build with nothing changed
# compiles nothing, and the producer's writing the same bytes again makes
# no copy again; the bundle is written again when what it was written
# from changes in any other way: an option's value, the written source
# deleted, a new embedsrc-gen, or a run that failed; a FALLBACK that the
# folder lacks stops the build.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DGENERATOR=<generator> -DTOOL=<embedsrc>
#         -DBROTLI=<ON if embedsrc-gen makes brotli copies> -P made.cmake

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)
need(gzip)
find_program(found_brotli brotli)
if(BROTLI AND NOT found_brotli)
  message("brotli is not installed: the brotli copies are not decoded")
endif()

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

# The listing, from C and from C++ (or of show_only), checked against
# dist/ as it stands: every entry's bytes, or its gzip copy for one kept
# as its copies alone, and both copies decoded.
function(check b)
  set(show "${b}/show")
  if(ARGC GREATER 1)
    set(show "${b}/${ARGV1}")
  endif()
  run("${show}")
  set(listing "${out}")
  if(ARGC EQUAL 1)
    run("${b}/show_cxx")
    if(NOT out STREQUAL listing)
      message(FATAL_ERROR "C++ lists\n${out}\nwhere C lists\n${listing}")
    endif()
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
    list(GET entry -4 etag)
    list(GET entry -3 zipped)
    list(GET entry -2 br)
    list(GET entry -1 kept)
    file(SIZE "${b}/dist/${name}" want)
    if(NOT got STREQUAL name OR NOT size EQUAL want OR NOT etag MATCHES "^\"[-_A-Za-z0-9]+\"$")
      message(FATAL_ERROR "entry \"${entry}\" for ${name} of ${want} bytes")
    endif()
    # Kept as its copies alone exactly where a gzip copy is, if asked.
    set(stored bytes)
    if(ARGC GREATER 1 AND zipped GREATER 0)
      set(stored only)
    endif()
    if(NOT kept STREQUAL stored)
      message(FATAL_ERROR "${show}: entry \"${entry}\" for ${name}, not stored as ${stored}")
    elseif(stored STREQUAL "bytes")
      run("${show}" "${name}" OUTPUT_FILE "${WORK}/bytes")
      run("${CMAKE_COMMAND}" -E compare_files "${WORK}/bytes" "${b}/dist/${name}")
    endif()
    foreach(copy zipped:-z:gzip br:-b:brotli)
      string(REPLACE ":" ";" copy "${copy}")
      list(GET copy 0 n)
      list(GET copy 1 flag)
      list(GET copy 2 tool)
      if(${n} GREATER 0 AND found_${tool})
        run("${show}" ${flag} "${name}" OUTPUT_FILE "${WORK}/bytes.z")
        run("${found_${tool}}" -dc "${WORK}/bytes.z" OUTPUT_FILE "${WORK}/bytes")
        run("${CMAKE_COMMAND}" -E compare_files "${WORK}/bytes" "${b}/dist/${name}")
      endif()
    endforeach()
  endforeach()
  set(listing "${listing}" PARENT_SCOPE)
endfunction()

set(b "${WORK}/build")
run("${CMAKE_COMMAND}" -S "${src}" -B "${b}" ${use})
run("${CMAKE_COMMAND}" --build "${b}")
check("${b}")
# Types by extension, with the project's own; a tag of the bytes alone;
# copies where they pay only, a brotli one where the program makes them.
set(br 0)
if(BROTLI)
  set(br "[1-9][0-9]*")
endif()
foreach(line "app.js [0-9]+ text/javascript; charset=utf-8 \"[^\"]+\" [1-9][0-9]* ${br} "
             "data.json [0-9]+ application/json "
             "hello 5 application/octet-stream \"LPJNul-wow4m6DsqxbninhsWHlwfp0JecwQzYpOLmCQ\" 0 0 "
             "img/noise.png 3000 image/png \"[^\"]+\" 0 0 "
             "index.html [0-9]+ text/html; charset=utf-8 \"[^\"]+\" [1-9][0-9]* ${br} "
             "notes.txt 600 text/plain; charset=utf-8 \"[^\"]+\" [1-9][0-9]* ${br} "
             "logo.svg [0-9]+ image/svg\\+xml "
             "odd.xyz [0-9]+ text/x-xyz; charset=utf-8 "
             "style.css [0-9]+ text/css; charset=utf-8 \"[^\"]+\" 0 0 ")
  if(NOT listing MATCHES "(^|\n)${line}")
    message(FATAL_ERROR "no entry like \"${line}\" in\n${listing}")
  endif()
endforeach()
# IMMUTABLE img/* alone is cached for a year, and FALLBACK is index.html,
# from C and C++.
foreach(show show show_cxx)
  foreach(case "-c;img/noise.png;public, max-age=31536000, immutable" "-c;index.html;no-cache"
               "-c;app.js;no-cache" "-f;index.html")
    list(POP_BACK case want)
    run("${b}/${show}" ${case})
    if(NOT out STREQUAL want)
      message(FATAL_ERROR "${show} ${case} printed \"${out}\", not \"${want}\"")
    endif()
  endforeach()
endforeach()
check("${b}" show_only)

# The same bytes give the same sources in another build folder.
set(b2 "${WORK}/again")
run("${CMAKE_COMMAND}" -S "${src}" -B "${b2}" ${use})
run("${CMAKE_COMMAND}" --build "${b2}")
foreach(f ui.bundle.inc include/embedsrc/ui.h include/embedsrc/bundle.h)
  run("${CMAKE_COMMAND}" -E compare_files "${b}/embedsrc_embed/show/${f}"
      "${b2}/embedsrc_embed/show/${f}")
endforeach()

# The copies come from a cache keyed on the bytes: a gzip copy put there
# by hand (another deflate of the same bytes) is the one a new build of
# the bundle takes, once another file makes it write the bundle again.
set(copies "${b}/embedsrc_embed/show/ui.bundle.inc.copies")
run("${b}/show" -z index.html OUTPUT_FILE "${WORK}/index.gz")
file(SHA256 "${WORK}/index.gz" was)
file(GLOB kept "${copies}/*.gz")
set(planted "")
foreach(c IN LISTS kept)
  file(SHA256 "${c}" h)
  if(h STREQUAL was)
    set(planted "${c}")
  endif()
endforeach()
if(NOT planted)
  message(FATAL_ERROR "no copy of index.html in ${copies}: ${kept}")
endif()
run("${found_gzip}" -1nc "${b}/dist/index.html" OUTPUT_FILE "${WORK}/planted.gz")
run("${CMAKE_COMMAND}" -E copy "${WORK}/planted.gz" "${planted}")
file(APPEND "${src}/files.txt" "later.txt|1|later\n")
run("${CMAKE_COMMAND}" --build "${b}")
run("${b}/show" -z index.html OUTPUT_FILE "${WORK}/index.gz")
run("${CMAKE_COMMAND}" -E compare_files "${WORK}/index.gz" "${WORK}/planted.gz")
# The producer writes every file again at every build, with the same
# bytes: no copy is made again, nothing is written, nothing compiles.
file(REMOVE_RECURSE "${copies}")
run("${CMAKE_COMMAND}" --build "${b}")
if(EXISTS "${copies}" OR out MATCHES "Building|Linking")
  message(FATAL_ERROR "the same bytes written again were bundled again:\n${out}")
endif()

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

# A FALLBACK that the folder read at build time lacks stops the build,
# naming it, and leaves no source.
fails("embedsrc-gen: bundle ui: FALLBACK \"none.html\" is not an entry of the bundle"
      "${host}/real/embedsrc-gen" bundle ui "${b}/dist" "${WORK}/none/ui.c" "${WORK}/none/ui.h" --fallback none.html)
if(EXISTS "${WORK}/none/ui.c")
  message(FATAL_ERROR "a FALLBACK that names no entry left ${WORK}/none/ui.c")
endif()
