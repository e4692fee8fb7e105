#!/bin/sh
# The public header as an MSVC host's compiler sees it, with Clang for the
# 64-bit and 32-bit MSVC targets: it parses clean as C11 and C++17 under
# -Wall -Werror (the 32-bit layout checks included), and what it expands to
# holds none of the GNU keywords MSVC does not know.
# usage: check-header-msvc.sh CLANG HEADER
set -eu
clang=$1 header=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "#include \"$header\"" >"$work/t.c"
cp "$work/t.c" "$work/t.cc"
failed=0
for target in x86_64-pc-windows-msvc i686-pc-windows-msvc; do
  for case in "c -std=c11 t.c" "c++ -std=c++17 t.cc"; do
    # shellcheck disable=SC2086
    set -- $case
    if ! out=$("$clang" --target=$target -x "$1" "$2" -Wall -Werror -fsyntax-only "$work/$3" 2>&1); then
      echo "$target $2: $out"
      failed=1
    fi
    gnu=$("$clang" --target=$target -x "$1" "$2" -E "$work/$3" | grep -Eo '__extension__|__attribute__' |
      sort -u | tr '\n' ' ') || true
    if [ -n "$gnu" ]; then
      echo "$target $2: the header expands to $gnu"
      failed=1
    fi
  done
done
[ "$failed" = 0 ] && echo ok
