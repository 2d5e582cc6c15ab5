# Builds the example projects against embedsrc (examples/meson too, from
# its CMakeLists.txt), installed into a fresh prefix (MODE=install) or
# added with add_subdirectory (MODE=subdir), runs them, then edits the inputs and touches the tool and checks that a rebuild
# brings the change in. With a multi-config generator, switching between
# built configurations must do nothing.
#
#   cmake -DSOURCE=<repo> -DBUILD=<build tree> -DWORK=<scratch> \
#         -DGENERATOR=<generator> -DMODE=install|subdir -P consumer.cmake

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/examples" DESTINATION "${WORK}")
set(ex "${WORK}/examples")

if(MODE STREQUAL "install")
  run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${WORK}/prefix")
  # Other installs of the same build run at once, to other prefixes.
  file(READ "${WORK}/prefix/share/pkgconfig/embedsrc.pc" pc)
  if(NOT pc MATCHES "\nincludedir=${WORK}/prefix/include\nbindir=${WORK}/prefix/bin\n")
    message(FATAL_ERROR "the embedsrc.pc installed to ${WORK}/prefix is\n${pc}")
  endif()
  set(use "-DCMAKE_PREFIX_PATH=${WORK}/prefix")
  set(tool "${WORK}/prefix/bin/embedsrc")
else()
  set(use "-DEMBEDSRC_SUBDIR=${SOURCE}")
  set(tool "${WORK}/cxx/embedsrc/embedsrc")
endif()

if(GENERATOR MATCHES "Multi-Config")
  set(config --config Release)
  set(bin /Release)
  if(MODE STREQUAL "subdir")
    set(tool "${WORK}/cxx/embedsrc/Release/embedsrc")
  endif()
endif()

# Warnings are errors here: the generated sources must compile cleanly.
foreach(p cxx c bundle serve meson)
  run("${CMAKE_COMMAND}" -S "${ex}/${p}" -B "${WORK}/${p}" -G "${GENERATOR}" ${use}
      "-DCMAKE_C_FLAGS=-Wall -Wextra -Werror" "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Werror")
endforeach()

function(build_and_check)
  foreach(p cxx c bundle serve meson)
    run("${CMAKE_COMMAND}" --build "${WORK}/${p}" ${config})
  endforeach()
  # Meson's example, built by CMake from the same main.cpp.
  file(SIZE "${ex}/logo.png" size)
  run("${WORK}/meson${bin}/app")
  if(NOT out STREQUAL "logo ${size}\nindex.html 114\nstyle.css 20\n")
    message(FATAL_ERROR "examples/meson built by CMake printed\n${out}")
  endif()
  run("${WORK}/meson${bin}/app" style.css OUTPUT_FILE "${WORK}/served")
  run("${CMAKE_COMMAND}" -E compare_files "${WORK}/served" "${ex}/meson/site/style.css")
  run("${WORK}/cxx${bin}/show" "${ex}/logo.png" "${ex}/cxx/notes.txt")
  run("${WORK}/cxx${bin}/badge" OUTPUT_FILE "${WORK}/badge.out")
  run("${CMAKE_COMMAND}" -E compare_files "${WORK}/badge.out" "${ex}/logo.png")
  run("${WORK}/c${bin}/flash" "${ex}/c/firmware.bin")
  foreach(f index.html img/logo.png)
    run("${WORK}/bundle${bin}/serve" ${f} OUTPUT_FILE "${WORK}/served")
    run("${CMAKE_COMMAND}" -E compare_files "${WORK}/served" "${ex}/bundle/site/${f}")
    run("${WORK}/serve${bin}/serve" /static/${f} OUTPUT_FILE "${WORK}/served")
    run("${CMAKE_COMMAND}" -E compare_files "${WORK}/served" "${ex}/bundle/site/${f}")
  endforeach()
endfunction()

build_and_check()

if(MODE STREQUAL "subdir" AND EXISTS "${WORK}/cxx/embedsrc/tests")
  message(FATAL_ERROR "embedsrc's own tests were configured inside a consumer")
