# embedsrc_embed(<target> <variable> <file>
#                [DEPENDS <target-or-file>...] [ALIGN <n>] [SECTION <name>]
#                [NAMESPACE <ns>] [RUNTIME_SIZE])
#
# Embeds <file> into <target> as v_mpg_<variable>, regenerated whenever the
# file or the tool changes, and puts embedsrc/<variable>.h on the target's
# include path. The header defines v_mpg_<variable>_size, the file's size as
# a constant, and declares the array with its bound. <target> may be an
# executable or any kind of library (an ALIAS names the target it stands
# for), and may come from another directory. <file> must be a regular file
# or a symbolic link to one: the configure stops on a folder, a FIFO or a
# device, and so does the build if one takes the file's place later.
#
# <file>
#   Relative paths start at the calling directory's source folder. A file
#   that does not exist yet must be made by a rule of the build: the output
#   of a custom command, or named in DEPENDS (as a file that file(GENERATE)
#   writes must be); otherwise the configure stops.
# DEPENDS
#   Targets or files that must be brought up to date first, such as the
#   custom target or the output of a command that makes <file> elsewhere in
#   the build. They are resolved as add_custom_command's DEPENDS are, when
#   the build is generated, so a target may come from a folder added later.
# ALIGN
#   The array's alignment in bytes, a power of two (at most 8192 on
#   Windows). GCC and Clang only.
# SECTION
#   The object file section that holds the array, letters, digits, "_" and
#   "." only. GCC and Clang only, not on Apple platforms.
# NAMESPACE
#   The namespace of the C++ object, embedsrc by default; nested names
#   such as app::assets are allowed. From C++17 on the header holds, beside
#   the C declarations, an object <ns>::<variable> with a constexpr size(),
#   data(), begin() and end() over the bytes, view() as a std::string_view
#   and, from C++20, span() as a std::span of fixed extent. A <variable>
#   that is a C++ keyword or starts with a digit gets no object, and
#   NAMESPACE is refused for it. With NAMESPACE the C names, the header
#   and its guard are those of <ns>_<variable>, "::" as "_": NAMESPACE
#   one::ui makes v_mpg_one_ui_logo and embedsrc/one_ui_logo.h.
# RUNTIME_SIZE
#   A header whose text does not change with the file: v_mpg_<variable>_size
#   is an extern const size_t defined beside the data, the array has no
#   bound, and the C++ object's size() and span() are not constant. A new
#   size then recompiles the data alone, not every source that includes
#   the header; pick it for a file that changes size often and is included
#   by sources that are slow to compile. Without it, the size is a constant
#   that constant expressions can use.
#
# The tool that runs is EMBEDSRC_HOST_EXECUTABLE when set, otherwise
# embedsrc::embedsrc: the package's, the one built beside the caller, or in
# a cross build one built for the build machine.
#
#   embedsrc_embed(app logo assets/logo.png ALIGN 16)
#
# embedsrc_bundle(<target> <name> DIRECTORY <folder> [GLOB <pattern>...]
#                 [EXCLUDE <pattern>...] [PREFIX <text>]
#                 [DEPENDS <target-or-file>...] [ALIGN <n>] [SECTION <name>]
#                 [NAMESPACE <ns>])
#
# Embeds every file under <folder> (relative to the calling directory's
# source folder), at any depth, into <target>, with an index sorted by
# name, and puts embedsrc/<name>.h on the target's include path. It
# declares v_mpg_<name>_files (struct embedsrc_file entries of name, data
# and size, ending with a null name), v_mpg_<name>_count and
# v_mpg_<name>_find(name). An entry's name is the file's path under
# <folder>, with "/" between parts. Symbolic links to files are embedded;
# those to folders are not followed. The configure stops on a FIFO, a
# socket, a device or a broken link, and on a name the build cannot carry,
# naming it. The file set is read again by every build.
#
# GLOB
#   Only the files matching one of the patterns, as file(GLOB_RECURSE)
#   matches <folder>/<pattern>: "*.html" reaches every depth.
# EXCLUDE
#   Leaves out the files matching one of the patterns, matched as GLOB's
#   against names relative to <folder>, where "*" also crosses "/":
#   "skip/*" leaves out a folder and "*.tmp" such files at every depth. A
#   dotfile is embedded unless a pattern leaves it out.
# PREFIX
#   Text put before every entry's name: with PREFIX static/ the file
#   index.html is found as static/index.html. The index stays sorted by the
#   whole name, and the prefix is written into the names' literals as they
#   are, with any byte.
# NAMESPACE
#   The namespace of the C++ object, as for embedsrc_embed. From C++17 on
#   the header holds an object <ns>::<name> with size(), the entries in
#   index order for range-for, each with name() (a std::string_view),
#   data(), size() and view(), find(std::string_view), which returns a
#   pointer-like result that is nullptr when no entry has the name, and
#   under(prefix), the range of the entries whose names start with prefix.
#   Neither allocates. size() is not constant, as the header does not
#   change when files come and go.
# DEPENDS, ALIGN, SECTION
#   As for embedsrc_embed, for each file.
#
#   embedsrc_bundle(server site DIRECTORY site GLOB *.html *.css
#                   EXCLUDE drafts/* PREFIX static/ NAMESPACE app)
#
# embedsrc_install(<target> [DESTINATION <dir>])
#
# Installs every header that embedsrc_embed and embedsrc_bundle make for
# <target>, also those of later calls, as <dir>/embedsrc/<variable>.h (and
# embedsrc/bundle.h), and puts <dir> on the include path of the installed
# target, so that its users write #include "embedsrc/<variable>.h". <dir>
# defaults to <includedir>/<target>, a folder of the target's own, so that
# two libraries that embed the same name install apart; <includedir> is
# CMAKE_INSTALL_INCLUDEDIR when GNUInstallDirs has set it, and include.
# The exported target carries the names it embeds in EMBEDSRC_VARIABLES.
#
#   install(TARGETS assets EXPORT assets)
#   embedsrc_install(assets)
#
# One link, one v_mpg_<name>: the header binds each includer to its
# embedding's own data, under a name no other library has, so a library
# reads its own bytes whatever is linked or loaded, and two archives that
# define one name stop the link ("multiple definition"); GCC and Clang on
# ELF and 64-bit Windows. At the end of the configure, two calls that
# define one symbol or name (derived ones such as logo and logo_length
# too) on one target, or in one program or shared library as CMake links
# it, stop it, naming both.
#
# Properties kept on the target: EMBEDSRC_VARIABLES, what its calls
# define (symbols, the C++ objects, the headers), exported with it;
# EMBEDSRC_HEADERS, the headers to install.

