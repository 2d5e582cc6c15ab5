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
# device, and so does the build if one takes the file's place later. A
# link pointed at another file, even an older one, is embedded again, and
# so is a file reached through a link to a folder pointed elsewhere.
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
#   v_mpg_<variable>_size is an extern const size_t defined beside the
#   data, the array has no bound, and the C++ object's size() and span()
#   are not constant. Without it, the size is a constant that constant
#   expressions can use. Either way the header changes with the file's
#   bytes (see "One link, one v_mpg_<name>" below), and the sources that
#   include it compile again.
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
#                 [NAMESPACE <ns>] [COMPRESS [COMPRESS_MIN_SIZE <bytes>]
#                 [COMPRESS_MIN_SAVING <percent>] [COMPRESSED_ONLY]]
#                 [TYPES <ext>=<type>...] [IMMUTABLE <pattern>...]
#                 [FALLBACK <entry>])
#
# Embeds every file under <folder> (relative to the calling directory's
# source folder), at any depth, into <target>, with an index sorted by
# name, and puts embedsrc/<name>.h on the target's include path. It
# declares v_mpg_<name>_files (struct embedsrc_file entries of name, data
# and size, ending with a null name), v_mpg_<name>_meta (for each entry a
# struct embedsrc_meta of its content type, its strong ETag, its gzip and
# brotli copies and its Cache-Control value), v_mpg_<name>_count,
# v_mpg_<name>_fallback and v_mpg_<name>_find(name). An entry's name is
# the file's path under <folder>, with "/" between parts. Symbolic links to
# files are embedded; those to folders are not followed. A FIFO, a socket,
# a device or a broken link stops the configure, or the build, naming it,
# and so do a name the build cannot carry and a folder that holds the build
# folder, which every build would change. The file set is read again by
# every build.
#
# GLOB
#   Only the files matching one of the patterns, as file(GLOB_RECURSE)
#   matches <folder>/<pattern>, with <folder> read as written: "*.html"
#   reaches every depth.
# EXCLUDE
#   Leaves out the files matching one of the patterns, matched as GLOB's
#   against names relative to <folder>, where "*" also crosses "/", and the
#   folders matching one: "skip", "skip/" and "skip/*" leave out a folder,
#   and "*.tmp" such files at every depth. A dotfile is embedded unless a
#   pattern leaves it out.
# PREFIX
#   Text put before every entry's name: with PREFIX static/ the file
#   index.html is found as static/index.html. The index stays sorted by the
#   whole name, and the prefix is written into the names' literals as they
#   are, with any byte.
# DEPENDS
#   Targets or files that make or change the folder, such as the step that
#   builds a web UI into dist/. The folder may then not exist at configure:
#   it is read when the build runs, after them, at every build, so that the
#   first build holds every file and files that come and go are followed
#   with no configure. Its data compiles as one source.
# COMPRESS
#   A gzip copy and a brotli copy (quality 11) of each file, each where it
#   pays: a file of COMPRESS_MIN_SIZE bytes (1024) or more, whose copy saves
#   COMPRESS_MIN_SAVING percent (10) of it or more. The copies are the same
#   bytes on every run and machine with the same zlib and brotli; an
#   embedsrc-gen built without libbrotlienc makes gzip copies alone. The
#   copies are kept beside the outputs, keyed on the files' bytes, so that
#   a file written again with the same bytes is not compressed again.
# COMPRESSED_ONLY
#   With COMPRESS, keeps each file that has a gzip copy as its copies
#   alone: its entry's data is a null pointer (its size stays the file's),
#   and a server inflates the gzip copy for a client that takes no coding.
#   Files without a gzip copy keep their bytes. The bundle is then read by
#   embedsrc-gen at every build, as with DEPENDS, and compiles as one source.
# TYPES
#   Content types for extensions, before the built-in table of the common
#   web types: TYPES wasm=application/wasm md=text/markdown.
# IMMUTABLE
#   The files matching one of the patterns, matched as GLOB's, are cached
#   for a year: their Cache-Control is "public, max-age=31536000,
#   immutable", for names that change with their content, such as those of
#   a vite build's assets/ (IMMUTABLE assets/*). Every other file's is
#   "no-cache": a client revalidates it with its ETag.
# FALLBACK
#   The entry, named as in the index (PREFIX included), that answers for
#   names the bundle does not hold, such as a single-page app's index.html:
#   v_mpg_<name>_fallback is its index, and v_mpg_<name>_count without
#   FALLBACK. An entry that the bundle does not hold stops the configure,
#   or for a folder read when the build runs, the build.
# NAMESPACE
#   The namespace of the C++ object, as for embedsrc_embed. From C++17 on
#   the header holds an object <ns>::<name> with size(), the entries in
#   index order for range-for, each with name() (a std::string_view),
#   data(), size(), view(), type(), etag() and gzip(), find(std::string_view),
#   which returns a pointer-like result that is nullptr when no entry has
#   the name, under(folder), the range of the entries in a folder at any
#   depth, and list(folder), its files and folders. None allocates. size()
#   is read from the index at run time.
#   embedsrc/http.h answers HTTP requests from a bundle.
# ALIGN, SECTION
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
# embedding's own data, under a name made of its bytes (and of what shapes
# the data), which no library with other bytes has, so a library reads
# its own bytes whatever is linked or loaded, and two archives that define
# one name with different bytes stop the link ("multiple definition");
# GCC and Clang on ELF and 64-bit Windows. The C++ objects have internal
# linkage, so no library exports them. A file touched with its bytes
# unchanged compiles nothing. At the end of the configure, two calls that
# define one symbol or name (derived ones such as logo and logo_length
# too) on one target, or in one program or shared library as CMake links
# it, stop it, naming both.
#
# Properties kept on the target: EMBEDSRC_VARIABLES, what its calls
# define (symbols, the C++ objects, the headers), exported with it;
# EMBEDSRC_HEADERS, the headers to install.

include("${CMAKE_CURRENT_LIST_DIR}/embedsrc_cxx.cmake")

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

include("${CMAKE_CURRENT_LIST_DIR}/embedsrc_check.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/embedsrc_incbin.cmake")

