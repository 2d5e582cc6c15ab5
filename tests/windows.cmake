# The tool for Windows: built with the MinGW-w64 toolchain once per kernel,
# under the strict warnings its sources keep on Linux, checked to need no
# MinGW DLL, and once more with test shims; run under wine by RUNNER, which
# holds the table of cases (wine_test.cpp).
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DGENERATOR=<generator> \
#         -DRUNNER=<embedsrc_wine_tests> -P windows.cmake
#
# Prints "SKIP:" and stops when the cross compiler or wine is missing.

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

need(x86_64-w64-mingw32-g++ x86_64-w64-mingw32-objdump wine wineserver)

file(REMOVE_RECURSE "${WORK}")
set(strict "-Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Werror")
foreach(k scalar ssse3 avx2)
  run("${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}/${k}" -G "${GENERATOR}"
      "-DCMAKE_TOOLCHAIN_FILE=${SOURCE}/tests/toolchains/mingw.cmake" "-DCMAKE_CXX_FLAGS=${strict}"
      -DEMBEDSRC_KERNEL=${k} -DEMBEDSRC_TESTS=OFF -DEMBEDSRC_INSTALL=OFF)
  run("${CMAKE_COMMAND}" --build "${WORK}/${k}")
  if(out MATCHES "warning")
    message(FATAL_ERROR "the build warned:\n${out}")
  endif()
  run("${found_x86_64-w64-mingw32-objdump}" -p "${WORK}/${k}/embedsrc.exe")
  string(REGEX MATCHALL "DLL Name: [^\n]*" dlls "${out}")
  if(dlls MATCHES "lib(gcc|stdc|winpthread)")
    message(FATAL_ERROR "embedsrc.exe needs MinGW's DLLs:\n${dlls}")
  endif()
endforeach()

# A build with shims linked in (slow_write.c, late_link.c) that stage, when
# their variables are set, what no run could time from outside: a Ctrl-C
# while the writer is writing, and a hard link made after the names were
# compared.
foreach(shim slow_write late_link)
  run("${found_x86_64-w64-mingw32-g++}" -x c -O2 -c "${SOURCE}/tests/${shim}.c"
      -o "${WORK}/${shim}.o")
endforeach()
run("${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}/shims" -G "${GENERATOR}"
    "-DCMAKE_TOOLCHAIN_FILE=${SOURCE}/tests/toolchains/mingw.cmake"
    "-DCMAKE_EXE_LINKER_FLAGS=-Wl,--wrap=fwrite,--wrap=__imp__wfopen ${WORK}/slow_write.o ${WORK}/late_link.o"
    -DEMBEDSRC_KERNEL=scalar -DEMBEDSRC_TESTS=OFF -DEMBEDSRC_INSTALL=OFF)
run("${CMAKE_COMMAND}" --build "${WORK}/shims")

# A prefix of our own and one wine server for all the cases: quicker, and
# no case starts it under its own limits. The first run makes the prefix,
# and its server is left to end by itself, which saves the registry: one
# killed as it saves leaves a prefix where wine cannot load kernel32.dll.
# Then drives M: and N: on two folders, on which the runner mounts a file
# system each, which wine learns as its server starts. The server and the
# services that the runs start stay in the background, so their output
# goes to a file: a pipe they held open would never end.
set(ENV{WINEPREFIX} "${WORK}/wine")
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
file(MAKE_DIRECTORY "${WORK}/wine")
set(log "${WORK}/wine.log")
execute_process(COMMAND "${found_wine}" "${WORK}/scalar/embedsrc.exe"
  OUTPUT_FILE "${log}" ERROR_FILE "${log}" TIMEOUT 300)
execute_process(COMMAND "${found_wineserver}" -w TIMEOUT 300)
file(MAKE_DIRECTORY "${WORK}/m" "${WORK}/n")
file(CREATE_LINK "${WORK}/m" "${WORK}/wine/dosdevices/m:" SYMBOLIC)
file(CREATE_LINK "${WORK}/n" "${WORK}/wine/dosdevices/n:" SYMBOLIC)
execute_process(COMMAND "${found_wineserver}" -p OUTPUT_FILE "${log}" ERROR_FILE "${log}")
execute_process(COMMAND "${found_wine}" "${WORK}/scalar/embedsrc.exe"
  OUTPUT_FILE "${log}" ERROR_FILE "${log}" TIMEOUT 300)
execute_process(COMMAND "${RUNNER}" "${found_wine}" "${WORK}" RESULT_VARIABLE rc)
execute_process(COMMAND "${found_wineserver}" -k)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the cases under wine failed (${rc})")
endif()
