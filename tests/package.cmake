# Makes the Debian package from a build tree and checks what it holds.
#
#   cmake -DCPACK=<cpack> -DBUILD=<build tree> -DWORK=<scratch> -P package.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${CPACK}" -G DEB -B "${WORK}" --config "${BUILD}/CPackConfig.cmake"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB deb "${WORK}/*.deb")
if(NOT rc EQUAL 0 OR NOT deb)
  message(FATAL_ERROR "cpack failed (${rc}):\n${out}")
endif()
execute_process(COMMAND dpkg-deb --contents ${deb} OUTPUT_VARIABLE contents)
execute_process(COMMAND dpkg-deb --field ${deb} Package Depends OUTPUT_VARIABLE fields)
foreach(want ./usr/bin/embedsrc ./usr/share/man/man1/embedsrc.1
             ./usr/lib/cmake/embedsrc/embedsrcConfig.cmake
             ./usr/lib/cmake/embedsrc/embedsrcConfigVersion.cmake
             ./usr/lib/cmake/embedsrc/embedsrc.cmake)
  if(NOT contents MATCHES " ${want}\n")
    message(FATAL_ERROR "the package lacks ${want}:\n${contents}")
  endif()
endforeach()
if(NOT fields MATCHES "Package: embedsrc\nDepends: [^\n]*libc6")
  message(FATAL_ERROR "unexpected control fields:\n${fields}")
endif()
