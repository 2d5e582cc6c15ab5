# Files through the assembler and through the C text, in the project of
# incbin/: the bytes, sizes, lengths and trailing zeros of every embedding
# exact on both routes, sizes around the threshold taking the route they
# should, ALIGN and SECTION honoured, no executable stack, and a shared
# library built with LTO. Natively, also: a changed byte rebuilds; ccache in
# front of the compiler (its masquerading link, so that it is in front of
# the assembler too) never gives old bytes; and two checkouts in other
# folders, built with -g and -ffile-prefix-map, write the same assembler
# sources and objects, which hold no path of theirs.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DGENERATOR=<generator>
#         -DTOOL=<embedsrc> -DCASE=<case> [-DREADELF=<readelf>] -P incbin.cmake
#
# CASE is gcc, clang (C projects), gcc.cxx, clang.cxx (C++ projects),
# aarch64 (run under qemu), clang-aarch64 (Clang with its target, under
# qemu) or mingw (run under wine, bounded by a timeout).
# Prints "SKIP:" and stops when a tool is missing.

cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

string(REGEX MATCH "^[^.]+" cc "${CASE}")
set(langs C)
if(CASE MATCHES "[.]cxx$")
  set(langs CXX)
elseif(cc MATCHES "^(aarch64|mingw)$")
  set(langs "C,CXX")
endif()
set(flags "")
if(cc STREQUAL "aarch64")
  need(aarch64-linux-gnu-gcc aarch64-linux-gnu-g++ qemu-aarch64)
  set(flags "-DCMAKE_TOOLCHAIN_FILE=${SOURCE}/tests/toolchains/aarch64.cmake")
  set(runner qemu-aarch64 -L /usr/aarch64-linux-gnu)
elseif(cc STREQUAL "clang-aarch64")
  need(clang clang++ aarch64-linux-gnu-gcc qemu-aarch64)
  set(flags "-DCMAKE_TOOLCHAIN_FILE=${SOURCE}/tests/toolchains/aarch64-clang.cmake")
  set(runner qemu-aarch64 -L /usr/aarch64-linux-gnu)
elseif(cc STREQUAL "mingw")
  need(x86_64-w64-mingw32-gcc x86_64-w64-mingw32-g++ wine wineserver)
  set(flags "-DCMAKE_TOOLCHAIN_FILE=${SOURCE}/tests/toolchains/mingw.cmake")
  set(ENV{WINEPREFIX} "${WORK}/wine")
  set(ENV{WINEDEBUG} -all)
  set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
  file(MAKE_DIRECTORY "${WORK}/wine")
  set(runner "${found_wine}")
else()
  set(cxx g++)
  if(cc STREQUAL "clang")
    set(cxx clang++)
  endif()
  need(${cc} ${cxx})
  set(flags "-DCMAKE_C_COMPILER=${found_${cc}}" "-DCMAKE_CXX_COMPILER=${found_${cxx}}")
  set(runner "")
endif()
file(REMOVE_RECURSE "${WORK}")

# The inputs: random bytes, the same in every checkout.
file(COPY "${SOURCE}/tests/incbin" DESTINATION "${WORK}")
set(src "${WORK}/incbin")
file(MAKE_DIRECTORY "${src}/site")
foreach(f a65535.bin:65535 a65536.bin:65536 a65537.bin:65537 tiny.bin:100
          site/big.bin:70000 site/small.txt:10)
  string(REPLACE ":" ";" f "${f}")
  list(GET f 0 name)
  list(GET f 1 n)
  execute_process(COMMAND head -c ${n} /dev/urandom OUTPUT_FILE "${src}/${name}")
endforeach()
file(WRITE "${src}/empty.bin" "")

# Names and inputs of what the program dumps, and the route each takes.
set(dumps a65535:a65535.bin a65536:a65536.bin a65537:a65537.bin tiny:tiny.bin
  empty:empty.bin text:a65537.bin rt:a65537.bin aligned:a65537.bin
  site_big.bin:site/big.bin site_small.txt:site/small.txt)
set(lib ON)
if(cc STREQUAL "mingw" OR langs STREQUAL "CXX")
  set(lib OFF)
else()
  list(APPEND dumps shared:a65537.bin)
endif()
set(assembled a65536 a65537 aligned empty one_two_rt tiny site_big.bin)
if(lib)
  list(APPEND assembled shared)
endif()

# configure(<build> <source> [<flag>...]) and build(<build>).
function(configure b s)
  run("${CMAKE_COMMAND}" -S "${s}" -B "${b}" -G "${GENERATOR}" "-DLANGS=${langs}"
      "-DEMBEDSRC_SUBDIR=${SOURCE}" "-DEMBEDSRC_HOST_EXECUTABLE=${TOOL}"
      "-DCMAKE_C_FLAGS=-Wall -Wextra -Werror" "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Werror"
      ${flags} ${ARGN})
endfunction()
function(build b)
  run("${CMAKE_COMMAND}" --build "${b}" --parallel 4)
endfunction()

