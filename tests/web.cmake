# Builds examples/web (cpp-httplib) or examples/web-c (libmicrohttpd, C),
# which bundle one site, and serves it on a free port: every entry
# fetched with curl over TCP, plain, gunzipped and decoded from brotli,
# compared byte for byte with its file, HEAD against GET, revalidated with
# each ETag, in ranges valid and not; the cache headers; a client-side
# route against a missing script; and headless Chromium loads the page
# at a route, whose script puts the JSON's text and the route into the DOM.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DGENERATOR=<generator> \
#         -DEXAMPLE=web|web-c -P web.cmake

cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

need(curl chromium gzip brotli pkg-config)
if(EXAMPLE STREQUAL "web")
  set(lib cpp-httplib)
  set(pkg libcpp-httplib-dev)
else()
  set(lib libmicrohttpd)
  set(pkg libmicrohttpd-dev)
endif()
execute_process(COMMAND ${found_pkg-config} --exists ${lib} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message("SKIP: ${lib} (${pkg}) is not installed")
  return()
endif()

file(REMOVE_RECURSE "${WORK}")
# web-c bundles ../web/site.
file(COPY "${SOURCE}/examples/web" "${SOURCE}/examples/${EXAMPLE}" DESTINATION "${WORK}")
set(ex "${WORK}/${EXAMPLE}")
set(site "${WORK}/web/site")
set(b "${WORK}/build")
run("${CMAKE_COMMAND}" -S "${ex}" -B "${b}" -G "${GENERATOR}" "-DEMBEDSRC_SUBDIR=${SOURCE}")
run("${CMAKE_COMMAND}" --build "${b}")

# Port 0: the server binds a free port and prints its address.
execute_process(COMMAND sh -c "\"$0\" 0 >\"$1\" 2>\"$2\" </dev/null & echo $!"
                        "${b}/${EXAMPLE}" "${WORK}/address" "${WORK}/server.err"
                OUTPUT_VARIABLE pid OUTPUT_STRIP_TRAILING_WHITESPACE)

# Stops the server started above, then the test with message.
function(stop message)
  execute_process(COMMAND kill "${pid}")
  if(NOT message STREQUAL "")
    file(READ "${WORK}/server.err" err)
    message(FATAL_ERROR "${EXAMPLE}: ${message}\nthe server said: ${err}")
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

# curl -D <headers> -o <body> [<arg>...] <url>/<name>, into headers (with
# no Date, which differs from one second to the next), status, and
# field_<name> for the fields that the tests read, stopping everything if
# curl fails.
set(got "${WORK}/got")
function(fetch name)
  file(REMOVE "${got}")
  execute_process(COMMAND "${found_curl}" -sS --path-as-is -D "${got}.headers" -o "${got}"
                          ${ARGN} "${url}${name}"
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    stop("curl failed on ${name}: ${err}")
  endif()
  file(READ "${got}.headers" headers)
  string(REPLACE "\r" "" headers "${headers}")
  string(REGEX REPLACE "\nDate: [^\n]*" "" headers "${headers}")
  string(REGEX MATCH "^HTTP/[0-9.]+ ([0-9]+)" line "${headers}")
  set(status "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(headers "${headers}" PARENT_SCOPE)
  foreach(f Content-Length Content-Encoding Content-Range ETag Cache-Control Accept-Ranges Vary)
    string(REGEX MATCH "\n${f}: ([^\n]*)" line "${headers}")
    set(field_${f} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  endforeach()
  # curl writes no file for an empty body.
  set(size 0)
  if(EXISTS "${got}")
    file(SIZE "${got}" size)
  else()
    file(WRITE "${got}" "")
  endif()
  set(got_size ${size} PARENT_SCOPE)
endfunction()

# Stops unless the last response is status with a body of size bytes of
# file from offset: the bytes of the bundle's file and none beside them.
function(expect what want file offset size)
  if(NOT status STREQUAL want)
    stop("${what}: ${status}, not ${want}:\n${headers}")
  endif()
  if(NOT got_size EQUAL size OR NOT field_Content-Length STREQUAL "${size}")
    stop("${what}: ${got_size} bytes, not ${size}:\n${headers}")
  endif()
  if(size GREATER 0)
    file(READ "${got}" body HEX)
    file(READ "${file}" part OFFSET ${offset} LIMIT ${size} HEX)
    if(NOT body STREQUAL part)
      stop("${what}: not bytes ${offset} to ${offset}+${size} of ${file}")
    endif()
  endif()
endfunction()

# A body that must decode to file with program's -dc.
function(decoded what program file)
  execute_process(COMMAND "${program}" -dc "${got}" OUTPUT_FILE "${got}.decoded" RESULT_VARIABLE rc)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${got}.decoded" "${file}"
                  RESULT_VARIABLE same)
  if(NOT rc EQUAL 0 OR NOT same EQUAL 0)
    stop("${what} does not decode to its file")
  endif()
endfunction()

file(GLOB_RECURSE names RELATIVE "${site}" "${site}/*")
set(gzipped 0)
set(brotlied 0)
foreach(name IN LISTS names)
  set(file "${site}/${name}")
  file(SIZE "${file}" n)
  fetch("${name}")
  expect("${name}" 200 "${file}" 0 ${n})
  if(NOT field_Content-Encoding STREQUAL "" OR NOT field_Accept-Ranges STREQUAL "bytes" OR
     NOT field_Vary STREQUAL "Accept-Encoding")
    stop("${name} came as:\n${headers}")
  endif()
  # The hashed names are cached for a year, the others revalidate.
  if(name MATCHES "^assets/")
    set(cache "public, max-age=31536000, immutable")
  else()
    set(cache "no-cache")
  endif()
  if(NOT field_Cache-Control STREQUAL cache)
    stop("${name} came with Cache-Control \"${field_Cache-Control}\", not \"${cache}\"")
  endif()
  set(tag "${field_ETag}")
  set(get "${headers}")
  # curl -I writes the header where the body would go.
  fetch("${name}" -I)
  if(NOT headers STREQUAL get)
    stop("HEAD of ${name} is not GET's header:\n${headers}\nGET:\n${get}")
  endif()

  # Each copy decoded; each representation revalidates with its own tag.
  foreach(coding gzip br)
    fetch("${name}" -H "Accept-Encoding: ${coding}")
    if(NOT status STREQUAL "200")
      stop("${name} with ${coding} came as:\n${headers}")
    endif()
    if(field_Content-Encoding STREQUAL coding)
      if(coding STREQUAL "gzip")
        math(EXPR gzipped "${gzipped} + 1")
        decoded("the gzip copy of ${name}" "${found_gzip}" "${file}")
      else()
        math(EXPR brotlied "${brotlied} + 1")
        decoded("the brotli copy of ${name}" "${found_brotli}" "${file}")
      endif()
    else()
      expect("${name} with ${coding}" 200 "${file}" 0 ${n})
    endif()
    set(coded_tag "${field_ETag}")
    fetch("${name}" -H "Accept-Encoding: ${coding}" -H "If-None-Match: ${coded_tag}")
    if(NOT status STREQUAL "304" OR NOT got_size EQUAL 0 OR NOT field_ETag STREQUAL coded_tag OR
       NOT field_Cache-Control STREQUAL cache)
      stop("${name} with ${coding} revalidated with ${coded_tag} came as:\n${headers}")
    endif()
  endforeach()
  fetch("${name}" -H "If-None-Match: ${tag}")
  # libmicrohttpd 0.9.75 adds Content-Length: 0 to every 304, and no call
  # of its takes it off.
  if(NOT status STREQUAL "304" OR tag STREQUAL "" OR
     (headers MATCHES "\nContent-Length:" AND NOT (EXAMPLE STREQUAL "web-c" AND
                                                   field_Content-Length STREQUAL "0")))
    stop("${name} revalidated with ${tag} came as:\n${headers}")
  endif()

  # Ranges: the first byte, the last, and none past the end, which 1.4.0
  # answered with the bytes of the entries beside it.
  fetch("${name}" -H "Range: bytes=0-0")
  expect("the first byte of ${name}" 206 "${file}" 0 1)
  math(EXPR last "${n} - 1")
  if(NOT field_Content-Range STREQUAL "bytes 0-0/${n}")
    stop("the first byte of ${name} came as:\n${headers}")
  endif()
  fetch("${name}" -H "Range: bytes=-1")
  expect("the last byte of ${name}" 206 "${file}" ${last} 1)
  math(EXPR past "${n} + 100")
  math(EXPR far "${n} + 200")
  foreach(range "${n}-" "${past}-${far}")
    fetch("${name}" -H "Range: bytes=${range}")
    if(NOT status STREQUAL "416" OR NOT field_Content-Range STREQUAL "bytes */${n}" OR
       NOT got_size EQUAL 22 OR NOT field_Content-Length STREQUAL "22")
      stop("bytes=${range} of ${name} came as:\n${headers}")
    endif()
  endforeach()
endforeach()
if(gzipped EQUAL 0 OR brotlied EQUAL 0)
  stop("${gzipped} entries came gzipped and ${brotlied} in brotli")
endif()

# The guide, over 4 KiB, in parts.
set(guide "${site}/guide.txt")
file(SIZE "${guide}" n)
math(EXPR rest "${n} - 4000")
fetch("guide.txt" -H "Range: bytes=4000-")
expect("the guide from 4000" 206 "${guide}" 4000 ${rest})
math(EXPR last "${n} - 1")
if(NOT field_Content-Range STREQUAL "bytes 4000-${last}/${n}")
  stop("the guide from 4000 came as:\n${headers}")
endif()
math(EXPR from "${n} - 100")
fetch("guide.txt" -H "Range: bytes=-100")
expect("the guide's last 100 bytes" 206 "${guide}" ${from} 100)
fetch("guide.txt" -H "Range: bytes=10-19")
set(tag "${field_ETag}")
expect("ten bytes of the guide" 206 "${guide}" 10 10)
fetch("guide.txt" -H "Range: bytes=10-19" -H "If-Range: ${tag}")
expect("the guide's range with If-Range of its tag" 206 "${guide}" 10 10)
fetch("guide.txt" -H "Range: bytes=10-19" -H "If-Range: \"changed\"")
expect("the guide's range with If-Range of another tag" 200 "${guide}" 0 ${n})
fetch("guide.txt" -H "Range: bytes=0-1,10-19")
expect("several ranges of the guide" 200 "${guide}" 0 ${n})
# A range of the gzip copy, and of the brotli copy: slices of the copy sent.
foreach(coding gzip br)
  fetch("guide.txt" -H "Accept-Encoding: ${coding}")
  file(RENAME "${got}" "${got}.${coding}")
  set(whole ${got_size})
  fetch("guide.txt" -H "Accept-Encoding: ${coding}" -H "Range: bytes=5-24")
  expect("a range of the guide's ${coding} copy" 206 "${got}.${coding}" 5 20)
  if(NOT field_Content-Encoding STREQUAL coding OR
     NOT field_Content-Range MATCHES "^bytes 5-24/${whole}$")
    stop("a range of the guide's ${coding} copy came as:\n${headers}")
  endif()
endforeach()

# A client-side route gets the page; a missing script, JSON and other
# methods do not.
set(page "${site}/index.html")
file(SIZE "${page}" n)
foreach(route "settings" "settings/profile" "users/42/")
  # No ; in an argument: a CMake list would split it.
  fetch("${route}" -H "Accept: text/html,application/xhtml+xml,*/*")
  expect("the route /${route}" 200 "${page}" 0 ${n})
endforeach()
foreach(row "assets/index-0ld.js|text/html,*/*" "api/users|application/json"
            "nothing.css|*/*")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 accept)
  fetch("${name}" -H "Accept: ${accept}")
  file(READ "${got}" body)
  if(NOT status STREQUAL "404" OR NOT body STREQUAL "Not Found\n")
    stop("/${name} asking for ${accept} came as:\n${headers}${body}")
  endif()
  set(get "${headers}")
  fetch("${name}" -I -H "Accept: ${accept}")
  if(NOT headers STREQUAL get)
    stop("HEAD of /${name} is not GET's header:\n${headers}\nGET:\n${get}")
  endif()
endforeach()
fetch("guide.txt" -X POST -d "x")
if(NOT status STREQUAL "405" OR NOT headers MATCHES "\nAllow: GET, HEAD\n")
  stop("POST came as:\n${headers}")
endif()

# The page in a browser with a profile of its own, at a route. Chromium
# refuses to run as root with its sandbox. The virtual time budget makes
# --dump-dom wait for the script's fetch.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(sandbox "")
if(uid STREQUAL "0")
  set(sandbox --no-sandbox)
endif()
file(MAKE_DIRECTORY "${WORK}/profile")
execute_process(COMMAND "${found_chromium}" --headless ${sandbox} --disable-gpu --no-first-run
                        --disable-background-networking --disable-component-update --disable-sync
                        "--user-data-dir=${WORK}/profile" --virtual-time-budget=10000
                        --dump-dom "${url}settings/profile"
                RESULT_VARIABLE rc OUTPUT_VARIABLE dom ERROR_VARIABLE err TIMEOUT 120)
file(READ "${site}/data/message.json" json)
string(JSON text GET "${json}" text)
string(FIND "${dom}" "<p id=\"message\">${text}</p>" at)
string(FIND "${dom}" "<code id=\"route\">/settings/profile</code>" route)
if(NOT rc EQUAL 0 OR at LESS 0 OR route LESS 0)
  stop("Chromium (${rc}) did not show \"${text}\" at /settings/profile:\n${dom}\n${err}")
endif()
stop("")
