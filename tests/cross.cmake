# Cross builds of the example projects with Debian's cross compilers:
#
#   aarch64.subdir   add_subdirectory, run under qemu-aarch64, with the
#                    environment and the parent's flags set for the target
#                    and a PATH without the make program or gzip; once more
#                    with Ninja Multi-Config as aarch64.subdir.multi
#   aarch64.package  find_package of the host's install through embedsrc_DIR
#   mingw.subdir     add_subdirectory for Windows; the bytes are in the .exe
#   i686.package     a 32-bit C project accepts the host's package
#   aarch64.top      embedsrc built on its own for aarch64 still builds
#                    its tool for the target
#
#   cmake -DSOURCE=<repo> -DBUILD=<build tree> -DWORK=<scratch> \
#         -DGENERATOR=<generator> -DCASE=<case> -P cross.cmake
#
# Prints "SKIP:" and stops when the cross tools are not installed.

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

string(REGEX MATCH "^([^.]+)\\.([^.]+)" arch "${CASE}")
set(arch "${CMAKE_MATCH_1}")
set(mode "${CMAKE_MATCH_2}")
set(need_aarch64 aarch64-linux-gnu-gcc aarch64-linux-gnu-g++ qemu-aarch64)
set(need_mingw x86_64-w64-mingw32-gcc x86_64-w64-mingw32-g++)
set(need_i686 i686-linux-gnu-gcc)
need(${need_${arch}})

set(toolchain "${SOURCE}/tests/toolchains/${arch}.cmake")
file(REMOVE_RECURSE "${WORK}")

if(mode STREQUAL "top")
  run("${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}/build" -G "${GENERATOR}"
      "-DCMAKE_TOOLCHAIN_FILE=${toolchain}" -DEMBEDSRC_TESTS=OFF)
  run("${CMAKE_COMMAND}" --build "${WORK}/build")
  # ELF machine 183 is aarch64.
  file(READ "${WORK}/build/embedsrc" elf LIMIT 20 HEX)
  string(SUBSTRING "${elf}" 36 4 machine)
  if(NOT machine STREQUAL "b700")
    message(FATAL_ERROR "the tool was not built for aarch64: ${elf}")
  endif()
  run(qemu-aarch64 -L /usr/aarch64-linux-gnu "${WORK}/build/embedsrc" logo
      "${SOURCE}/examples/logo.png" "${WORK}/target.c")
  run("${BUILD}/embedsrc" logo "${SOURCE}/examples/logo.png" "${WORK}/host.c")
  run("${CMAKE_COMMAND}" -E compare_files "${WORK}/target.c" "${WORK}/host.c")
  return()
endif()

file(COPY "${SOURCE}/examples" DESTINATION "${WORK}")
set(ex "${WORK}/examples")

if(mode STREQUAL "package")
  run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${WORK}/prefix")
  # The toolchain searches packages only under the target's root, so the
  # host's package is named directly.
  set(use "-Dembedsrc_DIR=${WORK}/prefix/lib/cmake/embedsrc")
else()
  # A copy of the tree, so that the tool's sources can change under a build.
  foreach(part CMakeLists.txt cmake include src)
    file(COPY "${SOURCE}/${part}" DESTINATION "${WORK}/embedsrc")
  endforeach()
  set(use "-DEMBEDSRC_SUBDIR=${WORK}/embedsrc")
endif()

