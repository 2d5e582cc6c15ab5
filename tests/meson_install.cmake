# Builds embedsrc on its own with Meson and installs it into a prefix: the
# tool, embedsrc-gen, their gzipped manual pages, the shared headers and
# embedsrc.pc land where the CMake install puts them, and nothing else; the
# tool converts, and the page is the one in src/, gzipped the same by every
# build; the programs are hardened, and embedsrc-gen makes gzip copies. Then examples/meson, with no subproject, builds against the
# installed copy, found by pkg-config and on the PATH. Given the CMake
# build, its install has the same embedsrc.pc, but for the prefix, and the
# same shared headers.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> [-DBUILD=<cmake build>] -P meson_install.cmake

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

need(meson ninja gzip)

file(REMOVE_RECURSE "${WORK}")
set(dest "${WORK}/prefix")
run("${found_meson}" setup "${WORK}/build" "${SOURCE}" "--prefix=${dest}")
run("${found_meson}" compile -C "${WORK}/build")
run("${found_meson}" install -C "${WORK}/build")

file(GLOB_RECURSE installed RELATIVE "${dest}" "${dest}/*")
list(SORT installed)
set(headers include/embedsrc/bundle.h include/embedsrc/http.h include/embedsrc/httplib.h
            include/embedsrc/inflate.h include/embedsrc/microhttpd.h)
set(want bin/embedsrc bin/embedsrc-gen ${headers}
         share/man/man1/embedsrc-gen.1.gz share/man/man1/embedsrc.1.gz share/pkgconfig/embedsrc.pc)
if(NOT installed STREQUAL want)
  message(FATAL_ERROR "meson install installed ${installed}")
endif()

# Neither the page's name nor a time in the gzip header, so that two builds
# of one commit install the same bytes.
file(READ "${dest}/share/man/man1/embedsrc.1.gz" head LIMIT 8 HEX)
if(NOT head STREQUAL "1f8b080000000000")
  message(FATAL_ERROR "the installed embedsrc.1.gz starts ${head}, not 1f8b080000000000: "
          "gzipped with a name or a time")
endif()
run("${found_gzip}" -dc "${dest}/share/man/man1/embedsrc.1.gz" OUTPUT_FILE "${WORK}/embedsrc.1")
run("${CMAKE_COMMAND}" -E compare_files "${WORK}/embedsrc.1" "${SOURCE}/src/embedsrc.1")

file(WRITE "${WORK}/in" "ABC")
run("${dest}/bin/embedsrc" x "${WORK}/in" "${WORK}/out.c")
file(READ "${WORK}/out.c" text)
if(NOT text STREQUAL "extern const unsigned char v_mpg_x[] = \n   \"\\x41\\x42\\x43\";\n\nextern const int v_mpg_x_length = sizeof(v_mpg_x);\n\n")
  message(FATAL_ERROR "the installed tool wrote:\n${text}")
endif()

# Hardened as the CMake build is: each probe's flag kept, -z relro and -z
# now among them.
find_program(READELF readelf)
if(READELF)
  foreach(tool embedsrc embedsrc-gen)
    run("${READELF}" -l -d -W "${dest}/bin/${tool}")
    if(NOT out MATCHES "GNU_RELRO" OR NOT out MATCHES "\\(FLAGS\\) *BIND_NOW")
      message(FATAL_ERROR "the installed ${tool} has no RELRO or is not resolved at start-up:\n${out}")
    endif()
  endforeach()
endif()

# A user's project with embedsrc installed: dependency('embedsrc') through
# pkg-config, embedsrc-gen on the PATH.
need(pkg-config)

# zlib, which pkg-config finds here, makes the bundles' gzip copies.
execute_process(COMMAND "${found_pkg-config}" --exists zlib RESULT_VARIABLE rc)
if(rc EQUAL 0)
  string(REPEAT "<p>a page that gzip makes small</p>\n" 100 page)
  file(WRITE "${WORK}/site/index.html" "${page}")
  run("${dest}/bin/embedsrc-gen" bundle site "${WORK}/site" "${WORK}/site.c"
      "${WORK}/embedsrc/site.h" --compress)
  file(READ "${WORK}/site.c" text)
  if(NOT text MATCHES "x1f\\\\x8b\\\\x08")
    message(FATAL_ERROR "a bundle of a page with --compress holds no gzip copy")
  endif()
endif()
file(COPY "${SOURCE}/examples/meson/" DESTINATION "${WORK}/example")
file(REMOVE "${WORK}/example/logo.png")
file(COPY "${SOURCE}/examples/logo.png" DESTINATION "${WORK}/example")
run("${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=${dest}/share/pkgconfig" "PATH=${dest}/bin:$ENV{PATH}"
    "${found_meson}" setup "${WORK}/example.build" "${WORK}/example" --wrap-mode=nofallback)
run("${found_meson}" compile -C "${WORK}/example.build")
run("${WORK}/example.build/app")
if(NOT out STREQUAL "logo 379\nindex.html 114\nstyle.css 20\n")
  message(FATAL_ERROR "the example built against the installed embedsrc printed\n${out}")
endif()

if(BUILD)
  set(cmade "${WORK}/cmake-prefix")
  run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${cmade}")
  foreach(f IN LISTS headers)
    run("${CMAKE_COMMAND}" -E compare_files "${cmade}/${f}" "${dest}/${f}")
  endforeach()
  file(READ "${dest}/share/pkgconfig/embedsrc.pc" want)
  file(READ "${cmade}/share/pkgconfig/embedsrc.pc" got)
  string(REPLACE "${dest}/" "${cmade}/" want "${want}")
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "the CMake install's embedsrc.pc is\n${got}\nnot, as Meson's,\n${want}")
  endif()
endif()
