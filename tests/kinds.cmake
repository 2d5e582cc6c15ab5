# Builds the project in kinds/ (every target kind that can embed) with one
# compiler and a parent's strict warnings, which reach embedsrc's own
# sources too; runs each program against its files; installs the project
# and checks that none of embedsrc's files came along; checks the tool
# needs only the C library.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DGENERATOR=<generator> \
#         -DCC=<c compiler> -DCXX=<c++ compiler> -DWITH_CXX=ON|OFF \
#         [-DREADELF=<readelf>] -P kinds.cmake

cmake_minimum_required(VERSION 3.20)

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

need(${CC} ${CXX})

file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/tests/kinds" DESTINATION "${WORK}")
set(assets "${WORK}/assets")
file(COPY "${SOURCE}/examples/logo.png" "${SOURCE}/examples/cxx/notes.txt"
          "${SOURCE}/examples/c/firmware.bin" DESTINATION "${assets}")
# Far over the 4095 bytes C promises and the 65536 of C++.
string(RANDOM LENGTH 200000 RANDOM_SEED 8 big)
file(WRITE "${assets}/big.txt" "${big}")
file(WRITE "${assets}/blob1.txt" "the first blob")
file(WRITE "${assets}/blob2.txt" "the second, longer blob")

set(strict "-Wall -Wextra -Wpedantic -pedantic-errors -Wconversion -Wsign-conversion -Wshadow -Werror")
set(b "${WORK}/build")
run("${CMAKE_COMMAND}" -S "${WORK}/kinds" -B "${b}" -G "${GENERATOR}"
    "-DCMAKE_C_COMPILER=${CC}" "-DCMAKE_CXX_COMPILER=${CXX}" "-DWITH_CXX=${WITH_CXX}"
    "-DCMAKE_C_FLAGS=${strict}" "-DCMAKE_CXX_FLAGS=${strict}"
    "-DEMBEDSRC_SUBDIR=${SOURCE}" "-DASSETS=${assets}")
run("${CMAKE_COMMAND}" --build "${b}")
if(out MATCHES "warning")
  message(FATAL_ERROR "the build warned:\n${out}")
endif()

foreach(check
    "direct;big.txt" "uses_st;logo.png" "uses_sh;notes.txt" "uses_ob;firmware.bin"
    "uses_common;logo.png" "blob1;blob1.txt" "blob2;blob2.txt")
  list(GET check 0 prog)
  list(GET check 1 file)
  run("${b}/${prog}" "${assets}/${file}")
endforeach()
run("${b}/far" "${WORK}/kinds/sub/near.txt")
if(WITH_CXX)
  run("${b}/uses_st_cxx" "${assets}/logo.png")
endif()

# The parent's build type stays its own, empty one.
file(STRINGS "${b}/CMakeCache.txt" type REGEX "^CMAKE_BUILD_TYPE:")
if(NOT type STREQUAL "CMAKE_BUILD_TYPE:STRING=")
  message(FATAL_ERROR "the parent's build type changed: ${type}")
endif()

run("${CMAKE_COMMAND}" --install "${b}" --prefix "${WORK}/prefix")
file(GLOB_RECURSE installed RELATIVE "${WORK}/prefix" "${WORK}/prefix/*")
foreach(want lib/libst.a lib/libsh.so lib/libcommon.embedsrc.a lib/cmake/kinds/kinds.cmake)
  if(NOT want IN_LIST installed)
    message(FATAL_ERROR "the install lacks ${want}:\n${installed}")
  endif()
endforeach()
list(FILTER installed INCLUDE REGEX "(^|/)embedsrc(/|\\.|$)")
if(installed)
  message(FATAL_ERROR "the parent's install holds embedsrc's files:\n${installed}")
endif()

# Built with either compiler, the tool links only the C library.
if(READELF)
  run("${READELF}" -d "${b}/embedsrc/embedsrc")
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${out}")
  if(NOT needed MATCHES "^\\(NEEDED\\) +Shared library: \\[libc\\.so\\.6\\]$")
    message(FATAL_ERROR "the tool needs more than the C library:\n${needed}")
  endif()
endif()
