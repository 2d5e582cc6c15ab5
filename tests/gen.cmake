# embedsrc-gen --help and --version: status 0, on standard output alone;
# --help names every command and option that the manual page lists, and
# --version the project's version. A wrong command line is status 2, with
# the usage on standard error alone.
#
#   cmake -DSOURCE=<repo> -DGEN=<embedsrc-gen> -DVERSION=<version> -P gen.cmake

cmake_minimum_required(VERSION 3.20)

# ask(<args>...): rc, out and err of one run.
macro(ask)
  execute_process(COMMAND "${GEN}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
endmacro()

ask(--version)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "embedsrc-gen ${VERSION}\n" OR NOT err STREQUAL "")
  message(FATAL_ERROR "--version: ${rc}, \"${out}\", \"${err}\"")
endif()

ask(--help)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "--help: ${rc}, \"${err}\"")
endif()
set(help "${out}")
file(READ "${SOURCE}/src/embedsrc-gen.1" page)
string(REGEX MATCHALL "\n\\.BI? embedsrc-gen [a-z]+" commands "${page}")
string(REGEX MATCHALL "\\\\-\\\\-[a-z]+(\\\\-[a-z]+)*" options "${page}")
list(TRANSFORM commands REPLACE "^.* " "embedsrc-gen ")
list(TRANSFORM options REPLACE "\\\\" "")
list(REMOVE_DUPLICATES options)
list(LENGTH options n)
if(n LESS 15)
  message(FATAL_ERROR "found only these options in the manual page: ${options}")
endif()
foreach(word IN LISTS commands options)
  if(NOT help MATCHES "${word}[^a-z-]")
    message(FATAL_ERROR "--help does not name ${word}, which the manual page lists:\n${help}")
  endif()
endforeach()

foreach(wrong "" "--help;x" "--versions" "embed;x")
  ask(${wrong})
  if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "^usage: embedsrc-gen headers ")
    message(FATAL_ERROR "\"${wrong}\": ${rc}, \"${out}\", \"${err}\"")
  endif()
endforeach()