set(EMBEDSRC_HOST_EXECUTABLE "" CACHE FILEPATH
  "embedsrc for the build machine, run by embedsrc_embed instead of building one")
if(EMBEDSRC_HOST_EXECUTABLE AND
   (NOT EXISTS "${EMBEDSRC_HOST_EXECUTABLE}" OR IS_DIRECTORY "${EMBEDSRC_HOST_EXECUTABLE}"))
  message(FATAL_ERROR
    "EMBEDSRC_HOST_EXECUTABLE is \"${EMBEDSRC_HOST_EXECUTABLE}\", which is not a file: "
    "name an embedsrc that runs on this machine, or leave it empty")
endif()
# The program that writes the headers and bundles at build time comes with
# the tool, beside it.
if(EMBEDSRC_HOST_EXECUTABLE)
  get_filename_component(_embedsrc_dir "${EMBEDSRC_HOST_EXECUTABLE}" DIRECTORY)
  get_filename_component(_embedsrc_ext "${EMBEDSRC_HOST_EXECUTABLE}" LAST_EXT)
  set(_embedsrc_gen "${_embedsrc_dir}/embedsrc-gen${_embedsrc_ext}")
  if(NOT EXISTS "${_embedsrc_gen}")
    message(FATAL_ERROR "EMBEDSRC_HOST_EXECUTABLE is \"${EMBEDSRC_HOST_EXECUTABLE}\", "
      "but there is no embedsrc-gen beside it: name an embedsrc installed with its embedsrc-gen")
  endif()
  set_property(GLOBAL PROPERTY _embedsrc_gen "${_embedsrc_gen}")
  unset(_embedsrc_dir)
  unset(_embedsrc_ext)
  unset(_embedsrc_gen)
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
# identifier, not "bundle" or "http" in any letter case (whose headers and
# guards come with every bundle, and meet on a file system that ignores
# case), and not already embedded there.
function(_embedsrc_take fn target name cname file)
  if(NOT name MATCHES "^[A-Za-z0-9_]+$")
    message(FATAL_ERROR "${fn}: \"${name}\" cannot name v_mpg_${name}: "
      "use only letters, digits and underscores")
  endif()
  string(TOLOWER "${cname}" low)
  if(low STREQUAL "bundle")
    message(FATAL_ERROR "${fn}: \"${cname}\" is the name of the header every bundle includes, "
      "or of its guard: choose another name")
  elseif(low STREQUAL "http")
    message(FATAL_ERROR "${fn}: \"${cname}\" is the name of the responder's header, "
      "embedsrc/http.h, which comes with every bundle, or of its guard: choose another name")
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

# Whether the build files can name the file at path as it is, into link
# in the caller, or the configure stops naming it by label, as the caller
# wrote it. CMake splits lists at ";" and turns "\" into "/" in a path. It
# writes "$", "#" and blanks escaped for make and Ninja, but leaves as they
# are the globs "[", "?", "*" and "{", which make and the shell expand,
# "$(X)", which both read as a variable, ":", a tab, a trailing blank and a
# final "(...)", which make reads as rules, "|", a carriage return and a
# line feed, which break both files, and an unpaired bracket, which pairs
# across the items of CMake's lists. Such a file reaches the build through
# a link of a plain name, unless the build makes it (made), and so must
# wait for the name itself, or links are not to be had, as on Windows.
function(_embedsrc_path fn what label path made)
  if("${label}${path}" MATCHES "[;\\]")
    message(FATAL_ERROR "${fn}: ${what} \"${label}\": CMake cannot carry a file name "
      "with \";\" or \"\\\"; rename it")
  endif()
  set(link FALSE)
  if(path MATCHES "[][?*{$:|\t\r\n]|[(][^/]*[)]$| $")
    if(NOT made)
      get_property(made SOURCE "${path}" PROPERTY GENERATED)
    endif()
    if(made OR NOT CMAKE_HOST_UNIX)
      message(FATAL_ERROR "${fn}: ${what} \"${label}\": the build files can name a file "
        "with \"[\", \"]\", \"?\", \"*\", \"{\", \"$\", \":\", \"|\", a tab, a carriage "
        "return, a line feed, a trailing blank or a final \"(...)\" only through a link, "
        "which a file that the build makes, or any file on Windows, cannot have; rename it")
    endif()
    set(link TRUE)
  endif()
  set(link ${link} PARENT_SCOPE)
endfunction()

