# Builds examples/web and serves its site on a free port: every entry
# fetched with curl over TCP, plain and gunzipped, compared byte for byte
# with its file; a revalidation with each ETag gets 304; and headless
# Chromium loads the page, whose script puts the JSON's text into the DOM.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DGENERATOR=<generator> -P web.cmake

cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

need(curl chromium gzip pkg-config)
execute_process(COMMAND ${found_pkg-config} --exists cpp-httplib RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message("SKIP: cpp-httplib (libcpp-httplib-dev) is not installed")
  return()
endif()

file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/examples/web" DESTINATION "${WORK}")
set(ex "${WORK}/web")
set(b "${WORK}/build")
run("${CMAKE_COMMAND}" -S "${ex}" -B "${b}" -G "${GENERATOR}" "-DEMBEDSRC_SUBDIR=${SOURCE}")
run("${CMAKE_COMMAND}" --build "${b}")

# Port 0: the server binds a free port and prints its address.
execute_process(COMMAND sh -c "\"$0\" 0 >\"$1\" 2>\"$2\" </dev/null & echo $!"
                        "${b}/web" "${WORK}/address" "${WORK}/server.err"
                OUTPUT_VARIABLE pid OUTPUT_STRIP_TRAILING_WHITESPACE)

# Stops the server started above, then the test with message.
function(stop message)
  execute_process(COMMAND kill "${pid}")
  if(NOT message STREQUAL "")
    file(READ "${WORK}/server.err" err)
    message(FATAL_ERROR "${message}\nthe server said: ${err}")
  endif()
endfunction()

foreach(i RANGE 100)
  file(READ "${WORK}/address" url)
  if(url MATCHES "^http://127\\.0\\.0\\.1:[0-9]+/\n")
    break()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 0.1)
endforeach()
string(STRIP "${url}" url)
if(NOT url MATCHES "^http://127\\.0\\.0\\.1:[0-9]+/$")
  stop("the server printed no address: \"${url}\"")
endif()

# curl -D <headers> -o <body> [<arg>...] <url>/<name>, into headers and
# status, stopping everything if curl fails.
function(fetch name out)
  execute_process(COMMAND "${found_curl}" -sS --path-as-is -D "${out}.headers" -o "${out}"
                          ${ARGN} "${url}${name}"
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    stop("curl failed on ${name}: ${err}")
  endif()
  file(READ "${out}.headers" headers)
  string(REPLACE "\r" "" headers "${headers}")
  string(REGEX MATCH "^HTTP/[0-9.]+ ([0-9]+)" line "${headers}")
  set(status "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(headers "${headers}" PARENT_SCOPE)
endfunction()

function(same got want what)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${got}" "${want}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    stop("${what} is not its file")
  endif()
endfunction()

file(GLOB_RECURSE names RELATIVE "${ex}/site" "${ex}/site/*")
set(gzipped 0)
foreach(name IN LISTS names)
  set(file "${ex}/site/${name}")
  set(got "${WORK}/got")
  fetch("${name}" "${got}")
  if(NOT status STREQUAL "200" OR headers MATCHES "\nContent-Encoding:")
    stop("${name} came as:\n${headers}")
  endif()
  same("${got}" "${file}" "${name}")
  string(REGEX MATCH "\nETag: ([^\n]*)" line "${headers}")
  set(tag "${CMAKE_MATCH_1}")

  fetch("${name}" "${got}" -H "Accept-Encoding: gzip")
  if(NOT status STREQUAL "200")
    stop("${name} with gzip came as:\n${headers}")
  endif()
  if(headers MATCHES "\nContent-Encoding: gzip\n")
    math(EXPR gzipped "${gzipped} + 1")
    execute_process(COMMAND "${found_gzip}" -dc "${got}" OUTPUT_FILE "${got}.unzipped"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      stop("the gzip copy of ${name} does not gunzip")
    endif()
    same("${got}.unzipped" "${file}" "the gzip copy of ${name}")
  else()
    same("${got}" "${file}" "${name} with gzip")
  endif()
  string(REGEX MATCH "\nETag: ([^\n]*)" line "${headers}")
  set(gz_tag "${CMAKE_MATCH_1}")

  # Each representation revalidates with its own tag.
  fetch("${name}" "${got}" -H "If-None-Match: ${tag}")
  if(NOT status STREQUAL "304" OR tag STREQUAL "")
    stop("${name} revalidated with ${tag} came as:\n${headers}")
  endif()
  fetch("${name}" "${got}" -H "Accept-Encoding: gzip" -H "If-None-Match: ${gz_tag}")
  if(NOT status STREQUAL "304")
    stop("${name} with gzip revalidated with ${gz_tag} came as:\n${headers}")
  endif()
endforeach()
if(gzipped EQUAL 0)
  stop("no entry came gzipped")
endif()
fetch("nothing" "${WORK}/got")
if(NOT status STREQUAL "404")
  stop("a missing name came as:\n${headers}")
endif()

# The page in a browser with a profile of its own. Chromium refuses to
# run as root with its sandbox. The virtual time budget makes --dump-dom
# wait for the script's fetch.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(sandbox "")
if(uid STREQUAL "0")
  set(sandbox --no-sandbox)
endif()
file(MAKE_DIRECTORY "${WORK}/profile")
execute_process(COMMAND "${found_chromium}" --headless ${sandbox} --disable-gpu --no-first-run
                        --disable-background-networking --disable-component-update --disable-sync
                        "--user-data-dir=${WORK}/profile" --virtual-time-budget=10000
                        --dump-dom "${url}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE dom ERROR_VARIABLE err TIMEOUT 120)
file(READ "${ex}/site/data/message.json" json)
string(JSON text GET "${json}" text)
string(FIND "${dom}" "<p id=\"message\">${text}</p>" at)
if(NOT rc EQUAL 0 OR at LESS 0)
  stop("Chromium (${rc}) did not show \"${text}\":\n${dom}\n${err}")
endif()
stop("")
