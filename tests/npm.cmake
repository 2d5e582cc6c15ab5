# Builds examples/npm, the README's web UI that npm builds, from a fresh
# copy with no node_modules: the first build runs npm ci and the UI's
# build, and the program lists every file vite wrote, assets cached for a
# year and index.html as the fallback. A second build runs no npm and
# compiles nothing; a source of the UI rewritten with the same bytes
# rebuilds the UI, whose files vite writes again, and compiles nothing; an
# edit rebuilds the UI alone, with no npm ci; a new lock file runs npm ci.
# Skips where npm or its registry cannot be had.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DGENERATOR=<generator> -P npm.cmake

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
need(npm)
execute_process(COMMAND "${found_npm}" ping RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET
                TIMEOUT 30)
if(NOT rc EQUAL 0)
  message("SKIP: the npm registry cannot be reached")
  return()
endif()

file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/examples/npm" DESTINATION "${WORK}")
file(REMOVE_RECURSE "${WORK}/npm/ui/node_modules")
set(src "${WORK}/npm")
set(b "${WORK}/build")
run("${CMAKE_COMMAND}" -S "${src}" -B "${b}" -G "${GENERATOR}" "-DEMBEDSRC_SUBDIR=${SOURCE}")

# build(<regex>...): a build that does what each regex says, "!" before
# one for what it must not do.
function(build)
  run("${CMAKE_COMMAND}" --build "${b}")
  foreach(r IN LISTS ARGN)
    if(r MATCHES "^!(.*)")
      if(out MATCHES "${CMAKE_MATCH_1}")
        message(FATAL_ERROR "the build did \"${CMAKE_MATCH_1}\":\n${out}")
      endif()
    elseif(NOT out MATCHES "${r}")
      message(FATAL_ERROR "the build did not \"${r}\":\n${out}")
    endif()
  endforeach()
endfunction()

# The listing against what vite wrote.
function(check)
  file(GLOB_RECURSE names LIST_DIRECTORIES false RELATIVE "${b}/dist" "${b}/dist/*")
  list(SORT names)
  set(want "")
  foreach(n IN LISTS names)
    file(SIZE "${b}/dist/${n}" size)
    set(cache no-cache)
    if(n MATCHES "^assets/")
      set(cache "public, max-age=31536000, immutable")
    endif()
    string(APPEND want "${n} ${size} ${cache}\n")
  endforeach()
  string(APPEND want "fallback index.html\n")
  run("${b}/list")
  if(NOT out STREQUAL want OR NOT want MATCHES "assets/index-[^ ]+\\.js ")
    message(FATAL_ERROR "the program lists\n${out}\nwhere vite wrote\n${want}")
  endif()
endfunction()

build("Installing the UI's packages" "Building the UI" "Linking")
check()
build("!Installing|Building the UI|vite v|Building C|Linking")
# Written again with the same bytes: vite writes every file again.
file(READ "${src}/ui/src/style.css" css)
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.1)
file(WRITE "${src}/ui/src/style.css" "${css}")
build("Building the UI" "!Installing|Building C|Linking")
file(APPEND "${src}/ui/src/main.js" "console.log('edited');\n")
build("Building the UI" "Linking" "!Installing")
check()
run("${b}/list" index.html)
string(REGEX MATCH "assets/index-[^\"]+\\.js" js "${out}")
run("${b}/list" "${js}")
if(NOT out MATCHES "edited")
  message(FATAL_ERROR "the edit is not in ${js}:\n${out}")
endif()
file(TOUCH "${src}/ui/package-lock.json")
build("Installing the UI's packages")