include("${CMAKE_CURRENT_LIST_DIR}/embedsrc_cxx.cmake")

# Where the compiler can name a symbol, each declaration of a header binds
# to the embedding's own data under its own name, embedsrc_<id>_<variable>,
# which no other library defines: a library then reads its own bytes
# whatever else a program links or loads, and a source that reads an
# archive's data pulls that data in, so two archives that define one C
# name meet as the linker's "multiple definition". The C names are aliases
# of it. ELF and 64-bit Windows only, where C names carry no prefix;
# elsewhere the names are plain. Every header defines the same macro. A
# macro, as the functions run in other folders than this file's.
macro(_embedsrc_as)
  set(as [[
#ifndef EMBEDSRC_AS
#if defined(__GNUC__) && (defined(__ELF__) || defined(_WIN64))
#define EMBEDSRC_AS(name) __asm__(name)
#else
#define EMBEDSRC_AS(name)
#endif
#endif
]])
endmacro()

# The header of one embedding. It is written at configure time when the
# file exists and at build time by this script, and only when the size
# changes, so the sources that include it recompile only then. With a
# namespace (ns) it holds the C++ object too, named object. With runtime,
# the size is a constant defined beside the data, and the text is the same
# whatever the size. id is the embedding's own name.
function(_embedsrc_header header variable size ns runtime object id)
  if(runtime)
    set(size_decl "#include <stddef.h>")
    set(bound "")
    set(size_extern "extern const size_t v_mpg_${variable}_size EMBEDSRC_AS(\"${id}_size\"); /* the file's size in bytes */\n")
  else()
    set(size_decl "#define v_mpg_${variable}_size ${size} /* the file's size in bytes */")
    set(bound "v_mpg_${variable}_size + 1")
    set(size_extern "")
  endif()
  set(cxx "")
  if(NOT "${ns}" STREQUAL "")
    _embedsrc_cxx_embed(cxx "${variable}" "${object}" "${ns}" "${runtime}")
  endif()
  _embedsrc_as()
  file(CONFIGURE OUTPUT "${header}" @ONLY CONTENT [[
/* v_mpg_@variable@, made by embedsrc_embed. */
#ifndef EMBEDSRC_@variable@_H
#define EMBEDSRC_@variable@_H
@size_decl@
#ifdef __cplusplus
extern "C" {
#endif
#if defined(__GNUC__) && defined(__ELF__)
#pragma GCC visibility push(default)
#endif
@as@/* The file's bytes and the zero that ends them. */
extern const unsigned char v_mpg_@variable@[@bound@] EMBEDSRC_AS("@id@");
@size_extern@extern const int v_mpg_@variable@_length EMBEDSRC_AS("@id@_length"); /* the file's size plus one */
#if defined(__GNUC__) && defined(__ELF__)
#pragma GCC visibility pop
#endif
#ifdef __cplusplus
}
#endif
@cxx@#endif
]])
endfunction()

# What stands at path, for a message, into out, or "" for a regular file
# or a link to one, whose size goes into size_out: only those can be read
# to their end. A FIFO or device reads as empty to file(SIZE), and only an
# empty file needs the shell's test.
function(_embedsrc_kind path out size_out)
  set(kind "")
  set(size "")
  if(NOT EXISTS "${path}")
    set(kind "missing")
    if(IS_SYMLINK "${path}")
      set(kind "a symbolic link to nothing")
    endif()
  elseif(IS_DIRECTORY "${path}")
    set(kind "a folder")
  else()
    file(SIZE "${path}" size)
    if(size EQUAL 0 AND CMAKE_HOST_UNIX)
      execute_process(COMMAND test -f "${path}" RESULT_VARIABLE special)
      if(special)
        set(kind "not a regular file (a FIFO, socket or device)")
      endif()
    endif()
  endif()
  set(${out} "${kind}" PARENT_SCOPE)
  set(${size_out} "${size}" PARENT_SCOPE)
endfunction()

# At build time: cmake -DSOURCE=<folder> -P embedsrc.cmake, from the folder
# of sizes.cmake, brings its headers up to date. It runs before the tool's
# commands of its folder, so that an input that went missing, or that a
# FIFO replaced, stops the build here instead of hanging the tool.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  function(_embedsrc_size variable file ns runtime object id)
    get_filename_component(path "${file}" ABSOLUTE BASE_DIR "${SOURCE}")
    _embedsrc_kind("${path}" kind size)
    if(kind)
      message(FATAL_ERROR "embedsrc: \"${path}\", embedded as v_mpg_${variable}, is ${kind}")
    endif()
    _embedsrc_header("include/embedsrc/${variable}.h" "${variable}" "${size}" "${ns}" "${runtime}"
                     "${object}" "${id}")
  endfunction()
  include(sizes.cmake)
  return()
endif()

