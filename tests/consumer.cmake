# Builds the example projects against embedsrc, installed into a fresh
# prefix (MODE=install) or added with add_subdirectory (MODE=subdir), runs
# them, then edits the inputs and touches the tool and checks that a rebuild
# brings the change in.
#
#   cmake -DSOURCE=<repo> -DBUILD=<build tree> -DWORK=<scratch> \
#         -DGENERATOR=<generator> -DMODE=install|subdir -P consumer.cmake

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/examples" DESTINATION "${WORK}")
set(ex "${WORK}/examples")

if(MODE STREQUAL "install")
  run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${WORK}/prefix")
  set(use "-DCMAKE_PREFIX_PATH=${WORK}/prefix")
  set(tool "${WORK}/prefix/bin/embedsrc")
else()
  set(use "-DEMBEDSRC_SUBDIR=${SOURCE}")
  set(tool "${WORK}/cxx/embedsrc/embedsrc")
endif()

# Warnings are errors here: the generated sources must compile cleanly.
foreach(p cxx c)
  run("${CMAKE_COMMAND}" -S "${ex}/${p}" -B "${WORK}/${p}" -G "${GENERATOR}" ${use}
      "-DCMAKE_C_FLAGS=-Wall -Wextra -Werror" "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Werror")
endforeach()

function(build_and_check)
  foreach(p cxx c)
    run("${CMAKE_COMMAND}" --build "${WORK}/${p}")
  endforeach()
  run("${WORK}/cxx/show" "${ex}/logo.png" "${ex}/cxx/notes.txt")
  run("${WORK}/cxx/badge" OUTPUT_FILE "${WORK}/badge.out")
  run("${CMAKE_COMMAND}" -E compare_files "${WORK}/badge.out" "${ex}/logo.png")
  run("${WORK}/c/flash" "${ex}/c/firmware.bin")
endfunction()

build_and_check()

if(MODE STREQUAL "subdir" AND EXISTS "${WORK}/cxx/embedsrc/tests")
  message(FATAL_ERROR "embedsrc's own tests were configured inside a consumer")
endif()

file(APPEND "${ex}/logo.png" "new bytes\n")
file(APPEND "${ex}/cxx/notes.txt" "A line added later.\n")
file(WRITE "${ex}/c/firmware.bin" "a whole new image")
build_and_check()

file(TOUCH "${tool}")
run("${CMAKE_COMMAND}" --build "${WORK}/cxx")
if(NOT out MATCHES "Embedding")
  message(FATAL_ERROR "a changed tool did not rerun the embedding:\n${out}")
endif()

# A name that cannot make a C identifier is refused when configuring.
file(WRITE "${WORK}/bad/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.20)
project(bad LANGUAGES C)
if(EMBEDSRC_SUBDIR)
  add_subdirectory(\${EMBEDSRC_SUBDIR} embedsrc)
else()
  find_package(embedsrc REQUIRED)
endif()
add_executable(app main.c)
embedsrc_embed(app my-logo logo.png)
")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${WORK}/bad" -B "${WORK}/bad/build" ${use}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0 OR NOT out MATCHES "\"my-logo\" cannot name v_mpg_my-logo")
  message(FATAL_ERROR "a bad name was not refused (${rc}):\n${out}")
endif()
