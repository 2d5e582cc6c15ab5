# embedsrc_embed(<target> <variable> <file>)
#
# Embeds <file> (relative paths start at the calling directory's source
# folder) into <target> as v_mpg_<variable>, regenerated whenever the file
# or the tool changes, and puts embedsrc/<variable>.h on the target's
# include path. Call it in the directory that creates <target>.

function(embedsrc_embed target variable file)
  if(NOT variable MATCHES "^[A-Za-z0-9_]+$")
    message(FATAL_ERROR
      "embedsrc_embed: \"${variable}\" cannot name v_mpg_${variable}: "
      "use only letters, digits and underscores")
  endif()
  get_filename_component(input "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")

  # One folder per target, so the same name on two targets cannot collide.
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/embedsrc_embed/${target}")
  set(data "${dir}/${variable}.inc")
  set(header "${dir}/include/embedsrc/${variable}.h")

  # v_mpg_<variable>_length is sizeof the array: the file's size plus one,
  # for the zero that ends the string literal.
  file(CONFIGURE OUTPUT "${header}" @ONLY CONTENT [[
/* Made by embedsrc_embed from @input@. */
#ifndef EMBEDSRC_@variable@_H
#define EMBEDSRC_@variable@_H
#ifdef __cplusplus
extern "C" {
#endif
extern const unsigned char v_mpg_@variable@[];
extern const int v_mpg_@variable@_length; /* the file's size plus one */
#ifdef __cplusplus
}
#endif
#endif
]])

  # The data is compiled behind its header, so the compiler checks the two
  # against each other and C++ gives the definitions C linkage. C warns about
  # every initialised extern, and all the generated definitions are one: -w
  # quiets just this file.
  if(CMAKE_CXX_COMPILER_LOADED)
    set(source "${dir}/${variable}.cpp")
  else()
    set(source "${dir}/${variable}.c")
    set_source_files_properties("${source}" PROPERTIES COMPILE_OPTIONS -w)
  endif()
  file(CONFIGURE OUTPUT "${source}" @ONLY CONTENT [[
#include "embedsrc/@variable@.h"
#include "@data@"
]])

  add_custom_command(OUTPUT "${data}"
    COMMAND embedsrc::embedsrc "${variable}" "${input}" "${data}"
    DEPENDS "${input}" "$<TARGET_FILE:embedsrc::embedsrc>"
    COMMENT "Embedding ${file} as v_mpg_${variable}"
    VERBATIM)
  target_sources(${target} PRIVATE "${source}" "${data}")
  target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${dir}/include>")
endfunction()
