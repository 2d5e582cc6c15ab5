#!/bin/sh
# A compiler cache for the compile of one assembler source (-c <file>.S
# -o <object>), keyed on the preprocessed text and the other flags, as
# ccache's preprocessor mode keys, and blind to what .incbin reads. Any
# other call goes to the compiler. Each hit is a line in the log.
cc='@CC@' store='@STORE@'
src= obj= flags= prev=
for a in "$@"; do
  if [ "$prev" = -o ]; then
    obj=$a
  else
    case $a in
    *.S) src=$a ;;
    -o | -c) ;;
    *) flags="$flags $a" ;;
    esac
  fi
  prev=$a
done
[ -n "$src" ] && [ -n "$obj" ] || exec "$cc" "$@"
key=$({ "$cc" $flags -E "$src" && echo "$flags"; } | sha256sum | cut -c1-64) || exit 1
if [ -f "$store/$key" ]; then
  echo hit >>"$store.log"
  exec cp "$store/$key" "$obj"
fi
"$cc" "$@" && mkdir -p "$store" && cp "$obj" "$store/$key"
