# What embedsrc.cmake checks once the whole project is known: that no
# program or shared library links two targets that embed the same name,
# and that every input that did not exist at its call is made by the build.
#
# Each v_mpg_<name> is one symbol. Two static libraries that define it
# give the program the copy of whichever the linker meets first, and two
# shared libraries interpose, so one library would silently read the
# other's bytes: the configure stops instead. No link-time guard is kept
# as well: an archive member is only linked when something uses it, so a
# clash shows at link time only if every asset is forced into every link,
# and shared libraries never clash there at all.

# The names taken by more than one target, looked for in the links.
function(_embedsrc_taken name target)
  get_property(first GLOBAL PROPERTY "_embedsrc_by_${name}")
  if("${first}" STREQUAL "")
    set_property(GLOBAL PROPERTY "_embedsrc_by_${name}" "${target}")
  elseif(NOT first STREQUAL target)
    set_property(GLOBAL APPEND PROPERTY _embedsrc_twice "${name}")
  endif()
endfunction()

# An input that no file stands for yet, with no DEPENDS to make it.
function(_embedsrc_missing fn variable input label)
  foreach(v fn variable input label)
    set_property(GLOBAL APPEND PROPERTY "_embedsrc_missing_${v}s" "${${v}}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY _embedsrc_missing_dirs "${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()

# The imported targets of the folder, with the names they embed and what
# they link, kept for the check: it runs at the end of the top folder,
# which does not see the imported targets of the folders below it.
function(_embedsrc_imported)
  get_directory_property(imported IMPORTED_TARGETS)
  foreach(t IN LISTS imported)
    get_property(known GLOBAL PROPERTY "_embedsrc_links_${t}" SET)
    if(known)
      continue()
    endif()
    get_property(names TARGET "${t}" PROPERTY EMBEDSRC_VARIABLES)
    get_property(links TARGET "${t}" PROPERTY INTERFACE_LINK_LIBRARIES)
    set_property(GLOBAL PROPERTY "_embedsrc_links_${t}" "${links}")
    set_property(GLOBAL PROPERTY "_embedsrc_names_${t}" "${names}")
    foreach(n IN LISTS names)
      _embedsrc_taken("${n}" "${t}")
    endforeach()
  endforeach()
endfunction()

# The targets of folder dir and the folders below it that link: programs
# and shared and module libraries, appended to the list named out.
function(_embedsrc_roots dir out)
  get_directory_property(targets DIRECTORY "${dir}" BUILDSYSTEM_TARGETS)
  set(roots "${${out}}")
  foreach(t IN LISTS targets)
    get_target_property(type "${t}" TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      list(APPEND roots "${t}")
    endif()
  endforeach()
  get_directory_property(subs DIRECTORY "${dir}" SUBDIRECTORIES)
  foreach(s IN LISTS subs)
    _embedsrc_roots("${s}" roots)
  endforeach()
  set(${out} "${roots}" PARENT_SCOPE)
endfunction()

# Every target that root's link takes in, root too, into out. A static or
# object library brings what it links, a shared one also what it links
# privately, whose data it exports. Items behind other generator
# expressions may be linked only under conditions and are not followed.
function(_embedsrc_closure root out)
  set(seen "${root}")
  get_property(todo TARGET "${root}" PROPERTY LINK_LIBRARIES)
  while(NOT "${todo}" STREQUAL "")
    list(POP_FRONT todo item)
    while(item MATCHES "^[$]<(LINK_ONLY|BUILD_INTERFACE|TARGET_NAME_IF_EXISTS):(.*)>$")
      set(item "${CMAKE_MATCH_2}")
    endwhile()
    if(item MATCHES "^::@|[$]<" OR item IN_LIST seen)
      continue()
    endif()
    if(TARGET "${item}")
      get_property(real TARGET "${item}" PROPERTY ALIASED_TARGET)
      if(NOT "${real}" STREQUAL "")
        set(item "${real}")
        if(item IN_LIST seen)
          continue()
        endif()
      endif()
      list(APPEND seen "${item}")
      get_property(links TARGET "${item}" PROPERTY INTERFACE_LINK_LIBRARIES)
      list(APPEND todo ${links})
      get_target_property(imported "${item}" IMPORTED)
      get_target_property(type "${item}" TYPE)
      if(NOT imported AND type MATCHES "^(SHARED|MODULE)_LIBRARY$")
        get_property(links TARGET "${item}" PROPERTY LINK_LIBRARIES)
        list(APPEND todo ${links})
      endif()
    else()
      get_property(known GLOBAL PROPERTY "_embedsrc_links_${item}" SET)
      if(known)
        list(APPEND seen "${item}")
        get_property(links GLOBAL PROPERTY "_embedsrc_links_${item}")
        list(APPEND todo ${links})
      endif()
    endif()
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()

# Whether target t embeds name, and from what file, into file: "" if not.
function(_embedsrc_source t name out)
  set(file "")
  if(TARGET "${t}")
    get_target_property(imported "${t}" IMPORTED)
    if(imported)
      get_property(names TARGET "${t}" PROPERTY EMBEDSRC_VARIABLES)
    else()
      get_property(file TARGET "${t}" PROPERTY "_embedsrc_${name}")
      if(NOT "${file}" STREQUAL "")
        set(file "\"${file}\"")
      endif()
      set(names "")
    endif()
  else()
    get_property(names GLOBAL PROPERTY "_embedsrc_names_${t}")
  endif()
  if(name IN_LIST names)
    set(file "its installed files")
  endif()
  set(${out} "${file}" PARENT_SCOPE)
endfunction()

function(_embedsrc_check)
  _embedsrc_imported()

  get_property(dirs GLOBAL PROPERTY _embedsrc_missing_dirs)
  list(LENGTH dirs n)
  if(n GREATER 0)
    foreach(v fn variable input label)
      get_property(${v}s GLOBAL PROPERTY "_embedsrc_missing_${v}s")
    endforeach()
    math(EXPR last "${n} - 1")
    foreach(i RANGE ${last})
      foreach(v dir fn variable input label)
        list(GET ${v}s ${i} ${v})
      endforeach()
      get_property(made SOURCE "${input}" DIRECTORY "${dir}" PROPERTY GENERATED)
      if(NOT EXISTS "${input}" AND NOT made)
        message(FATAL_ERROR "${fn}: \"${label}\", to embed as v_mpg_${variable} in "
          "${dir}, does not exist, and no rule of the build makes it: give the path of an "
          "existing file, or name in DEPENDS the target or file that makes it")
      endif()
    endforeach()
  endif()

  get_property(twice GLOBAL PROPERTY _embedsrc_twice)
  if("${twice}" STREQUAL "")
    return()
  endif()
  list(REMOVE_DUPLICATES twice)
  set(roots "")
  _embedsrc_roots("${CMAKE_SOURCE_DIR}" roots)
  foreach(root IN LISTS roots)
    _embedsrc_closure("${root}" closure)
    foreach(name IN LISTS twice)
      set(first "")
      foreach(t IN LISTS closure)
        _embedsrc_source("${t}" "${name}" file)
        if("${file}" STREQUAL "")
          continue()
        elseif("${first}" STREQUAL "")
          set(first "${t}")
          set(first_file "${file}")
        else()
          message(FATAL_ERROR "embedsrc: \"${root}\" links two targets that embed "
            "v_mpg_${name}: \"${first}\", from ${first_file}, and \"${t}\", from ${file}. "
            "A link holds one v_mpg_${name}, so one of them would read the other's bytes: "
            "give each file its own name")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# Once for the whole project, and in each folder that loads this file for
# its imported targets.
get_property(_embedsrc_checking GLOBAL PROPERTY _embedsrc_checking SET)
if(NOT _embedsrc_checking)
  set_property(GLOBAL PROPERTY _embedsrc_checking 1)
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _embedsrc_check)
endif()
get_directory_property(_embedsrc_checking _embedsrc_imported)
if(NOT _embedsrc_checking)
  set_directory_properties(PROPERTIES _embedsrc_imported 1)
  cmake_language(DEFER CALL _embedsrc_imported)
endif()
unset(_embedsrc_checking)
