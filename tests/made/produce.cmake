# Writes the folder OUT as files.txt (LIST) says, one "name|repeats|text"
# a line, and drops what it no longer names, as a web UI's build does.
file(STRINGS "${LIST}" lines)
file(REMOVE_RECURSE "${OUT}")
foreach(line IN LISTS lines)
  string(REPLACE "|" ";" line "${line}")
  list(GET line 0 name)
  list(GET line 1 times)
  list(GET line 2 text)
  string(REPEAT "${text}" ${times} text)
  file(WRITE "${OUT}/${name}" "${text}")
endforeach()