# A path for a command line into out: path, or a link to it at link when
# the shell would read it as a pattern or an expansion, which CMake does
# not quote.
function(_embedsrc_plain path link out)
  if(path MATCHES "[][?*{$]")
    file(CREATE_LINK "${path}" "${link}" SYMBOLIC)
    set(path "${link}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# The usage of function fn, into out.
function(_embedsrc_usage fn out)
  set(usage_embedsrc_embed "embedsrc_embed(<target> <variable> <file> \
[DEPENDS <target-or-file>...] [ALIGN <n>] [SECTION <name>] [NAMESPACE <ns>] [RUNTIME_SIZE] \
[INCBIN | NO_INCBIN])")
  set(usage_embedsrc_bundle "embedsrc_bundle(<target> <name> DIRECTORY <folder> \
[GLOB <pattern>...] [EXCLUDE <pattern>...] [PREFIX <text>] [DEPENDS <target-or-file>...] \
[ALIGN <n>] [SECTION <name>] [NAMESPACE <ns>] [COMPRESS [COMPRESS_MIN_SIZE <bytes>] \
[COMPRESS_MIN_SAVING <percent>] [COMPRESSED_ONLY]] [TYPES <ext>=<type>...] \
[IMMUTABLE <pattern>...] [FALLBACK <entry>] [INCBIN | NO_INCBIN])")
  set(usage_embedsrc_install "embedsrc_install(<target> [DESTINATION <dir>])")
  set(${out} "${usage_${fn}}" PARENT_SCOPE)
endfunction()

# The edit distance of a and b, into out.
function(_embedsrc_edits a b out)
  string(LENGTH "${a}" m)
  string(LENGTH "${b}" n)
  set(prev "")
  foreach(j RANGE ${n})
    list(APPEND prev ${j})
  endforeach()
  foreach(i RANGE 1 ${m})
    math(EXPR at "${i} - 1")
    string(SUBSTRING "${a}" ${at} 1 c)
    set(row ${i})
    foreach(j RANGE 1 ${n})
      math(EXPR at "${j} - 1")
      string(SUBSTRING "${b}" ${at} 1 d)
      list(GET prev ${at} best)
      if(NOT "${c}" STREQUAL "${d}")
        math(EXPR best "${best} + 1")
      endif()
      list(GET prev ${j} up)
      list(GET row ${at} left)
      foreach(e ${up} ${left})
        if(e LESS best)
          math(EXPR best "${e} + 1")
        endif()
      endforeach()
      list(APPEND row ${best})
    endforeach()
    set(prev ${row})
  endforeach()
  list(GET prev ${n} d)
  set(${out} ${d} PARENT_SCOPE)
endfunction()

# The keyword of keys that word stands for, into out, or "": a keyword in
# another case, or within two edits of one in capitals, or within one in
# any case for a word of four letters or more (exlude, Excludes), which
# few values are.
function(_embedsrc_typo word keys out)
  string(TOUPPER "${word}" up)
  string(LENGTH "${word}" m)
  set(near "")
  set(most 0)
  if(word MATCHES "^[A-Z_]+$")
    set(most 2)
  elseif(m GREATER 3 AND word MATCHES "^[A-Za-z_]+$")
    set(most 1)
  endif()
  if(up IN_LIST keys)
    set(near "${up}")
  elseif(most)
    foreach(k IN LISTS keys)
      string(LENGTH "${k}" n)
      math(EXPR gap "${m} - ${n}")
      if(gap GREATER -3 AND gap LESS 3)
        _embedsrc_edits("${up}" "${k}" d)
        if(d LESS_EQUAL most)
          set(near "${k}")
          break()
        endif()
      endif()
    endforeach()
  endif()
  set(${out} "${near}" PARENT_SCOPE)
endfunction()

# The keywords and the count of arguments: the caller's error for anything
# else. cmake_parse_arguments takes a misspelt keyword after a keyword for
# a value, so a value of the caller's (arg_<key> for each of keys) that is
# spelt as a keyword or an option, or nearly, is refused too; one of
# DEPENDS only at the end of the configure, and only if it is neither a
# target nor a file then (see _embedsrc_made), as a target may be named
# like a keyword.
function(_embedsrc_args fn what need argc unparsed missing keys options)
  set(all ${keys} ${options})
  if(argc LESS need)
    _embedsrc_usage(${fn} usage)
    message(FATAL_ERROR "${fn}: expected ${usage}")
  endif()
  if(NOT "${unparsed}" STREQUAL "")
    list(GET unparsed 0 word)
    _embedsrc_typo("${word}" "${all}" near)
    if(near)
      set(near ": did you mean ${near}?")
    endif()
    message(FATAL_ERROR "${fn}: unknown argument \"${word}\" for ${what}${near}")
  endif()
  foreach(key IN LISTS missing)
    message(FATAL_ERROR "${fn}: ${key} needs a value for ${what}")
  endforeach()
  list(REMOVE_ITEM keys DEPENDS)
  foreach(key IN LISTS keys)
    foreach(value IN LISTS arg_${key})
      if(value MATCHES "^[A-Za-z_]+$")
        _embedsrc_typo("${value}" "${all}" near)
        if(near)
          message(FATAL_ERROR "${fn}: \"${value}\", a value of ${key} for ${what}, is "
            "spelt like a keyword: did you mean ${near}? Write a file so named as "
            "./${value}")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# The DEPENDS of a call (arg_DEPENDS) that are neither targets nor files
# yet, for the check at the end of the configure, when every target is
# known: a name that nothing makes would stop only the build, with make's
# or Ninja's message. keys are the call's keywords, for a name that is
# spelt like one.
function(_embedsrc_depends fn what keys)
  foreach(d IN LISTS arg_DEPENDS)
    get_filename_component(path "${d}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(TARGET "${d}" OR d MATCHES "[$]<" OR EXISTS "${path}")
      continue()
    endif()
    get_property(n GLOBAL PROPERTY _embedsrc_depends)
    if("${n}" STREQUAL "")
      set(n 0)
      cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _embedsrc_made)
    endif()
    math(EXPR n "${n} + 1")
    set_property(GLOBAL PROPERTY _embedsrc_depends ${n})
    set_property(GLOBAL PROPERTY "_embedsrc_depends_${n}" "${fn}" "${what}"
                 "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_BINARY_DIR}" "${d}" ${keys})
  endforeach()
endfunction()

# At the end of the configure: each DEPENDS kept is a target, one
# imported where its call is, or a file that exists or that a rule
# makes, in the source or build folder of its call. A file under the build
# folder may also be one that file(GENERATE) writes, known only later. One
# that is none and is spelt like a keyword is a misspelt keyword, said
# before any other that is none, as the words after it are its values.
function(_embedsrc_made)
  get_property(n GLOBAL PROPERTY _embedsrc_depends)
  set(missing "")
  foreach(i RANGE 1 ${n})
    get_property(entry GLOBAL PROPERTY "_embedsrc_depends_${i}")
    list(POP_FRONT entry fn what src bin d)
    set(keys "${entry}")
    get_directory_property(imported DIRECTORY "${src}" IMPORTED_TARGETS)
    if(TARGET "${d}" OR d IN_LIST imported)
      continue()
    endif()
    set(made FALSE)
    foreach(base "${src}" "${bin}")
      get_filename_component(path "${d}" ABSOLUTE BASE_DIR "${base}")
      get_property(generated SOURCE "${path}" DIRECTORY "${src}" PROPERTY GENERATED)
      if(generated OR EXISTS "${path}")
        set(made TRUE)
      endif()
    endforeach()
    cmake_path(IS_ABSOLUTE d absolute)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${d}" NORMALIZE below)
    if(made OR (absolute AND below))
      continue()
    endif()
    _embedsrc_typo("${d}" "${keys}" near)
    if(near)
      message(FATAL_ERROR "${fn}: \"${d}\", a value of DEPENDS for ${what}, in ${src}, is "
        "neither a target nor a file, and is spelt like a keyword: did you mean ${near}?")
    elseif(NOT missing)
      set(missing "${fn}: DEPENDS \"${d}\" of ${what}, in ${src}, is neither a target nor a "
        "file that exists or that a rule of the build makes: name the target, or the file a "
        "custom command makes")
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR ${missing})
  endif()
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
  foreach(v ext dir sub host tool dirs toolfiles gen genfiles as)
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
  # A multi-config build keeps each configuration's files apart, headers
  # too, as each configuration's program writes them: so switching between
  # built configurations redoes nothing.
  get_property(multi GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi)
    set(sub "/$<CONFIG>")
    list(TRANSFORM CMAKE_CONFIGURATION_TYPES PREPEND "${dir}/" OUTPUT_VARIABLE dirs)
  else()
    set(sub "")
    set(dirs "${dir}")
  endif()
  target_include_directories("${target}" ${scope} "$<BUILD_INTERFACE:${dir}${sub}/include>")
  if(NOT owner STREQUAL target)
    target_include_directories("${owner}" PRIVATE "${dir}${sub}/include")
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
#define EMBEDSRC_ID_ONLY
#include EMBEDSRC_HEADER
#undef EMBEDSRC_ID_ONLY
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
  # The step that writes a folder's headers is one of them: make and Ninja
  # run a target's commands before it compiles anything, and each tool's
  # command checks its own input first, so that a FIFO stops the build
  # rather than hanging it. A target of its own for the step would cost
  # every build with nothing to do two more runs of make.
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

  if(EMBEDSRC_HOST_EXECUTABLE)
    set(tool "${EMBEDSRC_HOST_EXECUTABLE}")
    set(toolfiles "${EMBEDSRC_HOST_EXECUTABLE}")
    get_property(gen GLOBAL PROPERTY _embedsrc_gen)
    set(genfiles "${gen}")
  else()
    set(tool embedsrc::embedsrc)
    set(toolfiles "$<TARGET_FILE:embedsrc::embedsrc>")
    set(gen embedsrc::gen)
    set(genfiles "$<TARGET_FILE:embedsrc::gen>")
    if(TARGET embedsrc_host)
      list(APPEND toolfiles embedsrc_host)
      list(APPEND genfiles embedsrc_host)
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
                                      "_embedsrc_sub_${host}" "${sub}"
                                      "_embedsrc_gen_${host}" "${gen}"
                                      "_embedsrc_genfiles_${host}" "${genfiles}")

  _embedsrc_assembler("${ownerdir}" ${lang} "${compiler}" "${system}" as)
  foreach(v owner ext compiler system dir sub host tool dirs toolfiles gen genfiles as)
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

