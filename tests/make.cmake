# Runs the Makefile from examples/make, the one the README shows, with make
# and the compiler CC under strict warnings and an asset over 64 KiB, checks
# the program carries the bytes and that only the generated file is quieted,
# then fails the recipe after logo.c is written and checks no logo.c is left
# to look up to date.
#
#   cmake -DSOURCE=<repo> -DTOOL=<embedsrc> -DWORK=<scratch> -DCC=gcc|clang -P make.cmake

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

need(make ${CC})
set(MAKE "${found_make}")
set(compiler "${found_${CC}}")

file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/examples/make" DESTINATION "${WORK}")
set(ex "${WORK}/make")
# Past 64 KiB, where -Wpedantic finds the literal too long.
file(REMOVE "${ex}/logo.png")
foreach(i RANGE 255)
  list(APPEND copies "${SOURCE}/examples/logo.png")
endforeach()
run("${CMAKE_COMMAND}" -E cat ${copies} OUTPUT_FILE "${ex}/logo.png")

set(flags "CFLAGS=-std=c11 -Wall -Wextra -Wpedantic -Werror -pedantic-errors")
run("${MAKE}" -C "${ex}" "EMBEDSRC=${TOOL}" "CC=${compiler}" "${flags}")
if(NOT out MATCHES "-o main.o main.c" OR out MATCHES " -w [^\n]*main\\.c")
  message(FATAL_ERROR "main.c was not built with the strict flags alone:\n${out}")
endif()
run("${ex}/app" OUTPUT_FILE "${WORK}/app.out")
run("${CMAKE_COMMAND}" -E compare_files "${WORK}/app.out" "${ex}/logo.png")
run("${MAKE}" -C "${ex}" -q "EMBEDSRC=${TOOL}" "CC=${compiler}" "${flags}")

# The recipe writes all of logo.c and then fails: make must remove the
# file, or the next build takes it as up to date. (A recipe killed by a
# signal has its target removed even without .DELETE_ON_ERROR.)
file(WRITE "${WORK}/fails.sh" "\"${TOOL}\" \"$@\"\nexit 1\n")
file(TOUCH "${ex}/logo.png")
execute_process(COMMAND "${MAKE}" -C "${ex}" "EMBEDSRC=sh ${WORK}/fails.sh" "CC=${compiler}" "${flags}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0 OR EXISTS "${ex}/logo.c")
  message(FATAL_ERROR "a failed run left logo.c behind (${rc}):\n${out}")
endif()
run("${MAKE}" -C "${ex}" "EMBEDSRC=${TOOL}" "CC=${compiler}" "${flags}")
run("${ex}/app" OUTPUT_FILE "${WORK}/app.out")
run("${CMAKE_COMMAND}" -E compare_files "${WORK}/app.out" "${ex}/logo.png")
