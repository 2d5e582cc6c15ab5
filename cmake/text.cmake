# Writes the file IN to OUT as C++ source, the array v_mpg_<NAME> of its
# bytes and a zero and v_mpg_<NAME>_length, as embedsrc writes them: for
# embedsrc-gen, which writes the shared headers into builds. Meson runs
# embedsrc itself; a CMake cross build could not run the tool it builds.
#
#   cmake -DIN=<file> -DOUT=<source> -DNAME=<name> -P text.cmake

file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escapes "${hex}")
string(REPEAT "\\\\x.." 21 line)
string(REGEX REPLACE "(${line})" "\\1\"\n   \"" escapes "${escapes}")
file(WRITE "${OUT}.tmp" "extern const unsigned char v_mpg_${NAME}[] = \n   \"${escapes}\";\n\n"
     "extern const int v_mpg_${NAME}_length = sizeof(v_mpg_${NAME});\n")
file(RENAME "${OUT}.tmp" "${OUT}")
