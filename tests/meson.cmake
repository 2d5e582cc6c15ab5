# Builds examples/meson, the C++ project the README shows, with embedsrc's
# source tree as its subproject, under strict warnings and with a logo over
# 64 KiB; runs the program, which lists what it carries and writes a file
# of its bundle, and checks that nothing is quieted with -w, that the tools
# are built as C++17 and hardened, and that installing the project
# installs nothing of embedsrc's. Then builds tests/meson, the same
# subproject found through a wrap's [provide] and driven in C, C++ and
# mixed projects, and compares every embedding and bundle entry with its
# file, before and after files of the bundle are added, changed and
# removed; checks that a build with nothing changed compiles nothing, the
# installed headers, the same sources built by CMake, the refusal of
# one name twice, and two libraries that embed one name from other files.
# Both take the tree under test, whatever embedsrc pkg-config or the PATH
# would find. HOST=aarch64 cross-compiles both
# (tests/meson as C, with a cross file that names a C compiler only) and
# runs them under qemu; HOST=mingw cross-compiles the example for Windows,
# where the tools must still be built for, and run on, this machine.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DHOST=gcc|clang|aarch64|mingw -P meson.cmake

cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

need(meson ninja)
set(MESON "${found_meson}")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Past 64 KiB, where -Wpedantic finds the literal too long: 256 copies of
# the logo for the example, 185 for tests/meson's big.bin.
foreach(i RANGE 255)
  list(APPEND copies "${SOURCE}/examples/logo.png")
endforeach()
list(SUBLIST copies 0 185 some)

# A copy of a project with embedsrc's tree as its subproject.
function(copy from to)
  file(COPY "${from}/" DESTINATION "${to}")
  file(MAKE_DIRECTORY "${to}/subprojects")
  file(CREATE_LINK "${SOURCE}" "${to}/subprojects/embedsrc" SYMBOLIC)
endfunction()

# The tree under test, not an embedsrc that pkg-config or the PATH finds.
set(ours --wrap-mode=forcefallback)
set(strict -Dwarning_level=3 -Dwerror=true -Dc_args=-pedantic-errors -Dcpp_args=-pedantic-errors
           -Dbuildtype=release -Db_asneeded=false)
set(env "")
set(cross "")
set(emulator "")
if(HOST STREQUAL "aarch64")
  need(aarch64-linux-gnu-gcc aarch64-linux-gnu-g++ qemu-aarch64)
  # The example is C++; tests/meson stays with the cross file's C alone.
  file(WRITE "${WORK}/cpp.ini" "[binaries]\ncpp = 'aarch64-linux-gnu-g++'\n")
  set(cross --cross-file "${SOURCE}/tests/toolchains/aarch64.ini")
  set(example_cross ${cross} --cross-file "${WORK}/cpp.ini")
  set(emulator "${found_qemu-aarch64}" -L /usr/aarch64-linux-gnu)
elseif(HOST STREQUAL "mingw")
  need(x86_64-w64-mingw32-gcc x86_64-w64-mingw32-g++)
  set(example_cross --cross-file "${SOURCE}/tests/toolchains/mingw.ini")
else()
  need(${HOST})
  set(cxx g++)
  if(HOST STREQUAL "clang")
    set(cxx clang++)
  endif()
  set(env "${CMAKE_COMMAND}" -E env "CC=${found_${HOST}}" "CXX=${cxx}")
endif()

# The example, as it stands but for the big logo.
set(ex "${WORK}/example")
copy("${SOURCE}/examples/meson" "${ex}")
file(REMOVE "${ex}/logo.png")
run("${CMAKE_COMMAND}" -E cat ${copies} OUTPUT_FILE "${ex}/logo.png")
file(SIZE "${ex}/logo.png" logo_size)
set(b "${WORK}/example.build")
run(${env} "${MESON}" setup "${b}" "${ex}" ${example_cross} ${strict} ${ours})
run("${MESON}" compile -C "${b}")
if(NOT HOST STREQUAL "mingw")
  run(${emulator} "${b}/app")
  set(want "logo ${logo_size}\nindex.html 114\nstyle.css 20\n")
  if(NOT out STREQUAL want)
    message(FATAL_ERROR "app printed\n${out}\ninstead of\n${want}")
  endif()
  run(${emulator} "${b}/app" style.css OUTPUT_FILE "${WORK}/style.out")
  run("${CMAKE_COMMAND}" -E compare_files "${WORK}/style.out" "${ex}/site/style.css")
  fails("nothing: no such file" ${emulator} "${b}/app" nothing)