# ALIGN and SECTION of a call (arg_ALIGN, arg_SECTION) appended to the
# list out as the options of embedsrc-gen.
macro(_embedsrc_attr_options out)
  foreach(key ALIGN SECTION)
    if(DEFINED arg_${key})
      string(TOLOWER "${key}" opt)
      list(APPEND ${out} --${opt} "${arg_${key}}")
    endif()
  endforeach()
endmacro()

# Embeds the file at input as v_mpg_<variable>, with what _embedsrc_setup
# set; label names the file in messages. ns is the namespace of the C++
# object as the call gives it, or "-" for none; runtime defines the size
# beside the data; bundled, for a bundle's file, compiles its metadata
# with it. The step that writes the headers makes the embedding's own name
# from its bytes, and the data reads it from the header.
function(_embedsrc_file variable input label ns runtime bundled)
  # The tool's output comes before the bounded declaration, so a header
  # whose size is stale does not compile, and after any attributes, which
  # a declaration must carry before the definition.
  set(decl "#define EMBEDSRC_NAME v_mpg_${variable}
#define EMBEDSRC_LENGTH v_mpg_${variable}_length
#define EMBEDSRC_C \"v_mpg_${variable}\"
#define EMBEDSRC_ATTRS")
  if(attrs)
    string(APPEND decl " __attribute__((${attrs}))")
  endif()
  string(APPEND decl "\n")
  if(runtime)
    string(APPEND decl "#define EMBEDSRC_SIZE v_mpg_${variable}_size\n")
  endif()
  foreach(d IN LISTS e_dirs)
    if(incbin)
      break()
    endif()
    # A bundle's file has its type, tag and gzip copy compiled with it.
    set(meta "")
    if(bundled)
      set(meta "#include \"${variable}.meta.inc\"\n")
    endif()
    file(CONFIGURE OUTPUT "${d}/${variable}.${e_ext}" @ONLY CONTENT [[
/* v_mpg_@variable@, made by embedsrc_embed. */
@decl@#define EMBEDSRC_DATA "@variable@.inc"
#define EMBEDSRC_HEADER "embedsrc/@variable@.h"
#include "embedsrc_data.h"
@meta@]])
  endforeach()
  if(NOT incbin)
    target_sources("${e_owner}" PRIVATE "${e_dir}${e_sub}/${variable}.${e_ext}")
  endif()

  # A name that the build files cannot carry (see _embedsrc_path) reaches
  # the tool and the build through a link of a plain name, which make and
  # Ninja follow to the file's time, and is shown with "?" for what a
  # build file or the terminal would read.
  set(dep "${input}")
  set(shown "${label}")
  if(link)
    set(dep "${e_dir}/${variable}.input")
    file(RELATIVE_PATH to "${e_dir}" "${input}")
    file(CREATE_LINK "${to}" "${dep}" SYMBOLIC)
    string(REGEX REPLACE "[^ -#%-~]" "?" shown "${label}")
  elseif(IS_SYMLINK "${input}" AND NOT EXISTS "${input}")
    # A link to a file that the build is yet to make: the build waits for
    # that file, which a rule makes, and not for the link, which none does.
    file(READ_SYMLINK "${input}" to)
    get_filename_component(from "${input}" DIRECTORY)
    get_filename_component(dep "${to}" ABSOLUTE BASE_DIR "${from}")
  endif()
  # make and Ninja follow a symbolic link to its file's time, so a link
  # pointed at another file, older than the data, would change nothing,
  # and so would a link to a folder on the way to it. The step that writes
  # the headers runs at every build where there are links, and writes where
  # each input leads into a stamp, which changes only when a link does.
  set(stamp "")
  file(RELATIVE_PATH rel "${CMAKE_CURRENT_SOURCE_DIR}" "${input}")
  file(REAL_PATH "${input}" to)
  file(REAL_PATH "${CMAKE_CURRENT_SOURCE_DIR}" from)
  file(RELATIVE_PATH to "${from}" "${to}")
  if(NOT to STREQUAL rel OR IS_SYMLINK "${input}")
    set(stamp "${e_dir}${e_sub}/${variable}.target")
    foreach(d IN LISTS e_dirs)
      file(CONFIGURE OUTPUT "${d}/${variable}.target" CONTENT "@to@" @ONLY)
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY "_embedsrc_stamps_${e_host}" "${stamp}")
  endif()
  if(incbin)
    _embedsrc_incbin("${variable}" "${dep}" "${stamp}" "${runtime}" "${bundled}")
  else()
    # The tool's output replaces the data only where it differs, so that a
    # file touched but not changed (a checkout, a restored cache) compiles
    # nothing: Ninja then keeps the step done (restat), make through a stamp.
    # Names relative to the folder keep the command short, which Ninja
    # hashes at every build.
    set(out "${variable}.inc")
    set(keep "${variable}.inc.new" "${variable}.inc")
    set(made "")
    if(NOT CMAKE_GENERATOR MATCHES "Ninja")
      set(out "${variable}.inc.stamp")
      list(APPEND keep "${out}")
      set(made BYPRODUCTS "${e_dir}${e_sub}/${variable}.inc")
    endif()
    add_custom_command(OUTPUT "${e_dir}${e_sub}/${out}" ${made}
      COMMAND "${e_gen}" check "${variable}" "${dep}"
      COMMAND "${e_tool}" "${variable}" "${dep}" "${variable}.inc.new"
      COMMAND "${e_gen}" keep ${keep}
      DEPENDS "${dep}" ${stamp} ${e_toolfiles} ${e_genfiles} ${arg_DEPENDS}
      WORKING_DIRECTORY "${e_dir}${e_sub}"
      COMMENT "Embedding ${shown} as v_mpg_${variable}"
      VERBATIM)
    target_sources("${e_host}" PRIVATE "${e_dir}${e_sub}/${out}")
  endif()

  # For the step that writes the host's headers, and where a link leads:
  # the input last, as it may hold a tab, and a line feed written "\n", as
  # no name holds a backslash.
  if(runtime)
    set(runtime 1)
  else()
    set(runtime 0)
  endif()
  string(REPLACE "\n" "\\n" rel "${rel}")
  set_property(DIRECTORY APPEND_STRING PROPERTY "_embedsrc_sizes_${e_host}"
    "${variable}\t${ns}\t${runtime}\t${attrs}\t${rel}\n")
  set_property(DIRECTORY APPEND PROPERTY "_embedsrc_inputs_${e_host}" "${dep}" ${arg_DEPENDS})
