# Builds a copy of embedsrc on its own in one optimised configuration, with
# a parent's flags that would undo the hardening (-fno-pie -no-pie) or clash
# with it (-D_FORTIFY_SOURCE=3), and checks the tool: no warning, a
# position-independent executable resolved at start-up, a stack protector,
# and the emitter's calls fortified. In Release it also checks that an
# edited changelog reaches the packages' documents, and that a compiler that
# refuses one of the flags still builds the tool.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DCONFIG=<build type> \
#         -DREADELF=<readelf> -P hardening.cmake

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

find_program(gxx g++)
find_program(GZIP gzip)
if(NOT READELF OR NOT gxx OR NOT GZIP)
  message("SKIP: readelf, g++ or gzip is not installed")
  return()
endif()

file(REMOVE_RECURSE "${WORK}")
foreach(part CMakeLists.txt cmake include src CHANGELOG.md LICENSE)
  file(COPY "${SOURCE}/${part}" DESTINATION "${WORK}/src")
endforeach()

set(b "${WORK}/build")
run("${CMAKE_COMMAND}" -S "${WORK}/src" -B "${b}" -DCMAKE_BUILD_TYPE=${CONFIG}
    -DEMBEDSRC_TESTS=OFF "-DCMAKE_CXX_COMPILER=${gxx}"
    "-DCMAKE_CXX_FLAGS=-fno-pie -D_FORTIFY_SOURCE=3" "-DCMAKE_EXE_LINKER_FLAGS=-no-pie")
run("${CMAKE_COMMAND}" --build "${b}")
if(out MATCHES "warning")
  message(FATAL_ERROR "the build warned:\n${out}")
endif()

run("${READELF}" -hW "${b}/embedsrc")
if(NOT out MATCHES "Type: +DYN")
  message(FATAL_ERROR "the tool is not position-independent:\n${out}")
endif()
run("${READELF}" -dW "${b}/embedsrc")
if(NOT out MATCHES "\\(FLAGS\\) *BIND_NOW" OR NOT out MATCHES "\\(FLAGS_1\\)[^\n]* PIE")
  message(FATAL_ERROR "the tool is not resolved at start-up as a PIE:\n${out}")
endif()
run("${READELF}" --dyn-syms -W "${b}/embedsrc")
foreach(symbol __stack_chk_fail __fprintf_chk)
  if(NOT out MATCHES " ${symbol}(@|\n)")
    message(FATAL_ERROR "the tool does not call ${symbol}:\n${out}")
  endif()
endforeach()

if(NOT CONFIG STREQUAL "Release")
  return()
endif()

# A line added to the changelog is in the next build's Debian changelog.
file(READ "${WORK}/src/CHANGELOG.md" log)
string(REGEX REPLACE "(\n## [^\n]+\n\n)" "\\1- A line added after the first build.\n" log "${log}")
file(WRITE "${WORK}/src/CHANGELOG.md" "${log}")
run("${CMAKE_COMMAND}" --build "${b}")
run("${GZIP}" -dc "${b}/docs/changelog.gz")
if(NOT out MATCHES "A line added after the first build")
  message(FATAL_ERROR "the packages' changelog was not made again:\n${out}")
endif()

# A compiler that refuses the stack protector: the probe leaves it out.
file(WRITE "${WORK}/bin/c++" "#!/bin/sh
for a; do [ \"$a\" = -fstack-protector-strong ] && { echo \"no stack protector here\" >&2; exit 1; }; done
exec \"${gxx}\" \"$@\"
")
file(CHMOD "${WORK}/bin/c++" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
run("${CMAKE_COMMAND}" -S "${WORK}/src" -B "${WORK}/bare" -DCMAKE_BUILD_TYPE=Release
    -DEMBEDSRC_TESTS=OFF -DEMBEDSRC_INSTALL=OFF "-DCMAKE_CXX_COMPILER=${WORK}/bin/c++")
run("${CMAKE_COMMAND}" --build "${WORK}/bare")
run("${WORK}/bare/embedsrc" x "${WORK}/src/LICENSE" "${WORK}/license.c")
