# Libraries that embed one name with different bytes each read their own,
# through C++ objects and the responder, however a program meets them
# (tests/apart): for one compiler, in Debug and Release, two shared
# libraries (with default visibility, or one with hidden), a static and a
# shared one,
# two static ones linked with --allow-multiple-definition, and plugins
# loaded with RTLD_LOCAL and RTLD_GLOBAL by a host that exports its
# symbols and embeds its own. None exports a symbol of an embedding's C++
# object, nor a GNU unique one. Then two builds of one project, at the
# same path in two folders, with different bytes: as archives the link
# stops on the duplicate definition, as shared libraries each reads its
# own; with the same bytes the archives share one definition.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DGENERATOR=<generator> -DTOOL=<embedsrc> \
#         -DCXX=<c++ compiler> -DNM=<nm> -P apart.cmake

cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

need(${CXX} ${NM})
file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/tests/apart" DESTINATION "${WORK}")
set(src "${WORK}/apart")
set(use -G "${GENERATOR}" "-DEMBEDSRC_SUBDIR=${SOURCE}" "-DEMBEDSRC_HOST_EXECUTABLE=${TOOL}"
    "-DCMAKE_CXX_COMPILER=${CXX}")

# What the library of name reads, or that of its folder in the project.
function(bytes folder name)
  file(WRITE "${folder}/logo.bin" "${name} logo\n")
  file(WRITE "${folder}/site/index.html" "${name} page\n")
endfunction()
function(reads out)
  set(text "")
  foreach(l IN LISTS ARGN)
    string(APPEND text "${l} logo\n${l} page\n")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
foreach(l ua ub uh sa sb pa pb host)
  bytes("${src}/${l}" ${l})
endforeach()

# No symbol of an embedding leaves a library but its C names and own names:
# the types that every bundle shares (embedsrc::bundle, embedsrc::http)
# may, as they read only what an object points them to.
function(exports file)
  run("${NM}" -DC --defined-only "${file}")
  string(REGEX MATCHALL "[^\n]*( u |embedsrc::)[^\n]*" found "${out}")
  list(FILTER found EXCLUDE REGEX " embedsrc::(bundle|http)::")
  if(found)
    message(FATAL_ERROR "${file} exports what an embedding's C++ object holds:\n${found}")
  endif()
endfunction()

# A row is a program, then the libraries whose bytes it must print.
set(rows "app_shared ua ub" "app_hidden ua uh" "app_mixed sa ub" "app_allow sa sb")
foreach(type Debug Release)
  set(b "${WORK}/${type}")
  run("${CMAKE_COMMAND}" -S "${src}" -B "${b}" ${use} -DCMAKE_BUILD_TYPE=${type})
  run("${CMAKE_COMMAND}" --build "${b}")
  foreach(row IN LISTS rows)
    separate_arguments(row UNIX_COMMAND "${row}")
    list(POP_FRONT row app)
    reads(want ${row})
    output("${b}/${app}" "${want}")
  endforeach()
  file(GLOB plugins "${b}/libpa.so" "${b}/libpb.so")
  reads(want host pa pb)
  foreach(mode local global)
    set(args ${plugins})
    if(mode STREQUAL "global")
      set(args global ${plugins})
    endif()
    run("${b}/host" ${args})
    if(NOT out STREQUAL want)
      message(FATAL_ERROR "${type}: host ${mode} printed\n${out}\ninstead of\n${want}")
    endif()
  endforeach()
  foreach(file libua.so libub.so libuh.so libpa.so libpb.so host)
    exports("${b}/${file}")
  endforeach()
endforeach()

# Two builds of one project, the same in all but the bytes and the name
# of read(): a row is the kind, whether the bytes differ, and what the
# program over both must print (the reads of a and b, theme's twice), or
# "stops" for a link that must stop.
reads(differ a b)
reads(same theme theme)
foreach(row "STATIC differ stops" "STATIC same same" "SHARED differ differ" "SHARED same same")
  separate_arguments(row UNIX_COMMAND "${row}")
  list(POP_FRONT row kind bytes want)
  set(libs "")
  foreach(name a b)
    set(copy "${WORK}/theme.${kind}.${bytes}.${name}")
    file(COPY "${SOURCE}/tests/apart" DESTINATION "${copy}")
    if(bytes STREQUAL "differ")
      bytes("${copy}/apart/theme" ${name})
    else()
      bytes("${copy}/apart/theme" theme)
    endif()
    run("${CMAKE_COMMAND}" -S "${copy}/apart" -B "${copy}/build" ${use} -DTHEME=ON
        -DKIND=${kind} -DNAME=${name})
    run("${CMAKE_COMMAND}" --build "${copy}/build")
    file(GLOB lib "${copy}/build/libtheme_${name}.*")
    string(APPEND libs " \"${lib}\"")
  endforeach()
  set(b "${WORK}/use.${kind}.${bytes}")
  run("${CMAKE_COMMAND}" -S "${src}" -B "${b}" -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX}"
      -DUSE=ON "-DLIBS=${libs}" "-DNAMES=a b")
  if(want STREQUAL "stops")
    denied("${CMAKE_COMMAND}" --build "${b}")
    if(NOT out MATCHES "multiple definition of .v_mpg_(logo|site)")
      message(FATAL_ERROR "${kind} ${bytes}: the link did not stop on the duplicate:\n${out}")
    endif()
  else()
    run("${CMAKE_COMMAND}" --build "${b}")
    output("${b}/app" "${${want}}")
  endif()
endforeach()
