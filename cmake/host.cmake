# The tool for the build machine, when a cross build embeds through our
# source tree: a build of this same tree of its own, tool only, with the
# build machine's default compilers. Nothing of the cross build reaches it:
# not the toolchain, not its flags, not the compiler and flag variables of
# the environment. Its own build system follows the tool's sources, and
# every build of the parent asks it to catch up.

set(host "${CMAKE_CURRENT_BINARY_DIR}/host")
set(clean ${CMAKE_COMMAND} -E env --unset=CC --unset=CXX --unset=CFLAGS --unset=CXXFLAGS
          --unset=LDFLAGS --unset=CMAKE_TOOLCHAIN_FILE)
set(generator "${CMAKE_GENERATOR}")
if(generator STREQUAL "Ninja Multi-Config")
  set(generator Ninja)
endif()

execute_process(
  COMMAND ${clean} ${CMAKE_COMMAND} -S "${CMAKE_CURRENT_SOURCE_DIR}" -B "${host}"
          -G "${generator}" "-DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}"
          -DCMAKE_BUILD_TYPE=Release -DEMBEDSRC_TESTS=OFF -DEMBEDSRC_INSTALL=OFF
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "embedsrc: configuring the tool for the build machine in ${host} failed:\n${out}")
endif()

set(ext "")
if(CMAKE_HOST_WIN32)
  set(ext ".exe")
endif()
add_custom_target(embedsrc_host
  COMMAND ${clean} ${CMAKE_COMMAND} --build "${host}" --target embedsrc embedsrc_gen
  BYPRODUCTS "${host}/embedsrc${ext}" "${host}/embedsrc-gen${ext}"
  VERBATIM)
add_executable(embedsrc::embedsrc IMPORTED GLOBAL)
set_target_properties(embedsrc::embedsrc PROPERTIES IMPORTED_LOCATION "${host}/embedsrc${ext}")
add_executable(embedsrc::gen IMPORTED GLOBAL)
set_target_properties(embedsrc::gen PROPERTIES IMPORTED_LOCATION "${host}/embedsrc-gen${ext}")
