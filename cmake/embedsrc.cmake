# embedsrc_embed(<target> <variable> <file>
#                [DEPENDS <target-or-file>...] [ALIGN <n>] [SECTION <name>])
#
# Embeds <file> into <target> as v_mpg_<variable>, regenerated whenever the
# file or the tool changes, and puts embedsrc/<variable>.h on the target's
# include path. The header defines v_mpg_<variable>_size, the file's size as
# a constant, and declares the array with its bound. <target> may be an
# executable or any kind of library (an ALIAS names the target it stands
# for), and may come from another directory.
#
# <file>
#   Relative paths start at the calling directory's source folder.
# DEPENDS
#   Targets or files that must be brought up to date first, such as the
#   custom target or the output of a command that makes <file> elsewhere in
#   the build. Relative files start where <file> does.
# ALIGN
#   The array's alignment in bytes, a power of two (at most 8192 on
#   Windows). GCC and Clang only.
# SECTION
#   The object file section that holds the array, letters, digits, "_" and
#   "." only. GCC and Clang only, not on Apple platforms.
#
# The tool that runs is EMBEDSRC_HOST_EXECUTABLE when set, otherwise
# embedsrc::embedsrc: the package's, the one built beside the caller, or in
# a cross build one built for the build machine.
#
#   embedsrc_embed(app logo assets/logo.png ALIGN 16)
#
# embedsrc_install(<target> [DESTINATION <dir>])
#
# Installs every header that embedsrc_embed makes for <target>, also those
# of later calls, as <dir>/embedsrc/<variable>.h, and puts <dir> on the
# include path of the installed target. <dir> defaults to
# CMAKE_INSTALL_INCLUDEDIR when GNUInstallDirs has set it, and to include.
#
#   install(TARGETS assets EXPORT assets)
#   embedsrc_install(assets)
#
# Properties kept on the target: EMBEDSRC_VARIABLES, the names embedded so
# far; EMBEDSRC_HEADERS, their headers.

# The header of one embedding. It is written at configure time when the
# file exists and at build time by this script, and only when the size
# changes, so the sources that include it recompile only then.
function(_embedsrc_header header variable size)
  file(CONFIGURE OUTPUT "${header}" @ONLY CONTENT [[
/* v_mpg_@variable@, made by embedsrc_embed. */
#ifndef EMBEDSRC_@variable@_H
#define EMBEDSRC_@variable@_H
#define v_mpg_@variable@_size @size@ /* the file's size in bytes */
#ifdef __cplusplus
extern "C" {
#endif
#if defined(__GNUC__) && defined(__ELF__)
#pragma GCC visibility push(default)
#endif
/* The file's bytes and the zero that ends them. */
extern const unsigned char v_mpg_@variable@[v_mpg_@variable@_size + 1];
extern const int v_mpg_@variable@_length; /* the file's size plus one */
#if defined(__GNUC__) && defined(__ELF__)
#pragma GCC visibility pop
#endif
#ifdef __cplusplus
}
#endif
#endif
]])
endfunction()

# At build time: cmake -DSOURCE=<folder> -P embedsrc.cmake, from the folder
# of sizes.cmake, brings its headers up to date.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  macro(_embedsrc_size variable file)
    get_filename_component(path "${file}" ABSOLUTE BASE_DIR "${SOURCE}")
    file(SIZE "${path}" size)
    _embedsrc_header("include/embedsrc/${variable}.h" "${variable}" "${size}")
  endmacro()
  include(sizes.cmake)
  return()
endif()

set(EMBEDSRC_HOST_EXECUTABLE "" CACHE FILEPATH
  "embedsrc for the build machine, run by embedsrc_embed instead of building one")
if(EMBEDSRC_HOST_EXECUTABLE AND
   (NOT EXISTS "${EMBEDSRC_HOST_EXECUTABLE}" OR IS_DIRECTORY "${EMBEDSRC_HOST_EXECUTABLE}"))
  message(FATAL_ERROR
    "EMBEDSRC_HOST_EXECUTABLE is \"${EMBEDSRC_HOST_EXECUTABLE}\", which is not a file: "
    "name an embedsrc that runs on this machine, or leave it empty")
endif()

