#!/bin/sh
# The kit's main job on bundled examples. BIN is the folder of built programs.
set -u
bin=${1:-build/bin}
here=$(cd "$(dirname "$0")" && pwd)

echo "== test: expressions and their exit statuses"
for expr in "1 -eq 01" "-l abc -gt 2" "abc = abd" "-d /" "-f /" "( x -a y ) -o ''" "1x -eq 1"; do
  eval "set -- $expr"
  "$bin/test" "$@" 2>/dev/null
  echo "  test $expr  -> $?"
done

echo "== srcsplit: tokens of examples/cookies.c, first without and then with the filter"
"$bin/srcsplit" < "$here/cookies.c" | head -n 12
echo "  ..."
echo "-- srcsplit --filter-snarfage"
"$bin/srcsplit" --filter-snarfage < "$here/cookies.c"
