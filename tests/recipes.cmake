# Checks that the README shows the example Makefile, Meson and CMake
# projects and bundles, which the tests run, word for word; and that every link in the
# README and docs/ leads somewhere: a heading of the file named, or a file
# of the repository.
#
#   cmake -DSOURCE=<repo> -P recipes.cmake

cmake_minimum_required(VERSION 3.20)

file(READ "${SOURCE}/README.md" readme)
foreach(pair "make;examples/make/Makefile" "c;examples/make/main.c"
             "meson;examples/meson/meson.build" "meson;examples/meson/embedsrc/meson.build"
             "cmake;examples/meson/CMakeLists.txt" "cpp;examples/meson/main.cpp"
             "cmake;examples/bundle/CMakeLists.txt" "c;examples/bundle/serve.c"
             "cmake;examples/serve/CMakeLists.txt" "cpp;examples/serve/serve.cpp"
             "cmake;examples/web/CMakeLists.txt" "cpp;examples/web/web.cpp"
             "cmake;examples/npm/CMakeLists.txt"
             "cmake;examples/web-c/CMakeLists.txt" "c;examples/web-c/web.c")
  list(GET pair 0 lang)
  list(GET pair 1 path)
  file(READ "${SOURCE}/${path}" text)
  string(FIND "${readme}" "```${lang}\n${text}```\n" at)
  if(at LESS 0)
    message(SEND_ERROR "README.md does not show ${path} as it is, in a ${lang} block")
  endif()
endforeach()

# The anchors GitHub gives a file's headings: lower case, punctuation but
# - and _ dropped, blanks made -, and -1, -2 ... after a repeated one.
function(anchors path var)
  # Headings outside the code blocks, whose comments start with # too.
  file(READ "${path}" text)
  set(prose "")
  string(FIND "${text}" "\n```" at)
  while(NOT at EQUAL -1)
    string(SUBSTRING "${text}" 0 ${at} before)
    string(APPEND prose "${before}")
    math(EXPR at "${at} + 4")
    string(SUBSTRING "${text}" ${at} -1 text)
    string(FIND "${text}" "\n```" at)
    math(EXPR at "${at} + 4")
    string(SUBSTRING "${text}" ${at} -1 text)
    string(FIND "${text}" "\n```" at)
  endwhile()
  string(APPEND prose "${text}")
  string(REGEX MATCHALL "\n#+ [^\n]*" lines "\n${prose}")
  set(seen "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^\n#+ " "" a "${line}")
    string(TOLOWER "${a}" a)
    string(REGEX REPLACE "[^a-z0-9 _-]" "" a "${a}")
    string(REPLACE " " "-" a "${a}")
    set(n "")
    set(i 0)
    while("${a}${n}" IN_LIST seen)
      math(EXPR i "${i} + 1")
      set(n "-${i}")
    endwhile()
    list(APPEND seen "${a}${n}")
  endforeach()
  set(${var} "${seen}" PARENT_SCOPE)
endfunction()

file(GLOB docs RELATIVE "${SOURCE}" "${SOURCE}/docs/*.md")
foreach(doc README.md ${docs})
  file(READ "${SOURCE}/${doc}" text)
  get_filename_component(dir "${SOURCE}/${doc}" DIRECTORY)
  # Code is no prose: a C++ lambda such as [body](size_t n) is no link.
  string(REGEX REPLACE "\n```[^`]*\n```" "" text "${text}")
  # Brackets would hold a list's elements together.
  string(REPLACE "](" "<link>" text "${text}")
  string(REPLACE "[" "" text "${text}")
  string(REPLACE "]" "" text "${text}")
  string(REGEX MATCHALL "<link>[^)]+" links "${text}")
  foreach(link IN LISTS links)
    string(SUBSTRING "${link}" 6 -1 link)
    if(link MATCHES "^[a-z]+:")
      continue()
    endif()
    string(REGEX MATCH "#.*" anchor "${link}")
    string(REGEX REPLACE "#.*" "" target "${link}")
    if(target STREQUAL "")
      set(target "${SOURCE}/${doc}")
    else()
      get_filename_component(target "${dir}/${target}" ABSOLUTE)
    endif()
    if(NOT EXISTS "${target}")
      message(SEND_ERROR "${doc} links to ${link}, which is not in the repository")
    elseif(anchor)
      anchors("${target}" known)
      string(SUBSTRING "${anchor}" 1 -1 anchor)
      if(NOT anchor IN_LIST known)
        message(SEND_ERROR "${doc} links to ${link}, which names no heading there")
      endif()
    endif()
  endforeach()
endforeach()