endif()

file(APPEND "${ex}/logo.png" "new bytes\n")
file(APPEND "${ex}/cxx/notes.txt" "A line added later.\n")
file(WRITE "${ex}/c/firmware.bin" "a whole new image")
file(WRITE "${ex}/bundle/site/img/logo.png" "a new logo")
build_and_check()

file(TOUCH "${tool}")
run("${CMAKE_COMMAND}" --build "${WORK}/cxx" ${config})
if(NOT out MATCHES "Embedding")
  message(FATAL_ERROR "a changed tool did not rerun the embedding:\n${out}")
endif()

if(config)
  foreach(c Debug Release Debug Release)
    run("${CMAKE_COMMAND}" --build "${WORK}/cxx" --config ${c})
  endforeach()
  if(NOT out MATCHES "no work to do")
    message(FATAL_ERROR "switching back to a built configuration did work:\n${out}")
  endif()
  run("${WORK}/cxx/Debug/show" "${ex}/logo.png" "${ex}/cxx/notes.txt")
endif()

# A tool named by EMBEDSRC_HOST_EXECUTABLE is the one that runs, with the
# embedsrc-gen beside it, and no tool is built.
file(COPY "${BUILD}/embedsrc" "${BUILD}/embedsrc-gen" DESTINATION "${WORK}/host")
run("${CMAKE_COMMAND}" -S "${ex}/c" -B "${WORK}/c_host" -G "${GENERATOR}" ${use}
    "-DEMBEDSRC_HOST_EXECUTABLE=${WORK}/host/embedsrc")
run("${CMAKE_COMMAND}" --build "${WORK}/c_host" ${config} --verbose)
if(NOT out MATCHES "${WORK}/host/embedsrc firmware")
  message(FATAL_ERROR "the embedding did not run EMBEDSRC_HOST_EXECUTABLE:\n${out}")
endif()
if(EXISTS "${WORK}/c_host/embedsrc/CMakeFiles/embedsrc.dir" OR
   EXISTS "${WORK}/c_host/embedsrc/CMakeFiles/embedsrc_gen.dir")
  message(FATAL_ERROR "the tool was built beside EMBEDSRC_HOST_EXECUTABLE")
endif()
run("${WORK}/c_host${bin}/flash" "${ex}/c/firmware.bin")

# Projects that must fail to configure, each with the message it must give:
# names that cannot make a C identifier, a tool that is not there, and in
# an install a version or a component the package does not have.
function(refused name find embed message)
  file(WRITE "${WORK}/${name}/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.20)
project(${name} LANGUAGES C)
if(EMBEDSRC_SUBDIR)
  add_subdirectory(\${EMBEDSRC_SUBDIR} embedsrc)
else()
  find_package(embedsrc ${find})
endif()
add_executable(app main.c)
embedsrc_embed(app ${embed} logo.png)
")
  fails("${message}" "${CMAKE_COMMAND}" -S "${WORK}/${name}" -B "${WORK}/${name}/build" ${use} ${ARGN})
endfunction()

refused(hyphen "1 REQUIRED" my-logo "\"my-logo\" cannot name v_mpg_my-logo")
refused(empty "1 REQUIRED" "\"\"" "\"\" cannot name v_mpg_:")
refused(no_tool "1 REQUIRED" logo "EMBEDSRC_HOST_EXECUTABLE is \"${WORK}/missing\", which is not a file"
        "-DEMBEDSRC_HOST_EXECUTABLE=${WORK}/missing")
refused(folder_tool "1 REQUIRED" logo "EMBEDSRC_HOST_EXECUTABLE is \"${WORK}\", which is not a file"
        "-DEMBEDSRC_HOST_EXECUTABLE=${WORK}")
if(MODE STREQUAL "install")
  refused(old "0.9 REQUIRED" logo "compatible with requested version \"0.9\"")
  refused(component "1 REQUIRED COMPONENTS gui" logo "embedsrc_FOUND to FALSE")
endif()
