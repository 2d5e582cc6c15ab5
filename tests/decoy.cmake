# Installs a decoy embedsrc into a prefix, for the consumer and Meson tests
# to run with it where pkg-config, CMake and the PATH find it: its
# programs fail, its header and its CMake package stop the build, so that
# a test that takes it in place of the tree under test fails.
#
#   cmake -DWORK=<prefix> -P decoy.cmake

cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE "${WORK}")
foreach(tool embedsrc embedsrc-gen)
  file(WRITE "${WORK}/bin/${tool}" "#!/bin/sh\necho \"the decoy ${tool} ran\" >&2\nexit 3\n")
  file(CHMOD "${WORK}/bin/${tool}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()
foreach(h bundle http)
  file(WRITE "${WORK}/include/embedsrc/${h}.h" "#error \"the decoy embedsrc's ${h}.h\"\n")
endforeach()
file(WRITE "${WORK}/share/pkgconfig/embedsrc.pc" "includedir=${WORK}/include
bindir=${WORK}/bin
embedsrc=\${bindir}/embedsrc
embedsrc_gen=\${bindir}/embedsrc-gen

Name: embedsrc
Description: A decoy
Version: 1.5.0
Cflags: -I\${includedir}
")
file(WRITE "${WORK}/lib/cmake/embedsrc/embedsrcConfig.cmake"
  "message(FATAL_ERROR \"the decoy embedsrc's CMake package was found\")\n")
file(WRITE "${WORK}/lib/cmake/embedsrc/embedsrcConfigVersion.cmake"
  "set(PACKAGE_VERSION 1.5.0)
if(NOT PACKAGE_FIND_VERSION OR PACKAGE_FIND_VERSION_MAJOR EQUAL 1)
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
")
