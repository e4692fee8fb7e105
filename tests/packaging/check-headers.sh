#!/bin/sh
# The public headers compile clean under a host's strictest usual warnings,
# as C89, C99 and C11 and as C++11, C++17 and C++20, alone and all together,
# with this build's compilers and flags (the 32-bit layout checks included).
# usage: check-headers.sh CC CXX "FLAGS" HEADER...
set -eu
cc=$1 cxx=$2 flags=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# try COMPILER STANDARD SOURCE: compiles SOURCE, reports any warning.
try() {
  # shellcheck disable=SC2086
  if ! out=$("$1" $flags "-std=$2" -Wall -Wextra -Wpedantic -Werror -fsyntax-only "$3" 2>&1); then
    echo "$2: $(head -n 1 "$3"): $out"
    failed=1
  fi
}
for header in "$@" all; do
  if [ "$header" = all ]; then
    for h; do echo "#include \"$h\""; done >"$work/t.c"
  else
    echo "#include \"$header\"" >"$work/t.c"
  fi
  cp "$work/t.c" "$work/t.cc"
  for std in c89 c99 c11; do try "$cc" "$std" "$work/t.c"; done
  for std in c++11 c++17 c++20; do try "$cxx" "$std" "$work/t.cc"; done
done
[ "$failed" = 0 ] && echo ok