include("${CMAKE_CURRENT_LIST_DIR}/embedsrc_check.cmake")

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
  get_property(real TARGET "${target}" PROPERTY ALIASED_TARGET)
  if(NOT "${real}" STREQUAL "")
    set(target "${real}")
  endif()
  get_target_property(imported "${target}" IMPORTED)
  if(imported)
    message(FATAL_ERROR "${fn}: \"${target}\" is an IMPORTED target, built elsewhere: "
      "embed into a target of this project")
  endif()
  set(${out} "${target}" PARENT_SCOPE)
endfunction()

# A name a call takes on a target for file, as the C name cname: a C
# identifier, not "bundle" or "BUNDLE" (the header and guard of every
# bundle's shared header), and not already embedded there.
function(_embedsrc_take fn target name cname file)
  if(NOT name MATCHES "^[A-Za-z0-9_]+$")
    message(FATAL_ERROR "${fn}: \"${name}\" cannot name v_mpg_${name}: "
      "use only letters, digits and underscores")
  endif()
  if(cname MATCHES "^(bundle|BUNDLE)$")
    message(FATAL_ERROR "${fn}: \"${cname}\" is the name of the header every bundle includes, "
      "or of its guard: choose another name")
  endif()
  get_property(taken TARGET "${target}" PROPERTY "_embedsrc_${cname}" SET)
  if(taken)
    message(FATAL_ERROR
      "${fn}: \"${target}\" already embeds v_mpg_${cname}: give each file its own name")
  endif()
  set_property(TARGET "${target}" PROPERTY "_embedsrc_${cname}" "${file}")
endfunction()

# What the call that took cname on target defines (keys: C symbols and
# macros, the C++ object, the header), for the check at the end: every
# name that two calls define, on one target or in one link, stops the
# configure. The exported target carries them (see _embedsrc_shared), for
# the projects that link it. Guards follow the header's name, and types the C name's. A macro, as
# thousands of calls run it.
macro(_embedsrc_define cname)
  set_property(TARGET "${target}" APPEND PROPERTY EMBEDSRC_VARIABLES ${ARGN})
  set(_embedsrc_keys ${ARGN})
  list(TRANSFORM _embedsrc_keys APPEND "|${target}|${cname}")
  set_property(GLOBAL APPEND PROPERTY _embedsrc_keys ${_embedsrc_keys})
endmacro()

# A path the build files can carry whole, for the generator at hand, or the
# configure stops naming it by label, which is tested too, as the caller
# wrote it: making a path absolute turns "\" into "/". CMake splits lists
# at ";", a line feed ends a line of either build file, "|" separates
# Ninja's dependencies and make's order-only ones, and make ends a name at
# a tab, reads ":" as a rule, "x(y)" as an archive member and drops a
# trailing blank.
function(_embedsrc_path fn what label path)
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(bad "[;\\\n|\t:]|[(][^/]*[)]$| $")
    set(rule "\";\", \"\\\", \"|\", \":\", a tab, a line feed, a trailing blank or a final \"(...)\"")
  else()
    set(bad "[;\\\n|]")
    set(rule "\";\", \"\\\", \"|\" or a line feed")
  endif()
  if("${label}${path}" MATCHES "${bad}")
    message(FATAL_ERROR "${fn}: ${what} \"${label}\": the ${CMAKE_GENERATOR} build "
      "cannot carry a file name with ${rule}; rename it")
  endif()
endfunction()

# The usage of function fn, into out.
function(_embedsrc_usage fn out)
  set(usage_embedsrc_embed "embedsrc_embed(<target> <variable> <file> \
[DEPENDS <target-or-file>...] [ALIGN <n>] [SECTION <name>] [NAMESPACE <ns>] [RUNTIME_SIZE])")
  set(usage_embedsrc_bundle "embedsrc_bundle(<target> <name> DIRECTORY <folder> \
[GLOB <pattern>...] [EXCLUDE <pattern>...] [PREFIX <text>] [DEPENDS <target-or-file>...] \
[ALIGN <n>] [SECTION <name>] [NAMESPACE <ns>])")
  set(usage_embedsrc_install "embedsrc_install(<target> [DESTINATION <dir>])")
  set(${out} "${usage_${fn}}" PARENT_SCOPE)
endfunction()

# The keywords and the count of arguments: the caller's error for anything
# else.
function(_embedsrc_args fn what need argc unparsed missing)
  if(argc LESS need)
    _embedsrc_usage(${fn} usage)
    message(FATAL_ERROR "${fn}: expected ${usage}")
  endif()
  if(NOT "${unparsed}" STREQUAL "")
    list(GET unparsed 0 word)
    message(FATAL_ERROR "${fn}: unknown argument \"${word}\" for ${what}")
  endif()
  foreach(key IN LISTS missing)
    message(FATAL_ERROR "${fn}: ${key} needs a value for ${what}")
  endforeach()
endfunction()

# What the files of a call share, set in the caller from target and
# arg_ALIGN and arg_SECTION: the attributes (attrs) and the e_ values that
# _embedsrc_shared makes once for each target and calling folder, so that
# thousands of calls configure quickly. DEPENDS goes to the commands as
# given, so that CMake tells targets from files once all are known.
macro(_embedsrc_setup fn what)
  get_directory_property(e_owner "_embedsrc_owner_${target}")
  if("${e_owner}" STREQUAL "")
    _embedsrc_shared()
    get_directory_property(e_owner "_embedsrc_owner_${target}")
  endif()
  foreach(v ext dir sub host tool dirs toolfiles)
    get_directory_property(e_${v} "_embedsrc_${v}_${target}")
  endforeach()
  set(attrs "")
  if(DEFINED arg_ALIGN OR DEFINED arg_SECTION)
    _embedsrc_attrs("${fn}" "${what}")
  endif()