# Everything a cross build sets for the target's compilers, which would
# break a tool built for this machine if any of it leaked there.
set(env "CMAKE_TOOLCHAIN_FILE=${toolchain}")
set(flags "")
if(arch STREQUAL "aarch64" AND mode STREQUAL "subdir")
  # CC and CXX name compilers that cannot link a program for this machine,
  # as a bare-metal toolchain's would, and the PATH has neither the make
  # program, which the build names by its path, nor gzip, which only
  # embedsrc's own install rules want.
  file(WRITE "${WORK}/bare/cc" "#!/bin/sh\necho bare metal: no programs for this machine >&2\nexit 1\n")
  file(CHMOD "${WORK}/bare/cc" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  if(GENERATOR MATCHES "Ninja")
    find_program(make_program ninja REQUIRED)
  else()
    find_program(make_program NAMES gmake make REQUIRED)
  endif()
  file(MAKE_DIRECTORY "${WORK}/path")
  file(GLOB programs "/usr/bin/[A-Za-z0-9_]*")
  foreach(p IN LISTS programs)
    get_filename_component(n "${p}" NAME)
    if(NOT n MATCHES "^(gzip|ninja|make|gmake)$")
      file(CREATE_LINK "${p}" "${WORK}/path/${n}" SYMBOLIC)
    endif()
  endforeach()
  list(APPEND env "CC=${WORK}/bare/cc" "CXX=${WORK}/bare/cc" "PATH=${WORK}/path"
                  CFLAGS=-march=armv8-a CXXFLAGS=-march=armv8-a
                  LDFLAGS=-Wl,--fix-cortex-a53-843419)
  set(flags "-DCMAKE_C_FLAGS=-mcpu=cortex-a53" "-DCMAKE_CXX_FLAGS=-mcpu=cortex-a53"
            "-DCMAKE_MAKE_PROGRAM=${make_program}")
elseif(arch STREQUAL "aarch64")
  list(APPEND env CC=aarch64-linux-gnu-gcc CXX=aarch64-linux-gnu-g++)
elseif(arch STREQUAL "mingw")
  list(APPEND env CC=x86_64-w64-mingw32-gcc CXX=x86_64-w64-mingw32-g++)
endif()
set(cmake "${CMAKE_COMMAND}" -E env ${env} "${CMAKE_COMMAND}")

if(arch STREQUAL "i686")
  set(projects c)
else()
  set(projects cxx c)
endif()
foreach(p IN LISTS projects)
  run(${cmake} -S "${ex}/${p}" -B "${WORK}/${p}" -G "${GENERATOR}" ${use} ${flags})
  run(${cmake} --build "${WORK}/${p}")
endforeach()

if(mode STREQUAL "subdir")
  foreach(p IN LISTS projects)
    file(GLOB_RECURSE target_tool "${WORK}/${p}/embedsrc/CMakeFiles/*.o" "${WORK}/${p}/embedsrc/CMakeFiles/*.obj")
    if(target_tool)
      message(FATAL_ERROR "the tool was built for the target:\n${target_tool}")
    endif()
    execute_process(COMMAND "${WORK}/${p}/embedsrc/host/embedsrc" OUTPUT_VARIABLE out)
    if(NOT out MATCHES "convert binary file to C code")
      message(FATAL_ERROR "the tool built for this machine does not run here: ${out}")
    endif()
    # Install rules there would make the packages' documents, and need gzip.
    if(EXISTS "${WORK}/${p}/embedsrc/host/docs")
      message(FATAL_ERROR "the tool for this machine was built with embedsrc's install rules")
    endif()
    # Nor does it probe flags, nor look for a C compiler, which would lengthen
    # the host's configure.
    file(STRINGS "${WORK}/${p}/embedsrc/host/CMakeCache.txt" probes REGEX "^(embedsrc_harden_|CMAKE_C_COMPILER:)")
    if(probes)
      message(FATAL_ERROR "the tool for this machine was configured with probes or C: ${probes}")
    endif()
  endforeach()
endif()

# A multi-config build's programs are in the folder of the configuration
# it builds first.
set(bin "")
if(GENERATOR MATCHES "Multi-Config")
  set(bin /Debug)
endif()
file(READ "${ex}/logo.png" logo HEX)
if(arch STREQUAL "aarch64")
  set(qemu qemu-aarch64 -L /usr/aarch64-linux-gnu)
  run(${qemu} "${WORK}/cxx${bin}/badge" OUTPUT_FILE "${WORK}/badge.out")
  run("${CMAKE_COMMAND}" -E compare_files "${WORK}/badge.out" "${ex}/logo.png")
  run(${qemu} "${WORK}/cxx${bin}/show" "${ex}/logo.png" "${ex}/cxx/notes.txt")
  run(${qemu} "${WORK}/c${bin}/flash" "${ex}/c/firmware.bin")
elseif(arch STREQUAL "mingw")
  file(READ "${WORK}/cxx/badge.exe" exe HEX)
  string(FIND "${exe}" "${logo}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "badge.exe does not hold the bytes of logo.png")
  endif()
  # PE/COFF aligns a section to 8192 bytes at most: more is refused.
  foreach(align 8192 16384)
    file(WRITE "${WORK}/align${align}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.20)
project(align LANGUAGES C)
add_subdirectory(\"${WORK}/embedsrc\" embedsrc)
add_executable(flash \"${ex}/c/flash.c\")
embedsrc_embed(flash firmware \"${ex}/c/firmware.bin\" ALIGN ${align} SECTION .fw)
")
  endforeach()
  set(align ${cmake} -G "${GENERATOR}" "-DEMBEDSRC_HOST_EXECUTABLE=${BUILD}/embedsrc")
  run(${align} -S "${WORK}/align8192" -B "${WORK}/align8192/build")
  run(${cmake} --build "${WORK}/align8192/build")
  fails("must be a power of two up to 8192" ${align} -S "${WORK}/align16384" -B "${WORK}/align16384/build")
elseif(arch STREQUAL "i686")
  # ELF class 1 (32-bit) and machine 3 (i386).
  file(READ "${WORK}/c/flash" elf LIMIT 20 HEX)
  string(SUBSTRING "${elf}" 0 10 class)
  string(SUBSTRING "${elf}" 36 4 machine)
  if(NOT class STREQUAL "7f454c4601" OR NOT machine STREQUAL "0300")
    message(FATAL_ERROR "flash is not a 32-bit x86 program: ${elf}")
  endif()
  find_program(qemu_i386 qemu-i386)
  if(qemu_i386)
    run("${qemu_i386}" -L /usr/i686-linux-gnu "${WORK}/c/flash" "${ex}/c/firmware.bin")
  endif()
endif()

# A change to the tool's sources rebuilds the host tool and the embedding.
if(mode STREQUAL "subdir")
  file(APPEND "${WORK}/embedsrc/src/emit.h" "\n// changed under a build\n")
  run(${cmake} --build "${WORK}/cxx")
  if(NOT out MATCHES "Embedding")
    message(FATAL_ERROR "a changed tool source did not rerun the embedding:\n${out}")
  endif()
endif()
