# Runs the README's first command, which builds the tool and converts the
# logo, as written, in a copy of the source tree: it builds the tools
# alone, and no test, whatever is installed.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -P first.cmake

cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

file(READ "${SOURCE}/README.md" readme)
string(REGEX MATCH "\n```sh\n([^\n]*)\n```" block "${readme}")
set(command "${CMAKE_MATCH_1}")
if(NOT command MATCHES "^cmake -B build ")
  message(FATAL_ERROR "the README's first command is not a build: ${command}")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(GLOB top RELATIVE "${SOURCE}" "${SOURCE}/*")
list(FILTER top EXCLUDE REGEX "^(build.*|\\.git)$")
foreach(f IN LISTS top)
  file(COPY "${SOURCE}/${f}" DESTINATION "${WORK}")
endforeach()
execute_process(COMMAND sh -c "${command}" WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK}/build/logo.c")
  message(FATAL_ERROR "the README's first command failed (${rc}):\n${out}")
endif()
if(EXISTS "${WORK}/build/tests" OR out MATCHES "embedsrc_tests")
  message(FATAL_ERROR "the README's first command built the tests:\n${out}")
endif()
