# Makes the documents the packages install from the files they come from:
# the manual page compressed, the Debian changelog from CHANGELOG.md and the
# machine-readable copyright file from LICENSE.
#
#   cmake -DSOURCE=<repo> -DOUT=<dir> -DGZIP=<gzip> -DCONTACT=<maintainer> -P docs.cmake

# Each file is written beside its name and renamed into place, so a failure
# leaves none half made.
function(put name text)
  file(WRITE "${OUT}/${name}.tmp" "${text}")
  file(RENAME "${OUT}/${name}.tmp" "${OUT}/${name}")
endfunction()

# gzip -9n leaves out the file's name and time, so the same sources make the
# same package.
function(gz in name)
  execute_process(COMMAND "${GZIP}" -9n -c "${in}" OUTPUT_FILE "${OUT}/${name}.tmp"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    file(REMOVE "${OUT}/${name}.tmp")
    message(FATAL_ERROR "gzip failed on ${in}: ${rc}")
  endif()
  file(RENAME "${OUT}/${name}.tmp" "${OUT}/${name}")
endfunction()

gz("${SOURCE}/src/embedsrc.1" embedsrc.1.gz)
gz("${SOURCE}/src/embedsrc-gen.1" embedsrc-gen.1.gz)

# Debian calls the MIT License Expat; the text goes in whole, indented, with
# "." for each empty line.
file(READ "${SOURCE}/LICENSE" text)
if(NOT text MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+)")
  message(FATAL_ERROR "LICENSE has no copyright line")
endif()
set(holder "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" text)
string(REPLACE "\n\n" "\n.\n" text "${text}")
string(REPLACE "\n" "\n " text "${text}")
put(copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: embedsrc

Files: *
Copyright: ${holder}
License: Expat
 ${text}
")

# Each "## <version> - <yyyy-mm-dd> <hh:mm> UTC" section becomes an entry;
# its "- " items become "* " items. "## Unreleased" is left out.
file(READ "${SOURCE}/CHANGELOG.md" md)
set(shift 0 3 2 5 0 3 5 1 4 6 2 4)
set(days Sun Mon Tue Wed Thu Fri Sat)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(log "")
string(FIND "${md}" "\n## " at)
while(NOT at EQUAL -1)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${md}" ${at} -1 md)
  string(FIND "${md}" "\n## " at)
  string(SUBSTRING "${md}" 0 ${at} entry)
  # What is not released yet is in no package.
  if(entry MATCHES "^## Unreleased\n")
    continue()
  endif()
  if(NOT entry MATCHES "^## ([^ ]+) - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9]) ([0-9][0-9]:[0-9][0-9]) UTC\n(.*)")
    string(REGEX MATCH "^[^\n]*" line "${entry}")
    message(FATAL_ERROR "CHANGELOG.md: \"${line}\" is not \"## <version> - <yyyy-mm-dd> <hh:mm> UTC\"")
  endif()
  set(version ${CMAKE_MATCH_1})
  set(year ${CMAKE_MATCH_2})
  set(m ${CMAKE_MATCH_3})
  set(d ${CMAKE_MATCH_4})
  set(time ${CMAKE_MATCH_5})
  string(STRIP "${CMAKE_MATCH_6}" items)
  string(REPLACE "\n  " "\n    " items "\n${items}")
  string(REPLACE "\n- " "\n  * " items "${items}")
  string(SUBSTRING "${items}" 1 -1 items)

  # The day of the week, by Sakamoto's method.
  string(REGEX REPLACE "^0" "" i ${m})
  math(EXPR i "${i} - 1")
  list(GET shift ${i} s)
  list(GET months ${i} month)
  set(y ${year})
  if(i LESS 2)
    math(EXPR y "${y} - 1")
  endif()
  string(REGEX REPLACE "^0" "" dd ${d})
  math(EXPR w "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${s} + ${dd}) % 7")
  list(GET days ${w} day)

  string(APPEND log "embedsrc (${version}) unstable; urgency=medium\n\n${items}\n\n"
         " -- ${CONTACT}  ${day}, ${d} ${month} ${year} ${time}:00 +0000\n\n")
endwhile()
if(log STREQUAL "")
  message(FATAL_ERROR "CHANGELOG.md has no release")
endif()
string(STRIP "${log}" log)
put(changelog "${log}\n")
gz("${OUT}/changelog" changelog.gz)