endfunction()

function(embedsrc_embed)
  cmake_parse_arguments(PARSE_ARGV 3 arg "RUNTIME_SIZE;INCBIN;NO_INCBIN" "ALIGN;SECTION;NAMESPACE"
    "DEPENDS")
  # Looked into only for a call that is wrong or has keywords, as
  # thousands of calls have neither.
  if(NOT ARGC EQUAL 3)
    set(keys DEPENDS ALIGN SECTION NAMESPACE)
    _embedsrc_args(embedsrc_embed "v_mpg_${ARGV1}" 3 ${ARGC} "${arg_UNPARSED_ARGUMENTS}"
                   "${arg_KEYWORDS_MISSING_VALUES}" "${keys}" "RUNTIME_SIZE;INCBIN;NO_INCBIN")
    _embedsrc_depends(embedsrc_embed "v_mpg_${ARGV1}" "${keys};RUNTIME_SIZE;INCBIN;NO_INCBIN")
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
  _embedsrc_kind("${input}" kind size)
  if(kind AND NOT kind MATCHES "^(missing|a symbolic link to nothing)$")
    message(FATAL_ERROR "embedsrc_embed: \"${ARGV2}\", to embed as v_mpg_${variable}, is "
      "${kind}: only a regular file can be read to its end")
  endif()
  set(made "${kind}")
  if(DEFINED arg_DEPENDS)
    set(made TRUE)
  endif()
  _embedsrc_path(embedsrc_embed "v_mpg_${variable} cannot be made from" "${ARGV2}" "${input}"
                 "${made}")
  if(kind AND NOT DEFINED arg_DEPENDS)
    _embedsrc_missing(embedsrc_embed "${variable}" "${input}" "${ARGV2}")
  endif()
  # The header gets a C++ object when the name can be one, in the
  # namespace as given ("" for embedsrc).
  set(asked "${arg_NAMESPACE}")
  if("${ns}" STREQUAL "")
    set(asked "-")
  endif()
  _embedsrc_route(embedsrc_embed "v_mpg_${variable}" "${size}")
  _embedsrc_file("${variable}" "${input}" "${ARGV2}" "${asked}" "${arg_RUNTIME_SIZE}" FALSE)
  set(v "v_mpg_${variable}")
  if("${ns}" STREQUAL "")
    _embedsrc_define("${variable}" "embedsrc/${variable}.h" ${v} ${v}_length ${v}_size)
  else()
    _embedsrc_define("${variable}" "embedsrc/${variable}.h" ${v} ${v}_length ${v}_size
                     ${v}_type "${ns}::${object}")
  endif()
  set_property(TARGET "${target}" APPEND PROPERTY EMBEDSRC_HEADERS
    "${e_dir}${e_sub}/include/embedsrc/${variable}.h")
endfunction()

