# Checks that the README shows the example Makefile, meson.build and
# bundle, which the tests run, word for word.
#
#   cmake -DSOURCE=<repo> -P recipes.cmake

file(READ "${SOURCE}/README.md" readme)
foreach(pair "make;examples/make/Makefile" "meson;examples/meson/meson.build"
             "cmake;examples/bundle/CMakeLists.txt" "c;examples/bundle/serve.c")
  list(GET pair 0 lang)
  list(GET pair 1 path)
  file(READ "${SOURCE}/${path}" text)
  string(FIND "${readme}" "```${lang}\n${text}```\n" at)
  if(at LESS 0)
    message(SEND_ERROR "README.md does not show ${path} as it is, in a ${lang} block")
  endif()
endforeach()
