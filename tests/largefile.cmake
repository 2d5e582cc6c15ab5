# Large files in a 32-bit build: the tool built for i686 opens an input of
# 2 GiB + 4 KiB (sparse) and fails on the first write to /dev/full, not on
# the open. It runs natively through the 32-bit loader: under qemu-user the
# 64-bit host kernel would open the file anyway.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DGENERATOR=<generator> -P largefile.cmake
#
# Prints "SKIP:" and stops when the cross compiler or the loader is missing,
# or the machine cannot run 32-bit x86 programs.

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

set(root /usr/i686-linux-gnu)
set(loader ${root}/lib/ld-linux.so.2)
need(i686-linux-gnu-gcc i686-linux-gnu-g++ truncate)
if(NOT EXISTS ${loader})
  message("SKIP: the 32-bit loader ${loader} is not installed")
  return()
endif()

file(REMOVE_RECURSE "${WORK}")
run("${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}/build" -G "${GENERATOR}"
    "-DCMAKE_TOOLCHAIN_FILE=${SOURCE}/tests/toolchains/i686.cmake"
    -DEMBEDSRC_TESTS=OFF -DEMBEDSRC_INSTALL=OFF)
run("${CMAKE_COMMAND}" --build "${WORK}/build")
set(tool ${loader} --library-path ${root}/lib "${WORK}/build/embedsrc")

# A kernel without 32-bit support cannot start the loader at all.
execute_process(COMMAND ${tool} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc MATCHES "^[0-9]+$")
  message("SKIP: this machine does not run 32-bit x86 programs: ${rc}")
  return()
endif()

run(${found_truncate} -s 2147487744 "${WORK}/big")
execute_process(COMMAND ${tool} x "${WORK}/big" /dev/full
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE "${WORK}/big")
if(NOT rc EQUAL 255 OR NOT out STREQUAL "Error writing output file\n" OR NOT err STREQUAL "")
  message(FATAL_ERROR "2 GiB + 4 KiB into /dev/full: status ${rc}, printed: ${out}${err}")
endif()
