# The assembler route of embedsrc_embed and of the files of bundles: the
# bytes reach the object through the assembler's .incbin, in the time the
# assembler takes to copy them, instead of through the C text, whose
# compile costs about 0.13 s and 20 bytes of memory for each byte.
#
# embedsrc-gen writes, at build time, a .S file that names the input by its
# file name and defines what the C text defines, under the same names
# (v_mpg_<variable>, _length, _size, the own names), with the SHA-256 of the
# bytes in a directive; the target's compiler assembles it, from the
# input's folder, into an object that the target links. The command
# depends on the input, so a change rebuilds the object; it runs the
# compiler itself, so no compiler launcher is in front of it, and with the
# compiler's flags but none of the target's, so no -flto either (an object
# of assembler is never LTO's). GCC and Clang on ELF targets and on 64-bit
# Windows (MinGW); elsewhere, and for files below the size that
# _embedsrc_route sets, the C text.

# The command that assembles a .S for owner, whose language is lang, into
# as, or "" where the route is not to be had: the compiler, its target and
# the directory's flags for the language, and no launcher.
function(_embedsrc_assembler ownerdir lang compiler system as)
  get_directory_property(cc DIRECTORY "${ownerdir}" DEFINITION CMAKE_${lang}_COMPILER)
  get_directory_property(variant DIRECTORY "${ownerdir}"
                         DEFINITION CMAKE_${lang}_COMPILER_FRONTEND_VARIANT)
  get_directory_property(pointer DIRECTORY "${ownerdir}" DEFINITION CMAKE_SIZEOF_VOID_P)
  set(cmd "")
  if(compiler MATCHES "^(GNU|Clang)$" AND NOT variant STREQUAL "MSVC" AND
     (system MATCHES "^(Linux|Android|FreeBSD|NetBSD|OpenBSD|DragonFly|GNU)$" OR
      (system STREQUAL "Windows" AND pointer EQUAL 8)))
    get_directory_property(triple DIRECTORY "${ownerdir}" DEFINITION CMAKE_${lang}_COMPILER_TARGET)
    get_directory_property(flags DIRECTORY "${ownerdir}" DEFINITION CMAKE_${lang}_FLAGS)
    separate_arguments(flags NATIVE_COMMAND "${flags}")
    # Debug information of a file of data holds nothing but the paths of
    # the machine, which Clang does not map for assembler.
    list(FILTER flags EXCLUDE REGEX "^-g($|[^c])")
    set(cmd "${cc}")
    if(compiler STREQUAL "Clang")
      if(triple)
        list(APPEND cmd "--target=${triple}")
      endif()
      # Flags for C or C++ alone (-std=, -fno-rtti) would warn on assembler,
      # and fail a -Werror build.
      list(APPEND cmd ${flags} -Wno-unused-command-line-argument)
    else()
      list(APPEND cmd ${flags})
    endif()
  endif()
  set(${as} "${cmd}" PARENT_SCOPE)
endfunction()

# Whether a file of size bytes ("" when the build makes it) goes through
# the assembler, into incbin in the caller: where the route is to be had
# (e_as), for INCBIN, and without either keyword from min bytes on or for
# a file the build makes. what names
# the call for messages; a call with INCBIN where the route is not to be
# had is the caller's error.
function(_embedsrc_route fn what size)
  if(arg_INCBIN AND arg_NO_INCBIN)
    message(FATAL_ERROR "${fn}: INCBIN and NO_INCBIN for ${what}: choose one")
  endif()
  if(arg_INCBIN AND "${e_as}" STREQUAL "")
    get_directory_property(compiler "_embedsrc_compiler_${target}")
    get_directory_property(system "_embedsrc_system_${target}")
    message(FATAL_ERROR "${fn}: INCBIN for ${what} needs GCC or Clang for an ELF target "
      "or 64-bit Windows, and it is compiled by ${compiler} for ${system}: leave INCBIN out")
  endif()
  # Below this the C text compiles as fast as the assembler route runs
  # (docs/performance.md, "The assembler route").
  set(min 65536)
  set(on FALSE)
  if(NOT "${e_as}" STREQUAL "" AND NOT arg_NO_INCBIN AND
     (arg_INCBIN OR "${size}" STREQUAL "" OR size GREATER_EQUAL min))
    set(on TRUE)
  endif()
  set(incbin ${on} PARENT_SCOPE)
endfunction()

# The step that embeds dep as v_mpg_<variable> through the assembler, with
# what _embedsrc_file has: the object joins the owner's link, and the
# sources that the owner compiles: the metadata of a bundle's file, and
# once for each target and folder a source of no data, which gives a
# library of nothing else a language to link with.
function(_embedsrc_incbin variable dep stamp runtime bundled)
  get_directory_property(done "_embedsrc_incbin_${target}")
  if(bundled)
    set(c "${variable}")
    set(text "/* The type, tag and gzip copy of v_mpg_${variable}, made by embedsrc_bundle. */
#include \"${variable}.meta.inc\"\n")
  elseif(NOT done)
    set_directory_properties(PROPERTIES "_embedsrc_incbin_${target}" 1)
    set(c incbin)
    set(text "/* The data of this folder's large files is in the objects of the .S files
   beside this one, which the assembler makes. */
typedef int embedsrc_incbin;\n")
  else()
    set(c "")
  endif()
  if(c)
    foreach(d IN LISTS e_dirs)
      file(CONFIGURE OUTPUT "${d}/${c}.${e_ext}" CONTENT "${text}" @ONLY)
    endforeach()
    target_sources("${e_owner}" PRIVATE "${e_dir}${e_sub}/${c}.${e_ext}")
  endif()

  set(options "")
  if(runtime)
    list(APPEND options --runtime)
  endif()
  _embedsrc_attr_options(options)
  # The .S names the input by its file name, from its folder, so that it
  # holds no path of the machine's.
  get_filename_component(folder "${dep}" DIRECTORY)
  get_filename_component(name "${dep}" NAME)
  set(asm "${e_dir}${e_sub}/${variable}.S")
  set(obj "${e_dir}${e_sub}/${variable}.o")
  add_custom_command(OUTPUT "${obj}"
    BYPRODUCTS "${asm}"
    COMMAND "${e_gen}" incbin "${variable}" "${name}" "${asm}" ${options}
    COMMAND ${e_as} -c "${asm}" -o "${obj}"
    WORKING_DIRECTORY "${folder}"
    DEPENDS "${dep}" ${stamp} ${e_genfiles} ${arg_DEPENDS}
    COMMENT "Embedding ${shown} as v_mpg_${variable}"
    VERBATIM)
  # The owner links the object, and its host, which runs the commands
  # before the owner compiles, makes it.
  target_sources("${e_host}" PRIVATE "${obj}")
  if(NOT e_host STREQUAL e_owner)
    target_sources("${e_owner}" PRIVATE "${obj}")
  endif()
  foreach(d IN LISTS e_dirs)
    set_source_files_properties("${d}/${variable}.o" TARGET_DIRECTORY "${e_owner}"
                                PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
  endforeach()
endfunction()