else()
  # A Windows program, made with tools that ran here: the data has the
  # line ends of this machine's embedsrc-gen, not the CR LF of Windows'.
  file(READ "${b}/app.exe" head LIMIT 2 HEX)
  file(READ "${b}/embedsrc/logo.cpp" logo_cpp)
  if(NOT head STREQUAL "4d5a" OR logo_cpp MATCHES "\r" OR NOT logo_cpp MATCHES "v_mpg_logo")
    message(FATAL_ERROR "the Windows build did not make app.exe with the tools of this machine")
  endif()
endif()

# Used as a subproject, embedsrc installs nothing into the parent's tree.
run("${CMAKE_COMMAND}" -E env "DESTDIR=${WORK}/dest" "${MESON}" install -C "${b}")
file(GLOB_RECURSE installed "${WORK}/dest/*")
if(installed)
  message(FATAL_ERROR "installing the parent installed embedsrc's files: ${installed}")
endif()

# Nothing needs -w, and the tools are C++17.
file(READ "${b}/compile_commands.json" commands)
string(JSON n LENGTH "${commands}")
math(EXPR last "${n} - 1")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  string(JSON command GET "${commands}" ${i} command)
  if(command MATCHES " -w ")
    message(FATAL_ERROR "${file} is built with -w: ${command}")
  endif()
  if(file MATCHES "src/[a-z_]+\\.cpp$" AND NOT command MATCHES " -std=c\\+\\+17 ")
    message(FATAL_ERROR "the tools are not built as C++17: ${command}")
  endif()
endforeach()

# The tools are hardened as the CMake build hardens them, though as a
# subproject they probe nothing; the tool needs only the C library; clang
# checks no call that the tool makes.
find_program(READELF readelf)
if(READELF AND NOT HOST STREQUAL "mingw")
  foreach(tool embedsrc embedsrc-gen)
    run("${READELF}" -dW "${b}/subprojects/embedsrc/${tool}")
    string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${out}")
    if(NOT out MATCHES "\\(FLAGS\\) *BIND_NOW" OR
       (tool STREQUAL "embedsrc" AND
        NOT needed MATCHES "^\\(NEEDED\\) +Shared library: \\[libc\\.so\\.6\\]$"))
      message(FATAL_ERROR "the Meson-built ${tool} is not resolved at start-up or needs more than libc:\n${out}")
    endif()
  endforeach()
  run("${READELF}" --dyn-syms -W "${b}/subprojects/embedsrc/embedsrc")
  set(symbols __stack_chk_fail)
  if(NOT HOST STREQUAL "clang")
    list(APPEND symbols __fprintf_chk)
  endif()
  foreach(symbol IN LISTS symbols)
    if(NOT out MATCHES " ${symbol}(@|\n)")
      message(FATAL_ERROR "the Meson-built tool does not call ${symbol}:\n${out}")
    endif()
  endforeach()
endif()

if(HOST STREQUAL "mingw")
  return()
endif()

# tests/meson: each case is its languages, then whether it also checks the
# installed headers and the refusals.
if(HOST STREQUAL "aarch64")
  set(cases "c|")
else()
  set(cases "c|" "cpp|" "c,cpp|install")
endif()

# The folder the bundles read, with a file of every byte, a dotfile, a
# name that strcmp puts before the lower-case ones, and a folder that web
# leaves out.
function(site dir)
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}/img" "${dir}/skip")
  file(COPY "${SOURCE}/examples/logo.png" DESTINATION "${dir}/img")
  file(WRITE "${dir}/index.html" "<!doctype html>\n<title>t</title>\n")
  file(WRITE "${dir}/style.css" "p { margin: 0; }\n")
  file(WRITE "${dir}/.hidden" "dot\n")
  file(WRITE "${dir}/Z.txt" "Z1")
  file(WRITE "${dir}/skip/x.html" "<p>skipped\n")
  file(COPY "${SOURCE}/examples/logo.png" DESTINATION "${dir}")
  file(RENAME "${dir}/logo.png" "${dir}/bytes.bin")
endfunction()

