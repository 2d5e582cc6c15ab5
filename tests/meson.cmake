# Builds examples/meson, the project the README shows, with embedsrc's
# source tree as its subproject, under strict warnings and with an asset
# over 64 KiB; runs the program and checks it carries the bytes and that
# only the generated file is quieted, that the tool is built as C++17, and
# that installing the project installs nothing of embedsrc's. HOST=aarch64
# cross-compiles with a cross file that names a C compiler only, and runs
# the program under qemu; HOST=mingw cross-compiles for Windows, where the
# tool must still be built for, and run on, this machine.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DHOST=gcc|clang|aarch64|mingw -P meson.cmake

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

need(meson ninja)
set(MESON "${found_meson}")

file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/examples/meson" DESTINATION "${WORK}")
set(ex "${WORK}/meson")
file(MAKE_DIRECTORY "${ex}/subprojects")
file(CREATE_LINK "${SOURCE}" "${ex}/subprojects/embedsrc" SYMBOLIC)
# Past 64 KiB, where -Wpedantic finds the literal too long.
file(REMOVE "${ex}/logo.png")
foreach(i RANGE 255)
  list(APPEND copies "${SOURCE}/examples/logo.png")
endforeach()
run("${CMAKE_COMMAND}" -E cat ${copies} OUTPUT_FILE "${ex}/logo.png")

# Optimised, so that the tool is hardened; the project's own --as-needed
# is off, so the tool's must do.
set(strict -Dwarning_level=3 -Dwerror=true -Dc_std=c11 -Dc_args=-pedantic-errors
           -Dbuildtype=release -Db_asneeded=false)
if(HOST STREQUAL "aarch64")
  need(aarch64-linux-gnu-gcc qemu-aarch64)
  # No C++ compiler for the target: the tool is built for this machine.
  run("${MESON}" setup "${WORK}/build" "${ex}" --cross-file "${SOURCE}/tests/toolchains/aarch64.ini"
      ${strict})
  set(app "${found_qemu-aarch64}" -L /usr/aarch64-linux-gnu "${WORK}/build/app")
elseif(HOST STREQUAL "mingw")
  need(x86_64-w64-mingw32-gcc x86_64-w64-mingw32-g++)
  run("${MESON}" setup "${WORK}/build" "${ex}" --cross-file "${SOURCE}/tests/toolchains/mingw.ini"
      ${strict})
  set(app "")
else()
  need(${HOST})
  set(compiler "${found_${HOST}}")
  set(cxx g++)
  if(HOST STREQUAL "clang")
    set(cxx clang++)
  endif()
  run("${CMAKE_COMMAND}" -E env "CC=${compiler}" "CXX=${cxx}" "${MESON}" setup "${WORK}/build"
      "${ex}" ${strict})
  set(app "${WORK}/build/app")
endif()
run("${MESON}" compile -C "${WORK}/build")
if(app)
  run(${app} OUTPUT_FILE "${WORK}/app.out")
  run("${CMAKE_COMMAND}" -E compare_files "${WORK}/app.out" "${ex}/logo.png")
else()
  # A Windows program, made with a tool that ran here: its source has the
  # line ends of this machine's tool, not the CR LF of the Windows one.
  file(READ "${WORK}/build/app.exe" head LIMIT 2 HEX)
  file(READ "${WORK}/build/logo.c" logo_c)
  if(NOT head STREQUAL "4d5a" OR logo_c MATCHES "\r" OR NOT logo_c MATCHES "^extern const unsigned char v_mpg_logo")
    message(FATAL_ERROR "the Windows build did not make app.exe with the tool of this machine")
  endif()
endif()

# Used as a subproject, embedsrc installs nothing into the parent's tree.
run("${CMAKE_COMMAND}" -E env "DESTDIR=${WORK}/dest" "${MESON}" install -C "${WORK}/build")
file(GLOB_RECURSE installed "${WORK}/dest/*")
if(installed)
  message(FATAL_ERROR "installing the parent installed embedsrc's files: ${installed}")
endif()

file(READ "${WORK}/build/compile_commands.json" commands)
string(JSON n LENGTH "${commands}")
math(EXPR last "${n} - 1")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  string(JSON command GET "${commands}" ${i} command)
  if(file MATCHES "main\\.c$" AND command MATCHES " -w ")
    message(FATAL_ERROR "main.c is built with -w: ${command}")
  endif()
  if(file MATCHES "src/[a-z_]+\\.cpp$" AND NOT command MATCHES " -std=c\\+\\+17 ")
    message(FATAL_ERROR "the tool is not built as C++17: ${command}")
  endif()
endforeach()

# The tool is hardened as the CMake build hardens it, and needs only the C
# library; clang checks no call that the tool makes.
find_program(READELF readelf)
if(READELF)
  set(tool "${WORK}/build/subprojects/embedsrc/embedsrc")
  run("${READELF}" -dW "${tool}")
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${out}")
  if(NOT out MATCHES "\\(FLAGS\\) *BIND_NOW" OR
     NOT needed MATCHES "^\\(NEEDED\\) +Shared library: \\[libc\\.so\\.6\\]$")
    message(FATAL_ERROR "the Meson-built tool is not resolved at start-up or needs more than libc:\n${out}")
  endif()
  run("${READELF}" --dyn-syms -W "${tool}")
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