# The names of the files under folder that match patterns, relative to
# it and sorted, into out. A name that holds ";" comes back from the glob
# in pieces, and one with an unpaired bracket would pair with the next
# name's, as CMake's lists pair them across items: the brackets are set
# apart as "//L" and "//R" while the list is split, as "//" is in no path
# the glob returns. The configure stops on either name, naming it under
# the caller's arg_DIRECTORY. The glob keeps "\" only when it is not asked
# for relative names. The glob that the build runs again is recorded only
# once every name is one its script can carry: a quote, "\" or "${" would
# break the script, and so every build, even once the file is renamed.
function(_embedsrc_glob bundle folder patterns out)
  file(GLOB_RECURSE found LIST_DIRECTORIES false ${patterns})
  string(REPLACE "[" "//L" found "${found}")
  string(REPLACE "]" "//R" found "${found}")
  string(LENGTH "${folder}/" skip)
  set(names "")
  set(whole "")
  foreach(piece IN LISTS found)
    string(REPLACE "//L" "[" piece "${piece}")
    string(REPLACE "//R" "]" piece "${piece}")
    string(FIND "${piece}" "${folder}/" at)
    if(at EQUAL 0)
      if(whole MATCHES ";")
        break()
      endif()
      string(SUBSTRING "${piece}" ${skip} -1 whole)
      if(whole MATCHES "[\"\\]|[$](ENV|CACHE)?[{]")
        message(FATAL_ERROR "embedsrc_bundle: bundle ${bundle} cannot hold "
          "\"${arg_DIRECTORY}/${whole}\": the build's check of the folder cannot carry a file "
          "name with a quote, \"\\\", \"\${\", \"\$ENV{\" or \"\$CACHE{\"; rename it")
      endif()
      if(whole MATCHES "[][]")
        string(REGEX REPLACE "[^[]" "" open "${whole}")
        string(REGEX REPLACE "[^]]" "" shut "${whole}")
        string(REPLACE "]" "[" shut "${shut}")
        if(NOT open STREQUAL shut)
          message(FATAL_ERROR "embedsrc_bundle: bundle ${bundle} cannot hold "
            "\"${arg_DIRECTORY}/${whole}\": a CMake list cannot carry a file name with "
            "an unpaired \"[\" or \"]\"; rename it")
        endif()
      endif()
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
  file(GLOB_RECURSE found LIST_DIRECTORIES false CONFIGURE_DEPENDS ${patterns})
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# The folder of a bundle, named label in messages. The script with which
# the build reads it again must carry its path, and so must the list of
# its patterns. It must not hold a build folder, whose files change with
# every build, so that each build would find the bundle changed: Ninja
# would run CMake again for ever, make would meet a cycle.
function(_embedsrc_folder bundle folder label)
  if(folder MATCHES "[\";]|[$](ENV|CACHE)?[{]")
    message(FATAL_ERROR "embedsrc_bundle: bundle ${bundle}: the build's check of the folder "
      "cannot carry a path with \";\", a quote, \"\${\", \"\$ENV{\" or \"\$CACHE{\", as "
      "\"${label}\" has; rename it")
  endif()
  string(REGEX REPLACE "[^[]" "" open "${folder}")
  string(REGEX REPLACE "[^]]" "" shut "${folder}")
  string(REPLACE "]" "[" shut "${shut}")
  if(NOT open STREQUAL shut)
    message(FATAL_ERROR "embedsrc_bundle: bundle ${bundle}: a CMake list cannot carry a "
      "path with an unpaired \"[\" or \"]\", as \"${label}\" has; rename it")
  endif()
  file(REAL_PATH "${folder}" real)
  foreach(b "${CMAKE_BINARY_DIR}" "${CMAKE_CURRENT_BINARY_DIR}")
    file(REAL_PATH "${b}" b)
    cmake_path(IS_PREFIX real "${b}" NORMALIZE inside)
    if(inside)
      message(FATAL_ERROR "embedsrc_bundle: bundle ${bundle}: \"${label}\" holds the "
        "build folder \"${b}\", whose files change with every build: bundle a folder "
        "that does not hold it, or build in a folder outside it")
    endif()
  endforeach()
endfunction()

# The configure stops on a FALLBACK (arg_FALLBACK) that names no entry of
# bundle ${name}.
macro(_embedsrc_fallback)
  message(FATAL_ERROR "embedsrc_bundle: bundle ${name}: FALLBACK \"${arg_FALLBACK}\" is not "
    "an entry of the bundle")
endmacro()

