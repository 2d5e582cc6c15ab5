# embedsrc_embed(<target> <variable> <file>)
#
# Embeds <file> (relative paths start at the calling directory's source
# folder) into <target> as v_mpg_<variable>, regenerated whenever the file
# or the tool changes, and puts embedsrc/<variable>.h on the target's
# include path. <target> may be an executable or any kind of library, and
# may come from another directory.
#
# The tool that runs is EMBEDSRC_HOST_EXECUTABLE when set, otherwise
# embedsrc::embedsrc: the package's, the one built beside the caller, or in
# a cross build one built for the build machine.

set(EMBEDSRC_HOST_EXECUTABLE "" CACHE FILEPATH
  "embedsrc for the build machine, run by embedsrc_embed instead of building one")
if(EMBEDSRC_HOST_EXECUTABLE AND
   (NOT EXISTS "${EMBEDSRC_HOST_EXECUTABLE}" OR IS_DIRECTORY "${EMBEDSRC_HOST_EXECUTABLE}"))
  message(FATAL_ERROR
    "EMBEDSRC_HOST_EXECUTABLE is \"${EMBEDSRC_HOST_EXECUTABLE}\", which is not a file: "
    "name an embedsrc that runs on this machine, or leave it empty")
endif()

function(embedsrc_embed target variable file)
  if(NOT variable MATCHES "^[A-Za-z0-9_]+$")
    message(FATAL_ERROR
      "embedsrc_embed: \"${variable}\" cannot name v_mpg_${variable}: "
      "use only letters, digits and underscores")
  endif()
  if(NOT TARGET "${target}")
    message(FATAL_ERROR "embedsrc_embed: there is no target \"${target}\"")
  endif()
  get_filename_component(input "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")

  # One folder per target, so the same name on two targets cannot collide.
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/embedsrc_embed/${target}")
  set(header "${dir}/include/embedsrc/${variable}.h")

  # v_mpg_<variable>_length is sizeof the array: the file's size plus one,
  # for the zero that ends the string literal. Default visibility keeps the
  # data reachable from a shared library built with hidden visibility.
  file(CONFIGURE OUTPUT "${header}" @ONLY CONTENT [[
/* Made by embedsrc_embed from @input@. */
#ifndef EMBEDSRC_@variable@_H
#define EMBEDSRC_@variable@_H
#ifdef __cplusplus
extern "C" {
#endif
#if defined(__GNUC__) && defined(__ELF__)
#pragma GCC visibility push(default)
#endif
extern const unsigned char v_mpg_@variable@[];
extern const int v_mpg_@variable@_length; /* the file's size plus one */
#if defined(__GNUC__) && defined(__ELF__)
#pragma GCC visibility pop
#endif
#ifdef __cplusplus
}
#endif
#endif
]])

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
    target_include_directories("${owner}" PRIVATE "${dir}/include")
    target_include_directories("${target}" INTERFACE "$<BUILD_INTERFACE:${dir}/include>")
  else()
    set(owner "${target}")
    target_include_directories("${target}" PUBLIC "$<BUILD_INTERFACE:${dir}/include>")
  endif()

  # The data is compiled behind its header, so the compiler checks the two
  # against each other and C++ gives the definitions C linkage. C warns
  # about every initialised extern and pedantic compilers about long
  # literals, and all the generated definitions are one: -w quiets just
  # this file. A multi-config build keeps each configuration's data apart,
  # so switching between built configurations redoes nothing.
  if(CMAKE_CXX_COMPILER_LOADED)
    set(ext cpp)
  else()
    set(ext c)
  endif()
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
    set(data "${d}/${variable}.inc")
    file(CONFIGURE OUTPUT "${d}/${variable}.${ext}" @ONLY CONTENT [[
#include "embedsrc/@variable@.h"
#include "@data@"
]])
    list(APPEND sources "${d}/${variable}.${ext}")
  endforeach()
  set_source_files_properties(${sources} TARGET_DIRECTORY "${owner}" PROPERTIES COMPILE_OPTIONS -w)
  target_sources("${owner}" PRIVATE "${dir}${sub}/${variable}.${ext}")

  if(EMBEDSRC_HOST_EXECUTABLE)
    set(tool "${EMBEDSRC_HOST_EXECUTABLE}")
    set(toolfile "${EMBEDSRC_HOST_EXECUTABLE}")
  else()
    set(tool embedsrc::embedsrc)
    set(toolfile "$<TARGET_FILE:embedsrc::embedsrc>")
  endif()
  # The command and the target that runs it live here, so the embedding
  # also works on a target made in another directory.
  add_custom_command(OUTPUT "${dir}${sub}/${variable}.inc"
    COMMAND "${tool}" "${variable}" "${input}" "${dir}${sub}/${variable}.inc"
    DEPENDS "${input}" "${toolfile}"
    COMMENT "Embedding ${file} as v_mpg_${variable}"
    VERBATIM)
  add_custom_target("${target}.embedsrc.${variable}" DEPENDS "${dir}${sub}/${variable}.inc")
  if(TARGET embedsrc_host)
    add_dependencies("${target}.embedsrc.${variable}" embedsrc_host)
  endif()
  add_dependencies("${owner}" "${target}.embedsrc.${variable}")
endfunction()