# bundle(<build> <dump> <bundle> <folder> <prefix> <name>...): the bundle
# lists exactly these names, in this order, with their files' sizes, and
# holds each file's bytes.
function(bundle build dump name dir prefix)
  set(want "")
  foreach(entry IN LISTS ARGN)
    file(SIZE "${dir}/${entry}" size)
    string(APPEND want "${prefix}${entry} ${size}\n")
  endforeach()
  run(${emulator} "${build}/${dump}" ${name})
  if(NOT out STREQUAL want)
    message(FATAL_ERROR "${dump} ${name} listed\n${out}\ninstead of\n${want}")
  endif()
  foreach(entry IN LISTS ARGN)
    run(${emulator} "${build}/${dump}" ${name} "${prefix}${entry}" OUTPUT_FILE "${build}/entry.out")
    run("${CMAKE_COMMAND}" -E compare_files "${build}/entry.out" "${dir}/${entry}")
  endforeach()
endfunction()

# check(<build> <project>): every embedding and entry, from each program.
function(check build p)
  foreach(dump IN LISTS dumps)
    foreach(pair logo:logo.png big:big.bin empty:empty.bin rt:logo.png named:logo.png)
      string(REPLACE ":" ";" pair "${pair}")
      list(GET pair 0 var)
      list(GET pair 1 input)
      run(${emulator} "${build}/${dump}" ${var} OUTPUT_FILE "${build}/embed.out")
      run("${CMAKE_COMMAND}" -E compare_files "${build}/embed.out" "${p}/${input}")
    endforeach()
    bundle("${build}" ${dump} site "${p}/site" "" ${ARGN})
    set(web ${ARGN})
    list(FILTER web INCLUDE REGEX "^[^/]*\\.(html|css)$")
    bundle("${build}" ${dump} web "${p}/site" "static/" ${web})
    fails("" ${emulator} "${build}/${dump}" site nothing)
    fails("" ${emulator} "${build}/${dump}" site img)
  endforeach()