function(embedsrc_bundle)
  cmake_parse_arguments(PARSE_ARGV 2 arg "COMPRESS;COMPRESSED_ONLY;INCBIN;NO_INCBIN"
    "DIRECTORY;ALIGN;SECTION;NAMESPACE;PREFIX;COMPRESS_MIN_SIZE;COMPRESS_MIN_SAVING;FALLBACK"
    "GLOB;EXCLUDE;DEPENDS;TYPES;IMMUTABLE")
  set(keys DIRECTORY GLOB EXCLUDE PREFIX DEPENDS ALIGN SECTION NAMESPACE COMPRESS_MIN_SIZE
           COMPRESS_MIN_SAVING TYPES IMMUTABLE FALLBACK)
  set(flags COMPRESS COMPRESSED_ONLY INCBIN NO_INCBIN)
  _embedsrc_args(embedsrc_bundle "bundle ${ARGV1}" 2 ${ARGC} "${arg_UNPARSED_ARGUMENTS}"
                 "${arg_KEYWORDS_MISSING_VALUES}" "${keys}" "${flags}")
  _embedsrc_depends(embedsrc_bundle "bundle ${ARGV1}" "${keys};${flags}")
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
  if(NOT DEFINED arg_DEPENDS AND NOT IS_DIRECTORY "${folder}")
    message(FATAL_ERROR "embedsrc_bundle: bundle ${name}: \"${arg_DIRECTORY}\" is not a folder; "
      "if the build makes it, name in DEPENDS the target or file that makes it")
  endif()
  _embedsrc_setup(embedsrc_bundle "bundle ${name}")
  _embedsrc_folder("${name}" "${folder}" "${arg_DIRECTORY}")

  # What the program that writes the bundle is told besides the folder.
  set(options "")
  if(NOT "${arg_NAMESPACE}" STREQUAL "")
    list(APPEND options --namespace "${arg_NAMESPACE}")
  endif()
  if(NOT "${arg_PREFIX}" STREQUAL "")
    # A ";" of the prefix would split the list of arguments.
    string(REPLACE ";" "$<SEMICOLON>" prefix "${arg_PREFIX}")
    list(APPEND options --prefix "${prefix}")
  endif()
  _embedsrc_attr_options(options)
  if(arg_COMPRESS)
    list(APPEND options --compress)
  endif()
  if(arg_COMPRESSED_ONLY)
    if(NOT arg_COMPRESS)
      message(FATAL_ERROR "embedsrc_bundle: bundle ${name}: COMPRESSED_ONLY goes with COMPRESS")
    endif()
    list(APPEND options --compressed-only)
  endif()
  foreach(g IN LISTS arg_IMMUTABLE)
    list(APPEND options --immutable "${g}")
  endforeach()
  # The entry as the index names it; the file, as the folder does.
  if(DEFINED arg_FALLBACK)
    string(REPLACE ";" "$<SEMICOLON>" fallback "${arg_FALLBACK}")
    list(APPEND options --fallback "${fallback}")
    set(fallback "")
    string(FIND "${arg_FALLBACK}" "${arg_PREFIX}" at)
    if(at EQUAL 0)
      string(LENGTH "${arg_PREFIX}" skip)
      string(SUBSTRING "${arg_FALLBACK}" ${skip} -1 fallback)
    endif()
  endif()
  foreach(key SIZE:size: SAVING:saving:%)
    string(REPLACE ":" ";" key "${key}")
    list(GET key 0 k)
    list(GET key 1 opt)
    if(DEFINED arg_COMPRESS_MIN_${k})
      if(NOT arg_COMPRESS OR NOT arg_COMPRESS_MIN_${k} MATCHES "^[0-9]+$" OR
         (k STREQUAL "SAVING" AND arg_COMPRESS_MIN_${k} GREATER 100))
        message(FATAL_ERROR "embedsrc_bundle: bundle ${name}: COMPRESS_MIN_${k} "
          "\"${arg_COMPRESS_MIN_${k}}\" must be a whole number (of bytes, or a percentage up to 100) "
          "and goes with COMPRESS")
      endif()
      list(APPEND options --min-${opt} "${arg_COMPRESS_MIN_${k}}")
    endif()
  endforeach()
  foreach(t IN LISTS arg_TYPES)
    if(NOT t MATCHES "^[^=/]+=[^=]+$")
      message(FATAL_ERROR "embedsrc_bundle: bundle ${name}: TYPES \"${t}\" must be "
        "<extension>=<content type>, such as wasm=application/wasm")
    endif()
    list(APPEND options --type "${t}")
  endforeach()

  # The headers that every bundle shares are written by all of a target's
  # bundles, and said to be made by its first.
  set(inc "${e_dir}${e_sub}/include/embedsrc")
  set(headers "${inc}/${cname}.h")
  get_directory_property(shared "_embedsrc_bundles_${target}")
  if(NOT shared)
    set_directory_properties(PROPERTIES "_embedsrc_bundles_${target}" 1)
    list(APPEND headers "${inc}/bundle.h" "${inc}/http.h")
  endif()
  set(source "${e_dir}${e_sub}/${cname}.bundle.inc")
  set(metas "")
  if(DEFINED arg_DEPENDS OR arg_COMPRESSED_ONLY)
    if(arg_INCBIN)
      message(FATAL_ERROR "embedsrc_bundle: bundle ${name}: INCBIN takes the files of a "
        "bundle that the configure lists, and with DEPENDS or COMPRESSED_ONLY the build reads "
        "them into one source of C text: leave INCBIN out")
    endif()
    # A folder that the build makes is read when the build runs, after
    # what makes it, and at every build, so that files added or dropped
    # are followed. The program writes nothing when the files hold the
    # same bytes as before. So is a folder whose files may be kept as
    # their copies alone, which the data of each file compiled on its own
    # would hold.
    if(DEFINED arg_FALLBACK AND NOT DEFINED arg_DEPENDS AND
       (fallback STREQUAL "" OR NOT EXISTS "${folder}/${fallback}"))
      _embedsrc_fallback()
    endif()
    foreach(g IN LISTS arg_GLOB)
      list(APPEND options --glob "${g}")
    endforeach()
    foreach(x IN LISTS arg_EXCLUDE)
      list(APPEND options --exclude "${x}")
    endforeach()
    # An output that is never made runs the program at every build.
    set(stamp "${e_dir}${e_sub}/${cname}.always")
    set_source_files_properties("${stamp}" PROPERTIES SYMBOLIC TRUE)
    set(touch "")
    set(depends ${arg_DEPENDS})
  else()
    # Read again by every build, so that files added, removed or renamed
    # show up without a configure by hand; each file's data compiles on
    # its own, so a change to one re-embeds that file alone.
    if(NOT DEFINED arg_GLOB)
      set(arg_GLOB "*")
    endif()
    # The folder's own path is matched as it is written: "[", "?" and "*"
    # each stand in a bracket of their own.
    string(REGEX REPLACE "([[?*])" "[\\1]" literal "${folder}")
    list(TRANSFORM arg_GLOB PREPEND "${literal}/" OUTPUT_VARIABLE patterns)
    _embedsrc_glob("${name}" "${folder}" "${patterns}" names)
    # Matched as GLOB's patterns are, so "*" crosses "/".
    if(DEFINED arg_EXCLUDE)
      # A pattern that names a folder leaves out what it holds.
      set(patterns "")
      foreach(x IN LISTS arg_EXCLUDE)
        string(REGEX REPLACE "/+$" "" x "${x}")
        list(APPEND patterns "${literal}/${x}" "${literal}/${x}/*")
      endforeach()
      _embedsrc_glob("${name}" "${folder}" "${patterns}" excluded)
      if(NOT "${excluded}" STREQUAL "")
        list(REMOVE_ITEM names ${excluded})
      endif()
    endif()
    set(files "")
    set(depends "")
    foreach(n IN LISTS names)
      set(path "${folder}/${n}")
      set(label "${arg_DIRECTORY}/${n}")
      _embedsrc_path(embedsrc_bundle "bundle ${name} cannot hold" "${label}" "${path}" FALSE)
      # Files and symbolic links to them; links to folders are not followed.
      _embedsrc_kind("${path}" kind size)
      if(kind STREQUAL "a folder")
        continue()
      elseif(kind)
        message(FATAL_ERROR "embedsrc_bundle: bundle ${name} cannot hold \"${label}\", "
          "which is ${kind}: only a regular file can be read to its end")
      endif()
      # The name stays the same whatever else the folder holds.
      string(SHA1 fid "${n}")
      string(SUBSTRING "${fid}" 0 16 fid)
      set(variable "${cname}_${fid}")
      _embedsrc_take(embedsrc_bundle "${target}" "${variable}" "${variable}" "${path}")
      _embedsrc_route(embedsrc_bundle "bundle ${name}" "${size}")
      _embedsrc_file("${variable}" "${path}" "${label}" - FALSE TRUE)
      # The step writes each file's metadata, which the file's source
      # compiles: the build must know, to compile it again after the step.
      list(APPEND metas "${e_dir}${e_sub}/${variable}.meta.inc")
      set(v "v_mpg_${variable}")
      _embedsrc_define("${variable}" "embedsrc/${variable}.h" ${v} ${v}_length ${v}_size)
      string(REPLACE "\n" "\\n" line "${fid} ${n}")
      string(APPEND files "${line}\n")
      # Through its link, for a name the build files cannot carry.
      if(link)
        list(APPEND depends "${e_dir}/${variable}.input")
      else()
        list(APPEND depends "${path}")
      endif()
    endforeach()
    if(DEFINED arg_FALLBACK AND (fallback STREQUAL "" OR NOT fallback IN_LIST names))
      _embedsrc_fallback()
    endif()
    file(CONFIGURE OUTPUT "${e_dir}/${cname}.files" CONTENT "@files@" @ONLY)
    list(APPEND options --files "${e_dir}/${cname}.files")
    # After the step that checks the inputs, which a FIFO would hang.
    list(APPEND depends "${e_dir}/${cname}.files" "${e_dir}${e_sub}/sizes.stamp")
    set(stamp "${e_dir}${e_sub}/${cname}.stamp")
    set(touch COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}")
  endif()
  # Before anything of the target compiles, as the headers are.
  _embedsrc_plain("${folder}" "${e_dir}/${cname}.folder" plain)
  add_custom_command(OUTPUT "${stamp}"
    BYPRODUCTS "${source}" ${headers} ${metas}
    COMMAND "${e_gen}" bundle "${name}" "${plain}" "${source}" "${inc}/${cname}.h" ${options}
    ${touch}
    DEPENDS ${depends} ${e_genfiles}
    COMMENT "Bundling ${arg_DIRECTORY} as ${name}"
    VERBATIM)
  target_sources("${e_host}" PRIVATE "${stamp}")
  # A source of the target's own that includes the program's, so that it
  # exists when the build is generated.
  foreach(d IN LISTS e_dirs)
    file(CONFIGURE OUTPUT "${d}/${cname}.${e_ext}" CONTENT "#include \"${cname}.bundle.inc\"\n")
  endforeach()
  target_sources("${e_owner}" PRIVATE "${e_dir}${e_sub}/${cname}.${e_ext}")
  get_target_property(have "${target}" EMBEDSRC_HEADERS)
  foreach(h IN ITEMS "${inc}/${cname}.h" "${inc}/bundle.h" "${inc}/http.h")
    if(NOT h IN_LIST have)
      set_property(TARGET "${target}" APPEND PROPERTY EMBEDSRC_HEADERS "${h}")
    endif()
  endforeach()
  set(v "v_mpg_${cname}")
  _embedsrc_define("${cname}" "embedsrc/${cname}.h" ${v}_files ${v}_meta ${v}_count ${v}_find
                   ${v}_fallback
                   "${ns}::${name}")
