# Builds embedsrc on its own with Meson and installs it under DESTDIR: the
# tool and the gzipped manual page land where the CMake install puts them,
# and nothing else; the tool converts, and the page is the one in src/,
# gzipped the same on every build.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -P meson_install.cmake

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

need(meson ninja gzip)

file(REMOVE_RECURSE "${WORK}")
set(dest "${WORK}/dest")
run("${found_meson}" setup "${WORK}/build" "${SOURCE}" --prefix=/usr)
run("${found_meson}" compile -C "${WORK}/build")
run("${CMAKE_COMMAND}" -E env "DESTDIR=${dest}" "${found_meson}" install -C "${WORK}/build")

file(GLOB_RECURSE installed RELATIVE "${dest}" "${dest}/*")
list(SORT installed)
if(NOT installed STREQUAL "usr/bin/embedsrc;usr/share/man/man1/embedsrc.1.gz")
  message(FATAL_ERROR "meson install installed ${installed}")
endif()

# Neither the page's name nor a time in the gzip header, so that two builds
# of one commit install the same bytes.
file(READ "${dest}/usr/share/man/man1/embedsrc.1.gz" head LIMIT 8 HEX)
if(NOT head STREQUAL "1f8b080000000000")
  message(FATAL_ERROR "the installed embedsrc.1.gz starts ${head}, not 1f8b080000000000: "
          "gzipped with a name or a time")
endif()
run("${found_gzip}" -dc "${dest}/usr/share/man/man1/embedsrc.1.gz" OUTPUT_FILE "${WORK}/embedsrc.1")
run("${CMAKE_COMMAND}" -E compare_files "${WORK}/embedsrc.1" "${SOURCE}/src/embedsrc.1")

file(WRITE "${WORK}/in" "ABC")
run("${dest}/usr/bin/embedsrc" x "${WORK}/in" "${WORK}/out.c")
file(READ "${WORK}/out.c" text)
if(NOT text STREQUAL "extern const unsigned char v_mpg_x[] = \n   \"\\x41\\x42\\x43\";\n\nextern const int v_mpg_x_length = sizeof(v_mpg_x);\n\n")
  message(FATAL_ERROR "the installed tool wrote:\n${text}")
endif()
