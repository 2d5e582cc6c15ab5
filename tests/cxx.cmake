# Builds the project in cxx/ with one compiler: the C++ objects under
# strict warnings from C++11 to C++23 and C99, checked against their files
# from C++17 and C++20, and shared by two libraries and a program. Then
# grows a file embedded with RUNTIME_SIZE, which must recompile its data
# and its includers, not the data of other files, and one embedded
# without, whose header keeps its NAMESPACE, and adds and removes a
# bundle's file, which change its header in its own names alone. Builds
# a C++-only project, whose data compiles as C++, and the example that
# serves a bundle. Ends with the calls that must be refused.
#
#   cmake -DSOURCE=<repo> -DWORK=<scratch> -DGENERATOR=<generator> \
#         -DCC=<c compiler> -DCXX=<c++ compiler> -P cxx.cmake

cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

need(${CC} ${CXX})

file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/tests/cxx" DESTINATION "${WORK}")
set(src "${WORK}/cxx")
set(b "${WORK}/build")
set(use "-DCMAKE_C_COMPILER=${CC}" "-DCMAKE_CXX_COMPILER=${CXX}" "-DEMBEDSRC_SUBDIR=${SOURCE}")

function(build)
  run("${CMAKE_COMMAND}" --build "${b}")
  if(out MATCHES "warning")
    message(FATAL_ERROR "the build warned:\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()
function(build_and_check)
  build()
  set(out "${out}" PARENT_SCOPE)
  run("${b}/check17" "${src}")
  run("${b}/check20" "${src}")
  run("${b}/odr")
endfunction()

run("${CMAKE_COMMAND}" -S "${src}" -B "${b}" -G "${GENERATOR}" ${use})
build_and_check()

# A header changes with its file's bytes in its own names alone, and
# with a new size in the size too, without RUNTIME_SIZE; what includes it
# compiles again, and the data of every other file does not.
function(labels_only header before)
  renamed("${header}" "${before}")
  if(NOT out MATCHES "check\\.cpp" OR out MATCHES "/logo\\.c\\.o|one_icon\\.c\\.o")
    message(FATAL_ERROR "new bytes did not compile what includes ${header}, or compiled "
      "the data of another file:\n${out}")
  endif()
endfunction()
set(late "${b}/embedsrc_embed/assets/include/embedsrc/app_std_late.h")
file(READ "${late}" before)
file(APPEND "${src}/late.txt" "and grows\n")
build_and_check()
labels_only("${late}" "${before}")
if(NOT out MATCHES "Embedding late.txt as v_mpg_app_std_late")
  message(FATAL_ERROR "a new size under RUNTIME_SIZE was not embedded:\n${out}")
endif()
set(notes "${b}/embedsrc_embed/assets/include/embedsrc/app_text_notes.h")
file(READ "${notes}" before)
file(APPEND "${src}/notes.txt" "and more notes\n")
build_and_check()
file(READ "${notes}" after)
if(before STREQUAL after OR NOT out MATCHES "check\\.cpp")
  message(FATAL_ERROR "a new size did not compile what includes its header:\n${out}")
endif()

# Files that come and go change the bundles' headers in their own names.
set(all "${b}/embedsrc_embed/assets/include/embedsrc/all.h")
file(READ "${all}" before)
file(WRITE "${src}/site/skip/later.txt" "added later\n")
build()
if(NOT out MATCHES "Embedding site/skip/later.txt")
  message(FATAL_ERROR "a file added to a bundle was not embedded:\n${out}")
endif()
labels_only("${all}" "${before}")
file(READ "${all}" before)
file(REMOVE "${src}/site/skip/later.txt")
build_and_check()
labels_only("${all}" "${before}")

# Where C is not enabled the data compiles as C++, and the size that
# RUNTIME_SIZE defines beside it must still have C linkage.
set(p "${WORK}/cxxonly")
file(COPY "${src}/notes.txt" DESTINATION "${p}")
file(SIZE "${p}/notes.txt" size)
file(WRITE "${p}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.20)
project(cxxonly LANGUAGES CXX)
add_subdirectory(\"${SOURCE}\" embedsrc)
add_executable(app main.cpp)
target_compile_features(app PRIVATE cxx_std_17)
embedsrc_embed(app notes notes.txt RUNTIME_SIZE)
")
file(WRITE "${p}/main.cpp" "#include \"embedsrc/notes.h\"
int main() { return !(v_mpg_notes_size == ${size} && embedsrc::notes.view().size() == ${size}); }
")
run("${CMAKE_COMMAND}" -S "${p}" -B "${p}/build" -G "${GENERATOR}" ${use})
run("${CMAKE_COMMAND}" --build "${p}/build")
run("${p}/build/app")

# The example that serves a bundle under a prefix: a file, a folder's
# listing, and a 404 for a name it does not hold.
set(ex "${WORK}/examples")
file(COPY "${SOURCE}/examples/serve" "${SOURCE}/examples/bundle" DESTINATION "${ex}")
run("${CMAKE_COMMAND}" -S "${ex}/serve" -B "${WORK}/serve" -G "${GENERATOR}" ${use}
    "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wpedantic -Werror")
run("${CMAKE_COMMAND}" --build "${WORK}/serve")
run("${WORK}/serve/serve" /static/img/logo.png OUTPUT_FILE "${WORK}/served")
run("${CMAKE_COMMAND}" -E compare_files "${WORK}/served" "${ex}/bundle/site/img/logo.png")
file(SIZE "${ex}/bundle/site/img/logo.png" size)
run("${WORK}/serve/serve" /static/img/)
if(NOT out STREQUAL "/static/img/logo.png (${size} bytes)\n")
  message(FATAL_ERROR "the example listed static/img/ as:\n${out}")
endif()
run("${WORK}/serve/serve" /)
string(REGEX MATCHALL "/static/[^ ]+" listed "${out}")
if(NOT listed STREQUAL "/static/img/logo.png;/static/index.html;/static/style.css")
  message(FATAL_ERROR "the example listed / as:\n${out}")
endif()
foreach(path /static/nothing/ /static/index /index.html)
  fails("^404 Not Found $" "${WORK}/serve/serve" ${path})
endforeach()

# Calls that must stop the configure, with the message each must give.
set(cases
  "embed logo NAMESPACE a-b|NAMESPACE \"a-b\" for v_mpg_logo is not a C\\+\\+ namespace"
  "embed logo NAMESPACE ::a|NAMESPACE \"::a\" for v_mpg_logo is not"
  "embed logo NAMESPACE a::|NAMESPACE \"a::\" for v_mpg_logo is not"
  "embed logo NAMESPACE a::::b|NAMESPACE \"a::::b\" for v_mpg_logo is not"
  "embed logo NAMESPACE app::new|NAMESPACE \"app::new\" for v_mpg_logo is not"
  "embed logo NAMESPACE 9lives|NAMESPACE \"9lives\" for v_mpg_logo is not"
  "embed logo NAMESPACE embedsrc::bundle|NAMESPACE embedsrc::bundle for v_mpg_logo is embedsrc's own"
  "embed class NAMESPACE app|NAMESPACE app for v_mpg_class: \"class\" is not a C\\+\\+ identifier"
  "embed 2x NAMESPACE app|NAMESPACE app for v_mpg_2x: \"2x\" is not a C\\+\\+ identifier"
  "bundle int NAMESPACE app|embedsrc_bundle: NAMESPACE app for v_mpg_int: \"int\" is not"
  "bundle site NAMESPACE a.b|embedsrc_bundle: NAMESPACE \"a.b\" for v_mpg_site is not"
  "bundle site RUNTIME_SIZE|embedsrc_bundle: unknown argument \"RUNTIME_SIZE\"")
set(i 0)
foreach(c IN LISTS cases)
  string(REGEX REPLACE "\\|.*" "" call "${c}")
  string(REGEX REPLACE "^[^|]*\\|" "" message "${c}")
  string(REGEX REPLACE "^embed ([^ ]+)" "embedsrc_embed(app \\1 notes.txt" call "${call}")
  string(REGEX REPLACE "^bundle ([^ ]+)" "embedsrc_bundle(app \\1 DIRECTORY site" call "${call}")
  math(EXPR i "${i} + 1")
  set(p "${WORK}/refused${i}")
  file(COPY "${src}/notes.txt" "${src}/site" DESTINATION "${p}")
  file(WRITE "${p}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.20)
project(refused LANGUAGES C)
add_subdirectory(\"${SOURCE}\" embedsrc)
add_executable(app main.c)
${call})
")
  file(WRITE "${p}/main.c" "int main(void) { return 0; }\n")
  fails("${message}" "${CMAKE_COMMAND}" -S "${p}" -B "${p}/build" -G "${GENERATOR}" ${use})
endforeach()