endfunction()

# At the end of a folder that embeds, one step for each target there
# writes the headers of all its calls. The calls are written as they
# stand, so that nothing in a file name is expanded.
function(_embedsrc_sizes)
  get_directory_property(hosts _embedsrc_hosts)
  foreach(host IN LISTS hosts)
    get_directory_property(dir "_embedsrc_dir_${host}")
    get_directory_property(sub "_embedsrc_sub_${host}")
    get_directory_property(sizes "_embedsrc_sizes_${host}")
    get_directory_property(inputs "_embedsrc_inputs_${host}")
    get_directory_property(gen "_embedsrc_gen_${host}")
    get_directory_property(genfiles "_embedsrc_genfiles_${host}")
    # The variables: each line up to its first tab.
    string(REGEX REPLACE "\t[^\n]*\n" ";" headers "${sizes}")
    list(REMOVE_ITEM headers "")
    list(TRANSFORM headers PREPEND "${dir}${sub}/include/embedsrc/")
    list(TRANSFORM headers APPEND ".h")
    file(CONFIGURE OUTPUT "${dir}/sizes.list" CONTENT "@sizes@" @ONLY)
    # With links among the inputs, the step has an output that it never
    # writes, so that it runs at every build.
    get_directory_property(stamps "_embedsrc_stamps_${host}")
    set(always "")
    if(NOT "${stamps}" STREQUAL "")
      set(always "${dir}${sub}/links.check")
    endif()
    # A stamp for each configuration, whose program it waits for, so that
    # switching to a built one redoes nothing.
    _embedsrc_plain("${CMAKE_CURRENT_SOURCE_DIR}" "${dir}/source" source)
    add_custom_command(OUTPUT "${dir}${sub}/sizes.stamp" ${always}
      BYPRODUCTS ${headers} "${dir}${sub}/digests" ${stamps}
      COMMAND "${gen}" headers "${dir}/sizes.list" "${source}"
      COMMAND "${CMAKE_COMMAND}" -E touch "${dir}${sub}/sizes.stamp"
      DEPENDS ${inputs} "${dir}/sizes.list" ${genfiles}
      WORKING_DIRECTORY "${dir}${sub}"
      VERBATIM)
    target_sources("${host}" PRIVATE "${dir}${sub}/sizes.stamp")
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