endfunction()

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 langs)
  list(GET case 1 more)
  string(REPLACE "," "_" tag "${langs}")
  set(p "${WORK}/t.${tag}")
  set(b "${WORK}/t.${tag}.build")
  copy("${SOURCE}/tests/meson" "${p}")
  # The README's wrap; with the folder there, Meson fetches nothing.
  file(WRITE "${p}/subprojects/embedsrc.wrap" "[wrap-git]\nurl = https://embedsrc.invalid/embedsrc.git\n"
       "revision = 0000000000000000000000000000000000000000\ndepth = 1\n\n[provide]\n"
       "dependency_names = embedsrc\nprogram_names = embedsrc, embedsrc-gen\n")
  file(COPY "${SOURCE}/examples/logo.png" DESTINATION "${p}")
  run("${CMAKE_COMMAND}" -E cat ${some} OUTPUT_FILE "${p}/big.bin")
  file(WRITE "${p}/empty.bin" "")
  site("${p}/site")
  string(REPLACE "," ";" dumps "${langs}")
  list(TRANSFORM dumps PREPEND dump_)
  run(${env} "${MESON}" setup "${b}" "${p}" ${cross} ${strict} ${ours} "-Dlangs=${langs}")
  run("${MESON}" compile -C "${b}")
  check("${b}" "${p}" .hidden Z.txt bytes.bin img/logo.png index.html skip/x.html style.css)

  # Nothing changed: the bundles' folders are read again, and nothing
  # compiles.
  run("${MESON}" compile -C "${b}")
  if(out MATCHES "Compiling|Linking")
    message(FATAL_ERROR "a build with nothing changed did more than read the folders:\n${out}")
  endif()

  # A file of the bundles and the logo changed in place, seen by the next
  # build: their headers stay, so the programs do not compile again.
  file(WRITE "${p}/site/Z.txt" "Z2")
  string(REPEAT "a" 379 logo)
  file(WRITE "${p}/logo.png" "${logo}")
  run("${MESON}" compile -C "${b}")
  if(out MATCHES "/dump\\.c(pp)?\\.o")
    message(FATAL_ERROR "changing files in place compiled the programs again:\n${out}")
  endif()
  check("${b}" "${p}" .hidden Z.txt bytes.bin img/logo.png index.html skip/x.html style.css)

  # A file added, one changed in size and one removed, seen by the next
  # build.
  file(WRITE "${p}/site/new.txt" "new\n")
  file(WRITE "${p}/site/style.css" "p { margin: 0; padding: 0; }\n")
  file(REMOVE "${p}/site/index.html")
  run("${MESON}" compile -C "${b}")
  check("${b}" "${p}" .hidden Z.txt bytes.bin img/logo.png new.txt skip/x.html style.css)

  if(more STREQUAL "install")
    # What cannot be read to its end stops the build, naming it.
    find_program(MKFIFO mkfifo)
    if(MKFIFO)
      run("${MKFIFO}" "${p}/site/fifo")
      fails("bundle site cannot hold \"[^\"]*/site/fifo\", which is not a regular file"
            "${MESON}" compile -C "${b}")
      file(REMOVE "${p}/site/fifo")
    endif()
    file(CREATE_LINK "nothing" "${p}/site/img/broken" SYMBOLIC)
    fails("bundle site cannot hold \"[^\"]*/site/img/broken\", which is a symbolic link to nothing"
          "${MESON}" compile -C "${b}")
    file(REMOVE "${p}/site/img/broken")

    # The headers alone, and they compile where they are installed.
    set(dest "${WORK}/t.dest")
    run("${CMAKE_COMMAND}" -E env "DESTDIR=${dest}" "${MESON}" install -C "${b}")
    set(inc "${dest}/usr/local/include/embedsrc_meson")
    file(GLOB_RECURSE installed RELATIVE "${dest}" "${dest}/*")
    list(SORT installed)
    set(want big.h bundle.h http.h empty.h logo.h app_assets_named.h rt.h site.h ui_web.h)
    list(TRANSFORM want PREPEND "usr/local/include/embedsrc_meson/embedsrc/")
    list(SORT want)
    if(NOT installed STREQUAL want)
      message(FATAL_ERROR "meson install installed\n${installed}\ninstead of\n${want}")
    endif()
    file(WRITE "${WORK}/installed.c" "")
    foreach(h big empty logo app_assets_named rt site ui_web)
      file(APPEND "${WORK}/installed.c" "#include \"embedsrc/${h}.h\"\n")
    endforeach()
    file(APPEND "${WORK}/installed.c" "int main(void) { return v_mpg_logo_size != 379; }\n")
    run("${found_${HOST}}" -std=c99 -Wall -Wextra -Wpedantic -Werror -fsyntax-only
        "-I${inc}" "${WORK}/installed.c")

    # The same sources, built by CMake: the same headers by the same names.
    set(c "${WORK}/t.cmake")
    run("${CMAKE_COMMAND}" -S "${p}" -B "${c}" "-DEMBEDSRC_SUBDIR=${SOURCE}"
        "-DCMAKE_C_COMPILER=${found_${HOST}}" "-DCMAKE_CXX_COMPILER=${cxx}"
        "-DCMAKE_C_FLAGS=-Wall -Wextra -Wpedantic -Werror -pedantic-errors"
        "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wpedantic -Werror -pedantic-errors")
    run("${CMAKE_COMMAND}" --build "${c}" --parallel 4)
    check("${c}" "${p}" .hidden Z.txt bytes.bin img/logo.png new.txt skip/x.html style.css)

    # One name twice: Meson refuses it in one folder, and the link in one
    # program.
    fails("Tried to create target \"logo\", but a target of that name already exists" ${env} "${MESON}" setup "${WORK}/clash.folder" "${p}" ${strict} ${ours}
          "-Dlangs=${langs}" -Dclash=folder)
    run(${env} "${MESON}" setup "${WORK}/clash.link" "${p}" ${strict} ${ours} "-Dlangs=${langs}"
        -Dclash=link)
    fails("multiple definition of .v_mpg_logo" "${MESON}" compile -C "${WORK}/clash.link")
  endif()
endforeach()

# tests/meson/libs: two libraries that embed a logo each under one C name,
# from files of other bytes. Shared, each reads its own, and a program that
# declares the name itself links, though the libraries' code is hidden;
# as archives, they meet in the link.
if(NOT HOST STREQUAL "aarch64")
  foreach(kind shared static)
    set(b "${WORK}/libs.${kind}")
    run(${env} "${MESON}" setup "${b}" "${WORK}/t.c" ${strict} ${ours} -Dlibs=true
        -Ddefault_library=${kind})
    run("${MESON}" compile -C "${b}" declared)
    output("${b}/libs/declared" "A\n")
    if(kind STREQUAL "shared")
      run("${MESON}" compile -C "${b}")
      output("${b}/libs/libs" "A B\n")
    else()
      fails("multiple definition of .v_mpg_logo" "${MESON}" compile -C "${b}")
    endif()
  endforeach()
endif()
