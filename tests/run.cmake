# run(<command> [<arg>...]): runs a command from a test script, stops the
# script with everything it printed if it fails, and otherwise leaves that
# output in `out`.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# fails(<regex> <command> [<arg>...]): runs a command that must fail, and
# stops the script unless it fails saying what regex matches, once its runs
# of blanks and line feeds are one blank each (CMake wraps its messages).
function(fails regex)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \n]+" " " flat "${out}")
  if(rc EQUAL 0 OR NOT flat MATCHES "${regex}")
    message(FATAL_ERROR "did not fail saying \"${regex}\" (${rc}): ${ARGN}\n${out}")
  endif()
endfunction()

# need(<program>...): ends the script, saying it skips, unless each program
# is found; found_<program> then holds its path.
macro(need)
  foreach(prog IN ITEMS ${ARGN})
    find_program(found_${prog} ${prog})
    if(NOT found_${prog})
      message("SKIP: ${prog} is not installed")
      return()
    endif()
  endforeach()
endmacro()