# The target a call names: an ALIAS stands for the target it names, and an
# IMPORTED one has nothing to compile into.
function(_embedsrc_target fn target out)
  if(NOT TARGET "${target}")
    message(FATAL_ERROR "${fn}: there is no target \"${target}\"")
  endif()
  get_target_property(real "${target}" ALIASED_TARGET)
  if(real)
    set(target "${real}")
  endif()
  get_target_property(imported "${target}" IMPORTED)
  if(imported)
    message(FATAL_ERROR "${fn}: \"${target}\" is an IMPORTED target, built elsewhere: "
      "embed into a target of this project")
  endif()
  set(${out} "${target}" PARENT_SCOPE)
endfunction()

function(embedsrc_embed target variable file)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "ALIGN;SECTION" "DEPENDS")
  if(arg_UNPARSED_ARGUMENTS)
    list(GET arg_UNPARSED_ARGUMENTS 0 word)
    message(FATAL_ERROR "embedsrc_embed: unknown argument \"${word}\" for v_mpg_${variable}")
  endif()
  foreach(key IN LISTS arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "embedsrc_embed: ${key} needs a value for v_mpg_${variable}")
  endforeach()
  if(NOT variable MATCHES "^[A-Za-z0-9_]+$")
    message(FATAL_ERROR
      "embedsrc_embed: \"${variable}\" cannot name v_mpg_${variable}: "
      "use only letters, digits and underscores")
  endif()
  _embedsrc_target(embedsrc_embed "${target}" target)
  get_target_property(taken "${target}" EMBEDSRC_VARIABLES)
  if(taken AND variable IN_LIST taken)
    message(FATAL_ERROR
      "embedsrc_embed: \"${target}\" already embeds v_mpg_${variable}: give each file its own name")
  endif()
  set_property(TARGET "${target}" APPEND PROPERTY EMBEDSRC_VARIABLES "${variable}")
  get_filename_component(input "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")

  # An INTERFACE library compiles nothing itself, and its sources would be
  # compiled into every target that links it, defining the data many
  # times: a static library of its own holds the data once.
  get_target_property(type "${target}" TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(owner "${target}.embedsrc")
    if(NOT TARGET "${owner}")
      add_library("${owner}" STATIC)
      set_target_properties("${owner}" PROPERTIES POSITION_INDEPENDENT_CODE ON)
      target_link_libraries("${target}" INTERFACE "${owner}")
    endif()
    set(scope INTERFACE)
  else()
    set(owner "${target}")
    set(scope PUBLIC)
  endif()

  # Compiled as C where the owner's folder has C, which compiles a large
  # literal several times faster than C++ does with clang; enabling C here
  # would leave it half enabled in the caller.
  get_target_property(ownerdir "${owner}" SOURCE_DIR)
  get_directory_property(has_c DIRECTORY "${ownerdir}" DEFINITION CMAKE_C_COMPILER_LOADED)
  if(has_c)
    set(lang C)
    set(ext c)
  else()
    set(lang CXX)
    set(ext cpp)
  endif()
  get_directory_property(compiler DIRECTORY "${ownerdir}" DEFINITION CMAKE_${lang}_COMPILER_ID)
  get_directory_property(system DIRECTORY "${ownerdir}" DEFINITION CMAKE_SYSTEM_NAME)

  set(attrs "")
  set(low 1)
  if(DEFINED arg_ALIGN OR DEFINED arg_SECTION)
    if(NOT compiler MATCHES "^(GNU|Clang|AppleClang)$")
      message(FATAL_ERROR "embedsrc_embed: ALIGN and SECTION need GCC or Clang, and "
        "v_mpg_${variable} is compiled by ${compiler}")
    endif()
  endif()
  if(DEFINED arg_ALIGN)
    set(max 1073741824)
    if(system MATCHES "^(Windows|CYGWIN|MSYS)$")
      set(max 8192) # the largest alignment a PE/COFF section has
    endif()
    if(arg_ALIGN MATCHES "^[1-9][0-9]*$" AND arg_ALIGN LESS_EQUAL max)
      math(EXPR low "${arg_ALIGN} & (${arg_ALIGN} - 1)")
    endif()
    if(NOT low EQUAL 0)
      message(FATAL_ERROR "embedsrc_embed: ALIGN ${arg_ALIGN} for v_mpg_${variable} "
        "is not a power of two up to ${max}")
    endif()
    list(APPEND attrs "aligned(${arg_ALIGN})")
  endif()
  if(DEFINED arg_SECTION)
    if(NOT arg_SECTION MATCHES "^[A-Za-z_.][A-Za-z0-9_.]*$")
      message(FATAL_ERROR "embedsrc_embed: SECTION \"${arg_SECTION}\" for v_mpg_${variable} "
        "must be letters, digits, \"_\" and \".\", not starting with a digit")
    endif()
    if(compiler STREQUAL "AppleClang" OR system MATCHES "^(Darwin|iOS|tvOS|watchOS)$")
      message(FATAL_ERROR "embedsrc_embed: SECTION for v_mpg_${variable} cannot be "
        "honoured on Apple platforms, whose sections are named \"segment,section\"")
    endif()
    list(APPEND attrs "section(\"${arg_SECTION}\")")
  endif()
  set(decl "")
  if(attrs)
    list(JOIN attrs ", " attrs)
    set(decl "extern const unsigned char v_mpg_${variable}[] __attribute__((${attrs}));\n")
  endif()

  # One folder per target and calling folder, so the same name on two
  # targets cannot collide.
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/embedsrc_embed/${target}")
  set(header "${dir}/include/embedsrc/${variable}.h")
  if(EXISTS "${input}" AND NOT IS_DIRECTORY "${input}")
    file(SIZE "${input}" size)
    _embedsrc_header("${header}" "${variable}" "${size}")
  endif()
  set_property(TARGET "${target}" APPEND PROPERTY EMBEDSRC_HEADERS "${header}")
  target_include_directories("${target}" ${scope} "$<BUILD_INTERFACE:${dir}/include>")
  if(NOT owner STREQUAL target)
    target_include_directories("${owner}" PRIVATE "${dir}/include")
  endif()

  # The tool's output comes before the bounded declaration, so a header
  # whose size is stale does not compile, and after any attributes, which
  # a declaration must carry before the definition. C++ gives the
  # definitions C linkage, and the data is visible from a shared library
  # built with hidden visibility. -w quiets just this file: C warns about every
  # initialised extern and pedantic compilers about long literals. A
  # multi-config build keeps each configuration's data apart, so switching
  # between built configurations redoes nothing.
  get_property(multi GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi)
    set(sub "/$<CONFIG>")
    list(TRANSFORM CMAKE_CONFIGURATION_TYPES PREPEND "${dir}/" OUTPUT_VARIABLE dirs)
  else()
    set(sub "")
    set(dirs "${dir}")
  endif()
  set(sources "")
  foreach(d IN LISTS dirs)
    file(CONFIGURE OUTPUT "${d}/${variable}.${ext}" @ONLY CONTENT [[
#ifdef __cplusplus
extern "C" {
#endif
#if defined(__GNUC__) && defined(__ELF__)
#pragma GCC visibility push(default)
#endif
@decl@#include "@variable@.inc"
#if defined(__GNUC__) && defined(__ELF__)
#pragma GCC visibility pop
#endif
#ifdef __cplusplus
}
#endif
#include "embedsrc/@variable@.h"
]])
    list(APPEND sources "${d}/${variable}.${ext}")
  endforeach()
  set_source_files_properties(${sources} TARGET_DIRECTORY "${owner}" PROPERTIES
    COMPILE_OPTIONS "-w;$<$<${lang}_COMPILER_ID:GNU>:-pipe>")
  target_sources("${owner}" PRIVATE "${dir}${sub}/${variable}.${ext}")

  # The commands live in the calling folder, so that relative names work
  # from there. From the owner's own folder they are the owner's; from any
  # other, they belong to one target per folder that the owner waits for.
  if(ownerdir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    set(host "${owner}")
  else()
    get_directory_property(host "_embedsrc_host_${owner}")
    if(NOT host)
      get_property(n GLOBAL PROPERTY "_embedsrc_hosts_${owner}")
      if(NOT n)
        set(n 0)
      endif()
      math(EXPR n "${n} + 1")
      set_property(GLOBAL PROPERTY "_embedsrc_hosts_${owner}" ${n})
      set(host "${owner}.embedsrc.${n}")
      add_custom_target("${host}")
      add_dependencies("${owner}" "${host}")
      set_directory_properties(PROPERTIES "_embedsrc_host_${owner}" "${host}")
    endif()
  endif()

  set(deps "")
  foreach(d IN LISTS arg_DEPENDS)
    if(NOT TARGET "${d}")
      get_filename_component(d "${d}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    list(APPEND deps "${d}")
  endforeach()
  if(EMBEDSRC_HOST_EXECUTABLE)
    set(tool "${EMBEDSRC_HOST_EXECUTABLE}")
    set(toolfiles "${EMBEDSRC_HOST_EXECUTABLE}")
  else()
    set(tool embedsrc::embedsrc)
    set(toolfiles "$<TARGET_FILE:embedsrc::embedsrc>")
    if(TARGET embedsrc_host)
      list(APPEND toolfiles embedsrc_host)
    endif()
  endif()
  add_custom_command(OUTPUT "${dir}${sub}/${variable}.inc"
    COMMAND "${tool}" "${variable}" "${input}" "${dir}${sub}/${variable}.inc"
    DEPENDS "${input}" ${toolfiles} ${deps}
    COMMENT "Embedding ${file} as v_mpg_${variable}"
    VERBATIM)
  target_sources("${host}" PRIVATE "${dir}${sub}/${variable}.inc")

  # The headers of a folder's calls are written by one step at the end of
  # the folder, which costs one cmake run for all of them.
  file(RELATIVE_PATH rel "${CMAKE_CURRENT_SOURCE_DIR}" "${input}")
  set(eq "")
  while(rel MATCHES "]${eq}]")
    string(APPEND eq "=")
  endwhile()
  set_property(DIRECTORY APPEND_STRING PROPERTY "_embedsrc_sizes_${host}"
    "_embedsrc_size(${variable} [${eq}[${rel}]${eq}])\n")
  set_property(DIRECTORY APPEND PROPERTY "_embedsrc_inputs_${host}" "${input}" ${deps})
  set_property(DIRECTORY APPEND PROPERTY "_embedsrc_headers_${host}" "${header}")
  get_directory_property(hosts _embedsrc_hosts)
  if(NOT hosts)
    cmake_language(DEFER CALL _embedsrc_sizes)
  endif()
  if(NOT host IN_LIST hosts)
    set_property(DIRECTORY APPEND PROPERTY _embedsrc_hosts "${host}")
    set_directory_properties(PROPERTIES "_embedsrc_dir_${host}" "${dir}")
  endif()
endfunction()

# At the end of a folder that embeds, one step for each target there
# writes the headers of all its calls.
function(_embedsrc_sizes)
  get_directory_property(hosts _embedsrc_hosts)
  foreach(host IN LISTS hosts)
    get_directory_property(dir "_embedsrc_dir_${host}")
    get_directory_property(sizes "_embedsrc_sizes_${host}")
    get_directory_property(inputs "_embedsrc_inputs_${host}")
    get_directory_property(headers "_embedsrc_headers_${host}")
    file(CONFIGURE OUTPUT "${dir}/sizes.cmake" CONTENT "${sizes}")
    add_custom_command(OUTPUT "${dir}/sizes.stamp"
      BYPRODUCTS ${headers}
      COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}"
              -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
      COMMAND "${CMAKE_COMMAND}" -E touch sizes.stamp
      DEPENDS ${inputs} "${dir}/sizes.cmake" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
      WORKING_DIRECTORY "${dir}"
      VERBATIM)
    target_sources("${host}" PRIVATE "${dir}/sizes.stamp")
  endforeach()
endfunction()

function(embedsrc_install target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESTINATION" "")
  if(arg_UNPARSED_ARGUMENTS OR arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "embedsrc_install: expected embedsrc_install(<target> [DESTINATION <dir>]), "
      "not \"${ARGN}\"")
  endif()
  _embedsrc_target(embedsrc_install "${target}" target)
  if(DEFINED arg_DESTINATION)
    set(dest "${arg_DESTINATION}")
  elseif(CMAKE_INSTALL_INCLUDEDIR)
    set(dest "${CMAKE_INSTALL_INCLUDEDIR}")
  else()
    set(dest include)
  endif()
  get_target_property(type "${target}" TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories("${target}" INTERFACE "$<INSTALL_INTERFACE:${dest}>")
  else()
    target_include_directories("${target}" PUBLIC "$<INSTALL_INTERFACE:${dest}>")
  endif()
  # Read when the install rules are made, so later calls are in it too.
  install(FILES "$<TARGET_PROPERTY:${target},EMBEDSRC_HEADERS>" DESTINATION "${dest}/embedsrc")
endfunction()
