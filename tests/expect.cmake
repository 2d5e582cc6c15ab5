# What the helper's project tests expect of a command, beside run() and
# fails() of run.cmake, for texts that regular expressions or lists would
# garble (file names holding ";", "[" or "\").

# denied(<command> [<arg>...]): runs a command that must fail within a
# minute, and leaves what it printed in `out`.
function(denied)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out
                  TIMEOUT 60)
  if(rc EQUAL 0)
    message(FATAL_ERROR "did not fail: ${ARGN}\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# says(<output> <text>): stops the script unless the output holds the text
# as is, once CMake's wrapping of its messages (runs of blanks and line
# feeds) is undone in both.
function(says output text)
  string(REGEX REPLACE "[ \n]+" " " flat "${output}")
  string(REGEX REPLACE "[ \n]+" " " want "${text}")
  string(FIND "${flat}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the output does not say \"${text}\":\n${output}")
  endif()
endfunction()

# output(<program> <text>): the program prints exactly the text.
function(output program text)
  run("${program}")
  if(NOT out STREQUAL text)
    message(FATAL_ERROR "${program} printed\n${out}\ninstead of\n${text}")
  endif()
endfunction()

# renamed(<header> <before>): stops the script unless the header's text,
# once before, changed in the own names of its symbols
# (embedsrc_<id>_...) and in nothing else.
function(renamed header before)
  file(READ "${header}" after)
  string(REGEX REPLACE "embedsrc_[0-9a-f]+_" "" a "${before}")
  string(REGEX REPLACE "embedsrc_[0-9a-f]+_" "" b "${after}")
  if(before STREQUAL after OR NOT a STREQUAL b)
    message(FATAL_ERROR "${header} changed other than in its own names:\n${before}\n${after}")
  endif()
endfunction()