endmacro()
# The target that compiles the data (owner), its compiler and source
# extension, the target system, the folder for the generated files (dir;
# sub and dirs for each configuration), the target that runs the commands
# (host) and what they run (tool, toolfiles), kept as properties of the
# calling folder.
function(_embedsrc_shared)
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

  # One folder per target and calling folder, so the same name on two
  # targets cannot collide.
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/embedsrc_embed/${target}")
  target_include_directories("${target}" ${scope} "$<BUILD_INTERFACE:${dir}/include>")
  if(NOT owner STREQUAL target)
    target_include_directories("${owner}" PRIVATE "${dir}/include")
  endif()
  # A multi-config build keeps each configuration's data apart, so
  # switching between built configurations redoes nothing.
  get_property(multi GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi)
    set(sub "/$<CONFIG>")
    list(TRANSFORM CMAKE_CONFIGURATION_TYPES PREPEND "${dir}/" OUTPUT_VARIABLE dirs)
  else()
    set(sub "")
    set(dirs "${dir}")
  endif()

  # The tool's output draws warnings from C compilers (an initialised
  # extern, a literal longer than C promises), and gcc's first has no
  # option to turn it off. Each data source includes it through this
  # header, which the compiler takes as a system header and so keeps
  # quiet, with no flag on the source or the target: a per-source flag
  # would put every data file into make's flags file for the target, whose
  # change recompiles all of the target's objects. The definitions get C
  # linkage in C++, and default visibility in a shared library built with
  # hidden visibility. Under RUNTIME_SIZE the size is defined here, after a
  # declaration that gives it external linkage in C++ too, and without the
  # initialised extern that gcc would blame on the data source. The
  # header's C++ part is left out: the data needs the C declarations alone.
  foreach(d IN LISTS dirs)
    file(CONFIGURE OUTPUT "${d}/embedsrc_data.h" CONTENT [[
/* The data of one embedding, made by embedsrc_embed. */
#if defined(__GNUC__)
#pragma GCC system_header
#endif
#ifdef EMBEDSRC_SIZE
#include <stddef.h>
#endif
#ifdef __cplusplus
extern "C" {
#endif
#if defined(__GNUC__) && defined(__ELF__)
#pragma GCC visibility push(default)
#endif
#if defined(__GNUC__) && (defined(__ELF__) || defined(_WIN64))
/* The data is defined under the embedding's own name, EMBEDSRC_ID, which
   the header's declarations bind to, and the C names are its aliases. */
#define EMBEDSRC_AS(name) __asm__(name)
extern const unsigned char EMBEDSRC_NAME[] __asm__(EMBEDSRC_ID) EMBEDSRC_ATTRS;
extern const int EMBEDSRC_LENGTH __asm__(EMBEDSRC_ID "_length");
#include EMBEDSRC_DATA
extern const unsigned char embedsrc_array[sizeof(EMBEDSRC_NAME)]
    __asm__(EMBEDSRC_C) __attribute__((alias(EMBEDSRC_ID)));
extern const int embedsrc_length __asm__(EMBEDSRC_C "_length")
    __attribute__((alias(EMBEDSRC_ID "_length")));
#else
#define EMBEDSRC_AS(name)
extern const unsigned char EMBEDSRC_NAME[] EMBEDSRC_ATTRS;
#include EMBEDSRC_DATA
#endif
#ifdef EMBEDSRC_SIZE
extern const size_t EMBEDSRC_SIZE EMBEDSRC_AS(EMBEDSRC_ID "_size");
const size_t EMBEDSRC_SIZE = sizeof(EMBEDSRC_NAME) - 1;
#if defined(__GNUC__) && (defined(__ELF__) || defined(_WIN64))
extern const size_t embedsrc_size __asm__(EMBEDSRC_C "_size")
    __attribute__((alias(EMBEDSRC_ID "_size")));
#endif
#endif
#if defined(__GNUC__) && defined(__ELF__)
#pragma GCC visibility pop
#endif
#ifdef __cplusplus
}
#endif
#define EMBEDSRC_NO_CXX
#include EMBEDSRC_HEADER
]])
  endforeach()

  # The commands live in the calling folder, so that relative names work
  # from there. From the owner's own folder they are the owner's; from any
  # other, they belong to one target per folder that the owner waits for.
  # The step that writes a folder's headers is a target of its own that
  # those commands wait for.
  get_property(seq GLOBAL PROPERTY "_embedsrc_hosts_${owner}")
  if(NOT seq)
    set(seq 0)
  endif()
  math(EXPR seq "${seq} + 1")
  set_property(GLOBAL PROPERTY "_embedsrc_hosts_${owner}" ${seq})
  if(ownerdir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    set(host "${owner}")
  else()
    set(host "${owner}.embedsrc.${seq}")
    add_custom_target("${host}")
    add_dependencies("${owner}" "${host}")
  endif()
  set(sizes "${owner}.embedsrc.sizes.${seq}")
  add_custom_target("${sizes}")
  add_dependencies("${host}" "${sizes}")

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

  # The headers of a folder's calls are written by one step for each host,
  # made at the end of the folder, which costs one cmake run for all.
  get_directory_property(hosts _embedsrc_hosts)
  if("${hosts}" STREQUAL "")
    cmake_language(DEFER CALL _embedsrc_sizes)
  endif()
  set_property(DIRECTORY APPEND PROPERTY _embedsrc_hosts "${host}")
  set_directory_properties(PROPERTIES "_embedsrc_dir_${host}" "${dir}"
                                      "_embedsrc_step_${host}" "${sizes}")

  foreach(v owner ext compiler system dir sub host tool dirs toolfiles)
    set_directory_properties(PROPERTIES "_embedsrc_${v}_${target}" "${${v}}")
  endforeach()

  # What the target's calls define goes with its exported target.
  get_target_property(exported "${target}" EXPORT_PROPERTIES)
  if(NOT "EMBEDSRC_VARIABLES" IN_LIST exported)
    set_property(TARGET "${target}" APPEND PROPERTY EXPORT_PROPERTIES EMBEDSRC_VARIABLES)
  endif()
endfunction()

# ALIGN and SECTION as the attributes of a declaration, checked against
# the compiler and the target, into attrs.
function(_embedsrc_attrs fn what)
  get_directory_property(compiler "_embedsrc_compiler_${target}")
  get_directory_property(system "_embedsrc_system_${target}")
  if(NOT compiler MATCHES "^(GNU|Clang|AppleClang)$")
    message(FATAL_ERROR "${fn}: ALIGN and SECTION need GCC or Clang, and "
      "${what} is compiled by ${compiler}")
  endif()
  if(DEFINED arg_ALIGN)
    set(max 1073741824)
    if(system MATCHES "^(Windows|CYGWIN|MSYS)$")
      set(max 8192) # the largest alignment a PE/COFF section has
    endif()
    set(low 1)
    if(arg_ALIGN MATCHES "^[1-9][0-9]*$" AND arg_ALIGN LESS_EQUAL max)
      math(EXPR low "${arg_ALIGN} & (${arg_ALIGN} - 1)")
    endif()
    if(NOT low EQUAL 0)
      message(FATAL_ERROR "${fn}: ALIGN ${arg_ALIGN} for ${what} "
        "must be a power of two up to ${max}")
    endif()
    list(APPEND attrs "aligned(${arg_ALIGN})")
  endif()
  if(DEFINED arg_SECTION)
    if(NOT arg_SECTION MATCHES "^[A-Za-z_.][A-Za-z0-9_.]*$")
      message(FATAL_ERROR "${fn}: SECTION \"${arg_SECTION}\" for ${what} "
        "must be letters, digits, \"_\" and \".\", not starting with a digit")
    endif()
    if(compiler STREQUAL "AppleClang" OR system MATCHES "^(Darwin|iOS|tvOS|watchOS)$")
      message(FATAL_ERROR "${fn}: SECTION for ${what} cannot be "
        "honoured on Apple platforms, whose sections are named \"segment,section\"")
    endif()
    list(APPEND attrs "section(\"${arg_SECTION}\")")
  endif()
  list(JOIN attrs ", " attrs)
  set(attrs "${attrs}" PARENT_SCOPE)
endfunction()

# The own name of an embedding, into out: embedsrc_<id>_<name>, where id
# is a hash of what tells it from every other embedding without naming a
# build folder, so that the name is reproducible: the top project, the
# target, the name and the path of the file or folder from the top source
# or build folder. The bytes are not in it, so the header does not change
# with them. A macro, as thousands of calls run it.
macro(_embedsrc_id name path out)
  string(REPLACE "${CMAKE_BINARY_DIR}/" "<build>/" ${out} "${path}")
  string(REPLACE "${CMAKE_SOURCE_DIR}/" "" ${out} "${${out}}")
  string(SHA1 ${out} "${CMAKE_PROJECT_NAME}\n${target}\n${name}\n${${out}}")
  string(SUBSTRING "${${out}}" 0 12 ${out})
  set(${out} "embedsrc_${${out}}_${name}")
endmacro()

# Embeds the file at input as v_mpg_<variable>, with what _embedsrc_setup
# set; label names the file in messages. size is the file's, or empty when
# it is yet to be made. ns is the namespace of the C++ object named object,
# or empty for none; runtime defines the size beside the data.
function(_embedsrc_file variable input label size ns runtime object)
  _embedsrc_id("${variable}" "${input}" id)
  if(NOT "${size}" STREQUAL "")
    _embedsrc_header("${e_dir}/include/embedsrc/${variable}.h" "${variable}" "${size}"
                     "${ns}" "${runtime}" "${object}" "${id}")
  endif()

  # The tool's output comes before the bounded declaration, so a header
  # whose size is stale does not compile, and after any attributes, which
  # a declaration must carry before the definition.
  set(decl "#define EMBEDSRC_NAME v_mpg_${variable}
#define EMBEDSRC_LENGTH v_mpg_${variable}_length
#define EMBEDSRC_C \"v_mpg_${variable}\"
#define EMBEDSRC_ID \"${id}\"
#define EMBEDSRC_ATTRS")
  if(attrs)
    string(APPEND decl " __attribute__((${attrs}))")
  endif()
  string(APPEND decl "\n")
  if(runtime)
    string(APPEND decl "#define EMBEDSRC_SIZE v_mpg_${variable}_size\n")
  endif()
  foreach(d IN LISTS e_dirs)
    file(CONFIGURE OUTPUT "${d}/${variable}.${e_ext}" @ONLY CONTENT [[
/* v_mpg_@variable@, made by embedsrc_embed. */
@decl@#define EMBEDSRC_DATA "@variable@.inc"
#define EMBEDSRC_HEADER "embedsrc/@variable@.h"
#include "embedsrc_data.h"
]])
  endforeach()
  target_sources("${e_owner}" PRIVATE "${e_dir}${e_sub}/${variable}.${e_ext}")

  # The tool runs through the shell, and CMake quotes its arguments against
  # every special character but "[", "?" and "{", with which the shell
  # would glob or expand the name into another file's. Such a file reaches
  # the tool through a link of a plain name.
  set(arg "${input}")
  if(CMAKE_HOST_UNIX AND input MATCHES "[[?{]")
    set(arg "${e_dir}/${variable}.input")
    file(RELATIVE_PATH to "${e_dir}" "${input}")
    file(CREATE_LINK "${to}" "${arg}" SYMBOLIC)
  endif()
  add_custom_command(OUTPUT "${e_dir}${e_sub}/${variable}.inc"
    COMMAND "${e_tool}" "${variable}" "${arg}" "${e_dir}${e_sub}/${variable}.inc"
    DEPENDS "${input}" ${e_toolfiles} ${arg_DEPENDS}
    COMMENT "Embedding ${label} as v_mpg_${variable}"
    VERBATIM)
  target_sources("${e_host}" PRIVATE "${e_dir}${e_sub}/${variable}.inc")

  # For the step that writes the host's headers.
  file(RELATIVE_PATH rel "${CMAKE_CURRENT_SOURCE_DIR}" "${input}")
  set(eq "")
  while("${rel}]" MATCHES "]${eq}]")
    string(APPEND eq "=")
  endwhile()
  set_property(DIRECTORY APPEND_STRING PROPERTY "_embedsrc_sizes_${e_host}"
    "_embedsrc_size(${variable} [${eq}[${rel}]${eq}] \"${ns}\" \"${runtime}\" \"${object}\" ${id})\n")
  set_property(DIRECTORY APPEND PROPERTY "_embedsrc_inputs_${e_host}" "${input}" ${arg_DEPENDS})
endfunction()

function(embedsrc_embed)
  cmake_parse_arguments(PARSE_ARGV 3 arg "RUNTIME_SIZE" "ALIGN;SECTION;NAMESPACE" "DEPENDS")
  # Looked into only for a call that is wrong, as thousands of calls are not.
  if(ARGC LESS 3 OR DEFINED arg_UNPARSED_ARGUMENTS OR DEFINED arg_KEYWORDS_MISSING_VALUES)
    _embedsrc_args(embedsrc_embed "v_mpg_${ARGV1}" 3 ${ARGC} "${arg_UNPARSED_ARGUMENTS}"
                   "${arg_KEYWORDS_MISSING_VALUES}")
  endif()
  # With NAMESPACE the C names are those of <ns>_<variable>, "::" as "_",
  # so that two namespaces keep apart in C and in the link too.
  set(object "${ARGV1}")
  set(variable "${ARGV1}")
  if(NOT "${arg_NAMESPACE}" STREQUAL "")
    string(REPLACE "::" "_" variable "${arg_NAMESPACE}_${object}")
  endif()
  get_filename_component(input "${ARGV2}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  _embedsrc_target(embedsrc_embed "${ARGV0}" target)
  _embedsrc_take(embedsrc_embed "${target}" "${object}" "${variable}" "${input}")
  _embedsrc_cxx_namespace(embedsrc_embed "${object}" "${arg_NAMESPACE}" ns)
  _embedsrc_setup(embedsrc_embed "v_mpg_${variable}")
  _embedsrc_path(embedsrc_embed "v_mpg_${variable} cannot be made from" "${ARGV2}" "${input}")
  _embedsrc_kind("${input}" kind size)
  if(kind AND NOT kind MATCHES "^(missing|a symbolic link to nothing)$")
    message(FATAL_ERROR "embedsrc_embed: \"${ARGV2}\", to embed as v_mpg_${variable}, is "
      "${kind}: only a regular file can be read to its end")
  elseif(kind AND NOT DEFINED arg_DEPENDS)
    _embedsrc_missing(embedsrc_embed "${variable}" "${input}" "${ARGV2}")
  endif()
  _embedsrc_file("${variable}" "${input}" "${ARGV2}" "${size}" "${ns}" "${arg_RUNTIME_SIZE}"
                 "${object}")
  set(v "v_mpg_${variable}")
  if("${ns}" STREQUAL "")
    _embedsrc_define("${variable}" "embedsrc/${variable}.h" ${v} ${v}_length ${v}_size)
  else()
    _embedsrc_define("${variable}" "embedsrc/${variable}.h" ${v} ${v}_length ${v}_size
                     ${v}_type "${ns}::${object}")
  endif()
  set_property(TARGET "${target}" APPEND PROPERTY EMBEDSRC_HEADERS
    "${e_dir}/include/embedsrc/${variable}.h")
endfunction()

# A file's name as a C string literal: octal escapes for every byte outside
# printable ASCII, \? so that no trigraph forms, and \" and \\, which a
# PREFIX may hold.
function(_embedsrc_literal name out)
  if(name MATCHES "^[ -~]*$")
    string(REPLACE "\\" "\\\\" lit "${name}")
    string(REPLACE "\"" "\\\"" lit "${lit}")
    string(REPLACE "?" "\\?" lit "${lit}")
  else()
    string(HEX "${name}" hex)
    string(LENGTH "${hex}" n)
    math(EXPR last "${n} - 2")
    set(lit "")
    foreach(i RANGE 0 ${last} 2)
      string(SUBSTRING "${hex}" ${i} 2 byte)
      math(EXPR c "0x${byte}")
      if(c GREATER_EQUAL 32 AND c LESS 127 AND NOT c MATCHES "^(34|63|92)$")
        string(ASCII ${c} ch)
        string(APPEND lit "${ch}")
      else()
        math(EXPR o1 "${c} / 64")
        math(EXPR o2 "${c} / 8 % 8")
        math(EXPR o3 "${c} % 8")
        string(APPEND lit "\\${o1}${o2}${o3}")
      endif()
    endforeach()
  endif()
  set(${out} "\"${lit}\"" PARENT_SCOPE)
endfunction()

# The names of the files under folder that match patterns, relative to
# it and sorted, into out. A name that holds ";" comes back from the glob
# in pieces, and a list cannot hold it whole: the configure stops naming
# it, under the caller's arg_DIRECTORY. The glob keeps "\" only when it is
# not asked for relative names.
function(_embedsrc_glob bundle folder patterns out)
  file(GLOB_RECURSE found LIST_DIRECTORIES false CONFIGURE_DEPENDS ${patterns})
  string(LENGTH "${folder}/" skip)
  set(names "")
  set(whole "")
  foreach(piece IN LISTS found)
    string(FIND "${piece}" "${folder}/" at)
    if(at EQUAL 0)
      if(whole MATCHES ";")
        break()
      endif()
      string(SUBSTRING "${piece}" ${skip} -1 whole)
      list(APPEND names "${whole}")
    else()
      string(APPEND whole "\;${piece}")
    endif()
  endforeach()
  if(whole MATCHES ";")
    string(REPLACE "\;" ";" whole "${whole}")
    message(FATAL_ERROR "embedsrc_bundle: bundle ${bundle} cannot hold \"${arg_DIRECTORY}/${whole}\": "
      "a CMake list cannot carry a file name with \";\"; rename it")
  endif()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

function(embedsrc_bundle)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "DIRECTORY;ALIGN;SECTION;NAMESPACE;PREFIX"
                        "GLOB;EXCLUDE;DEPENDS")
  _embedsrc_args(embedsrc_bundle "bundle ${ARGV1}" 2 ${ARGC} "${arg_UNPARSED_ARGUMENTS}"
                 "${arg_KEYWORDS_MISSING_VALUES}")
  set(name "${ARGV1}")
  if(NOT DEFINED arg_DIRECTORY)
    message(FATAL_ERROR "embedsrc_bundle: bundle ${name} needs DIRECTORY <folder>")
  endif()
  get_filename_component(folder "${arg_DIRECTORY}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  # The C names, as for embedsrc_embed: messages keep the caller's name.
  set(cname "${name}")
  if(NOT "${arg_NAMESPACE}" STREQUAL "")
    string(REPLACE "::" "_" cname "${arg_NAMESPACE}_${name}")
  endif()
  _embedsrc_target(embedsrc_bundle "${ARGV0}" target)
  _embedsrc_take(embedsrc_bundle "${target}" "${name}" "${cname}" "${folder}")
  _embedsrc_cxx_namespace(embedsrc_bundle "${name}" "${arg_NAMESPACE}" ns)
  if(NOT IS_DIRECTORY "${folder}")
    message(FATAL_ERROR "embedsrc_bundle: bundle ${name}: \"${arg_DIRECTORY}\" is not a folder")
  endif()
  _embedsrc_setup(embedsrc_bundle "bundle ${name}")

  # Read again by every build, so that files added, removed or renamed
  # show up without a configure by hand.
  if(NOT DEFINED arg_GLOB)
    set(arg_GLOB "*")
  endif()
  list(TRANSFORM arg_GLOB PREPEND "${folder}/" OUTPUT_VARIABLE patterns)
  _embedsrc_glob("${name}" "${folder}" "${patterns}" names)
  # Matched as GLOB's patterns are, so "*" crosses "/".
  if(DEFINED arg_EXCLUDE)
    list(TRANSFORM arg_EXCLUDE PREPEND "${folder}/" OUTPUT_VARIABLE patterns)
    _embedsrc_glob("${name}" "${folder}" "${patterns}" excluded)
    if(NOT "${excluded}" STREQUAL "")
      list(REMOVE_ITEM names ${excluded})
    endif()
  endif()

  set(includes "")
  set(entries "")
  set(count 0)
  foreach(n IN LISTS names)
    set(path "${folder}/${n}")
    set(label "${arg_DIRECTORY}/${n}")
    _embedsrc_path(embedsrc_bundle "bundle ${name} cannot hold" "${label}" "${path}")
    # The script with which the build reads the folder again breaks on a
    # quote and expands "${", "$ENV{" and "$CACHE{".
    if(n MATCHES "[\"]|[$](ENV|CACHE)?[{]")
      message(FATAL_ERROR "embedsrc_bundle: bundle ${name} cannot hold \"${label}\": "
        "the build's check of the folder cannot carry a file name with a quote, \"\${\", "
        "\"\$ENV{\" or \"\$CACHE{\"; rename it")
    endif()
    # Files and symbolic links to them; links to folders are not followed.
    _embedsrc_kind("${path}" kind size)
    if(kind STREQUAL "a folder")
      continue()
    elseif(kind)
      message(FATAL_ERROR "embedsrc_bundle: bundle ${name} cannot hold \"${label}\", "
        "which is ${kind}: only a regular file can be read to its end")
    endif()
    # The name stays the same whatever else the folder holds, so a change
    # to one file re-embeds that file alone.
    string(SHA1 id "${n}")
    string(SUBSTRING "${id}" 0 16 id)
    set(variable "${cname}_${id}")
    _embedsrc_take(embedsrc_bundle "${target}" "${variable}" "${variable}" "${path}")
    _embedsrc_file("${variable}" "${path}" "${label}" "${size}" "" FALSE "")
    set(v "v_mpg_${variable}")
    _embedsrc_define("${variable}" "embedsrc/${variable}.h" ${v} ${v}_length ${v}_size)
    # One prefix before every name keeps them in order.
    _embedsrc_literal("${arg_PREFIX}${n}" lit)
    string(APPEND includes "#include \"embedsrc/${variable}.h\"\n")
    string(APPEND entries "    {${lit}, v_mpg_${variable}, v_mpg_${variable}_size},\n")
    math(EXPR count "${count} + 1")
  endforeach()

  set(inc "${e_dir}/include/embedsrc")
  _embedsrc_cxx_types(types)
  set(cxx "")
  if(NOT "${ns}" STREQUAL "")
    _embedsrc_cxx_bundle(cxx "${cname}" "${name}" "${ns}")
  endif()
  _embedsrc_id("${cname}" "${folder}" id)
  _embedsrc_as()
  file(CONFIGURE OUTPUT "${inc}/bundle.h" @ONLY CONTENT [[
/* The entries of the bundles made by embedsrc_bundle. */
#ifndef EMBEDSRC_BUNDLE_H
#define EMBEDSRC_BUNDLE_H
#include <stddef.h>
struct embedsrc_file {
    const char *name;          /* the path in the folder, with / between parts */
    const unsigned char *data; /* size bytes, then a zero */
    size_t size;
};
@types@#endif
]])
  file(CONFIGURE OUTPUT "${inc}/${cname}.h" @ONLY CONTENT [[
/* Bundle @cname@, made by embedsrc_bundle. */
#ifndef EMBEDSRC_@cname@_H
#define EMBEDSRC_@cname@_H
#include "embedsrc/bundle.h"
#ifdef __cplusplus
extern "C" {
#endif
#if defined(__GNUC__) && defined(__ELF__)
#pragma GCC visibility push(default)
#endif
@as@/* v_mpg_@cname@_count entries sorted by name as strcmp orders them, then
   one with a null name. */
extern const struct embedsrc_file v_mpg_@cname@_files[] EMBEDSRC_AS("@id@_files");
extern const size_t v_mpg_@cname@_count EMBEDSRC_AS("@id@_count");
/* The entry of that name, or a null pointer. */
const struct embedsrc_file *v_mpg_@cname@_find(const char *name) EMBEDSRC_AS("@id@_find");
#if defined(__GNUC__) && defined(__ELF__)
#pragma GCC visibility pop
#endif
#ifdef __cplusplus
}
#endif
@cxx@#endif
]])
  # The index includes each file's header for its size, so it compiles
  # again only when a size or the set of names changes. It is a system
  # header for the reason the data is.
  file(CONFIGURE OUTPUT "${e_dir}/${cname}.index.h" @ONLY CONTENT [[
/* The index of bundle @cname@, made by embedsrc_bundle. */
#if defined(__GNUC__)
#pragma GCC system_header
#endif
#define EMBEDSRC_NO_CXX
#include "embedsrc/@cname@.h"
@includes@#include <string.h>

const struct embedsrc_file v_mpg_@cname@_files[] = {
@entries@    {0, 0, 0}
};
const size_t v_mpg_@cname@_count = @count@;

const struct embedsrc_file *v_mpg_@cname@_find(const char *name)
{
    size_t lo = 0, hi = @count@;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        int c = strcmp(name, v_mpg_@cname@_files[mid].name);
        if (c == 0)
            return &v_mpg_@cname@_files[mid];
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return 0;
}

/* The definitions above took the bundle's own names from its header; the
   C names are their aliases. */
#if defined(__GNUC__) && (defined(__ELF__) || defined(_WIN64))
#if defined(__ELF__)
#pragma GCC visibility push(default)
#endif
extern const struct embedsrc_file embedsrc_files[@count@ + 1]
    __asm__("v_mpg_@cname@_files") __attribute__((alias("@id@_files")));
extern const size_t embedsrc_count __asm__("v_mpg_@cname@_count")
    __attribute__((alias("@id@_count")));
const struct embedsrc_file *embedsrc_find(const char *name)
    __asm__("v_mpg_@cname@_find") __attribute__((alias("@id@_find")));
#if defined(__ELF__)
#pragma GCC visibility pop
#endif
#endif
]])
  file(CONFIGURE OUTPUT "${e_dir}/${cname}.${e_ext}" @ONLY CONTENT [[
#include "@cname@.index.h"
]])
  target_sources("${e_owner}" PRIVATE "${e_dir}/${cname}.${e_ext}")
  get_target_property(headers "${target}" EMBEDSRC_HEADERS)
  if(NOT "${inc}/bundle.h" IN_LIST headers)
    set_property(TARGET "${target}" APPEND PROPERTY EMBEDSRC_HEADERS "${inc}/bundle.h")
  endif()
  set_property(TARGET "${target}" APPEND PROPERTY EMBEDSRC_HEADERS "${inc}/${cname}.h")
  set(v "v_mpg_${cname}")
  _embedsrc_define("${cname}" "embedsrc/${cname}.h" ${v}_files ${v}_count ${v}_find
                   "${ns}::${name}")
endfunction()

# At the end of a folder that embeds, one step for each target there
# writes the headers of all its calls. The calls are written as they
# stand, so that nothing in a file name is expanded.
function(_embedsrc_sizes)
  get_directory_property(hosts _embedsrc_hosts)
  foreach(host IN LISTS hosts)
    get_directory_property(dir "_embedsrc_dir_${host}")
    get_directory_property(step "_embedsrc_step_${host}")
    get_directory_property(sizes "_embedsrc_sizes_${host}")
    get_directory_property(inputs "_embedsrc_inputs_${host}")
    string(REGEX MATCHALL "_embedsrc_size\\([A-Za-z0-9_]+" headers "${sizes}")
    list(TRANSFORM headers REPLACE "^_embedsrc_size\\((.*)" "${dir}/include/embedsrc/\\1.h")
    file(CONFIGURE OUTPUT "${dir}/sizes.cmake" CONTENT "@sizes@" @ONLY)
    add_custom_command(OUTPUT "${dir}/sizes.stamp"
      BYPRODUCTS ${headers}
      COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}"
              -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
      COMMAND "${CMAKE_COMMAND}" -E touch sizes.stamp
      DEPENDS ${inputs} "${dir}/sizes.cmake" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
      WORKING_DIRECTORY "${dir}"
      VERBATIM)
    target_sources("${step}" PRIVATE "${dir}/sizes.stamp")
  endforeach()
endfunction()

function(embedsrc_install)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESTINATION" "")
  if(ARGC LESS 1 OR DEFINED arg_UNPARSED_ARGUMENTS OR DEFINED arg_KEYWORDS_MISSING_VALUES)
    _embedsrc_usage(embedsrc_install usage)
    list(JOIN ARGN " " call)
    message(FATAL_ERROR "embedsrc_install: expected ${usage}, not embedsrc_install(${call})")
  endif()
  _embedsrc_target(embedsrc_install "${ARGV0}" target)
  if(DEFINED arg_DESTINATION)
    set(dest "${arg_DESTINATION}")
  elseif(CMAKE_INSTALL_INCLUDEDIR)
    set(dest "${CMAKE_INSTALL_INCLUDEDIR}/${target}")
  else()
    set(dest "include/${target}")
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