# check(<build> <source>): runs the program and compares every dump with
# its input, the printed size, length and zero, and the alignment; then
# the routes taken, the section and the stack.
function(check b s)
  set(exe "${b}/app")
  if(cc STREQUAL "mingw")
    set(exe "${b}/app.exe")
  endif()
  file(MAKE_DIRECTORY "${b}/run")
  execute_process(COMMAND ${runner} "${exe}" WORKING_DIRECTORY "${b}/run" RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the program failed (${rc}):\n${out}${err}")
  endif()
  foreach(d IN LISTS dumps)
    string(REPLACE ":" ";" d "${d}")
    list(GET d 0 name)
    list(GET d 1 input)
    file(SIZE "${s}/${input}" n)
    math(EXPR length "${n} + 1")
    if(name MATCHES "^site_")
      set(length -1)
    endif()
    string(REPLACE "." "[.]" re "${name}")
    if(NOT out MATCHES "(^|\n)${re} ${n} ${length} 0\r?\n")
      message(FATAL_ERROR "${name} of ${input} (${n} bytes) is not \"${name} ${n} ${length} 0\":\n${out}")
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${b}/run/${name}.out" "${s}/${input}"
                    RESULT_VARIABLE differ)
    if(differ)
      message(FATAL_ERROR "${name} does not hold the bytes of ${input}")
    endif()
  endforeach()
  if(NOT out MATCHES "align 0")
    message(FATAL_ERROR "ALIGN 4096 not honoured:\n${out}")
  endif()

  file(GLOB found RELATIVE "${b}/embedsrc_embed/app" "${b}/embedsrc_embed/app/*.S"
       "${b}/embedsrc_embed/lib/*.S")
  list(TRANSFORM found REPLACE "^(.*/)?([^/]+)[.]S$" "\\2")
  # A bundle's file is named by the hash of its name.
  string(SHA1 id "big.bin")
  string(SUBSTRING "${id}" 0 16 id)
  set(want ${assembled})
  list(TRANSFORM want REPLACE "^site_big.bin$" "site_${id}")
  list(SORT found)
  list(SORT want)
  if(NOT found STREQUAL want)
    message(FATAL_ERROR "through the assembler: ${found}, not ${want}")
  endif()

  if(READELF AND NOT cc STREQUAL "mingw")
    run("${READELF}" -SW "${exe}")
    if(NOT out MATCHES " weights +PROGBITS +[0-9a-f]+ [0-9a-f]+ [0-9a-f]+ [0-9a-f]+ +A +0 +0 +4096\n")
      message(FATAL_ERROR "no section weights aligned to 4096 in\n${out}")
    endif()
    foreach(elf "${exe}" "${b}/liblib.so")
      if(lib OR NOT elf MATCHES "liblib")
        run("${READELF}" -lW "${elf}")
        if(NOT out MATCHES "GNU_STACK[^\n]* RW ")
          message(FATAL_ERROR "${elf} asks for an executable stack:\n${out}")
        endif()
      endif()
    endforeach()
  endif()
endfunction()

set(b "${WORK}/build")
configure("${b}" "${src}")
build("${b}")
check("${b}" "${src}")
if(cc STREQUAL "mingw")
  execute_process(COMMAND "${found_wineserver}" -k)
endif()
if(NOT runner STREQUAL "")
  return()
endif()

# A call that asks for both routes, or for the assembler where a bundle's
# files are read by the build, stops the configure; embedsrc-gen writes
# assembler only into a .S file.
# refused(<call> <message>): the project with that call added does not
# configure, saying so.
function(refused call said)
  file(COPY "${src}/" DESTINATION "${WORK}/bad")
  file(APPEND "${WORK}/bad/CMakeLists.txt" "${call}\n")
  fails("${said}" "${CMAKE_COMMAND}" -S "${WORK}/bad" -B "${WORK}/bad.build" -G "${GENERATOR}"
        "-DLANGS=${langs}" "-DEMBEDSRC_SUBDIR=${SOURCE}" "-DEMBEDSRC_HOST_EXECUTABLE=${TOOL}" ${flags})
  file(REMOVE_RECURSE "${WORK}/bad" "${WORK}/bad.build")
endfunction()
refused("embedsrc_embed(app both tiny.bin INCBIN NO_INCBIN)"
        "embedsrc_embed: INCBIN and NO_INCBIN for v_mpg_both: choose one")
refused("embedsrc_bundle(app made DIRECTORY site DEPENDS tiny.bin INCBIN)"
        "embedsrc_bundle: bundle made: INCBIN takes the files of a bundle that the configure lists")
get_filename_component(gen "${TOOL}" DIRECTORY)
fails("--incbin writes assembler, which must be named .S, not \"tiny.c\""
      "${gen}/embedsrc-gen" embed tiny "${src}/tiny.bin" "${WORK}/tiny.c" "${WORK}/tiny.h" --incbin)
fails("bundle site: --incbin is for embed: a bundle is one source of C"
      "${gen}/embedsrc-gen" bundle site "${src}/site" "${WORK}/site.c" "${WORK}/site.h" --incbin)
if(EXISTS "${WORK}/tiny.c" OR EXISTS "${WORK}/tiny.h" OR EXISTS "${WORK}/site.h")
  message(FATAL_ERROR "embedsrc-gen failed and left an output")
endif()

# A byte changed in place, the size the same, reaches the program on both
# routes and in the library.
function(poke file)
  file(SHA256 "${file}" was)
  file(READ "${file}" hex HEX LIMIT 1)
  set(to 00)
  if(hex STREQUAL "00")
    set(to 01)
  endif()
  execute_process(COMMAND printf "\\x${to}" COMMAND dd "of=${file}" bs=1 count=1 conv=notrunc
                  status=none)
  file(SHA256 "${file}" now)
  if(now STREQUAL was)
    message(FATAL_ERROR "${file} did not change")
  endif()
endfunction()
poke("${src}/a65537.bin")
poke("${src}/site/big.bin")
build("${b}")
check("${b}" "${src}")

# The caches and the checkouts are those of C projects: in one of C++ the
# same command assembles, with the C++ compiler.
if(langs STREQUAL "CXX")
  return()
endif()

# A cache in front of every compile, the assembler's too: each change of
# the bytes misses, and going back hits, with the right bytes. ccache by
# itself runs the compiler for any source that says .incbin (its
# unsupported_code_directive); a cache that does not look, keyed on the
# preprocessed source and the flags as ccache's preprocessor mode is, is
# this script, in front of the compiler as ccache's links are.
find_program(masq ${cc} PATHS /usr/lib/ccache NO_DEFAULT_PATH)
find_program(masqxx ${cxx} PATHS /usr/lib/ccache NO_DEFAULT_PATH)
set(CC "${found_${cc}}")
set(STORE "${WORK}/store")
configure_file("${src}/keyed.sh" "${WORK}/keyed.in" @ONLY)
file(COPY "${WORK}/keyed.in" DESTINATION "${WORK}/keyed"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(RENAME "${WORK}/keyed/keyed.in" "${WORK}/keyed/${cc}")
set(caches "keyed:${WORK}/keyed/${cc}:${found_${cxx}}")
if(masq AND masqxx)
  list(APPEND caches "ccache:${masq}:${masqxx}")
else()
  message("ccache's links in /usr/lib/ccache are not installed: tested with a cache of our own only")
endif()
set(ENV{CCACHE_DIR} "${WORK}/ccache")
file(COPY "${src}/a65536.bin" DESTINATION "${WORK}/saved")
foreach(cache IN LISTS caches)
  string(REPLACE ":" ";" cache "${cache}")
  list(GET cache 0 name)
  list(GET cache 1 with)
  list(GET cache 2 withxx)
  set(c "${WORK}/cached.${name}")
  configure("${c}" "${src}" "-DCMAKE_C_COMPILER=${with}" "-DCMAKE_CXX_COMPILER=${withxx}")
  foreach(step 1 2 3)
    if(step EQUAL 2)
      poke("${src}/a65536.bin")
    elseif(step EQUAL 3)
      # A copy that takes the time of now, as an edit does.
      run(cp "${WORK}/saved/a65536.bin" "${src}/a65536.bin")
    endif()
    build("${c}")
    check("${c}" "${src}")
  endforeach()
endforeach()
file(STRINGS "${WORK}/store.log" hits)
if(NOT hits)
  message(FATAL_ERROR "the cache never hit, so it was not in front")
endif()
if(masq AND masqxx)
  run(ccache --print-stats)
  if(NOT out MATCHES "(^|\n)((direct|preprocessed)_cache_hit|unsupported_code_directive)\t[1-9]")
    message(FATAL_ERROR "ccache was not in front of the assembler:\n${out}")
  endif()
endif()
unset(ENV{CCACHE_DIR})

# Two checkouts, each built in a folder of its own, with debug information
# whose paths the flags map.
foreach(where one two)
  file(COPY "${src}" DESTINATION "${WORK}/${where}")
  configure("${WORK}/${where}/build" "${WORK}/${where}/incbin"
            "-DCMAKE_C_FLAGS=-g -ffile-prefix-map=${WORK}/${where}=."
            "-DCMAKE_CXX_FLAGS=-g -ffile-prefix-map=${WORK}/${where}=.")
  build("${WORK}/${where}/build")
endforeach()
file(GLOB made RELATIVE "${WORK}/one/build" "${WORK}/one/build/embedsrc_embed/*/*.[So]")
list(LENGTH made n)
if(n LESS 10)
  message(FATAL_ERROR "too few sources and objects of the assembler: ${made}")
endif()
foreach(f IN LISTS made)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/one/build/${f}"
                  "${WORK}/two/build/${f}" RESULT_VARIABLE differ)
  file(STRINGS "${WORK}/one/build/${f}" paths REGEX "${WORK}")
  if(differ OR paths)
    message(FATAL_ERROR "${f} differs between two checkouts, or names their folder: ${paths}")
  endif()
endforeach()
