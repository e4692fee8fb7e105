#!/bin/sh
# The kit's main job on bundled examples. BIN is the folder of built programs.
set -u
bin=${1:-build/bin}
here=$(cd "$(dirname "$0")" && pwd)

echo "== test: expressions and their exit statuses"
for expr in "1 -eq 01" "-l abc -gt 2" "abc = abd" "-d /" "-f /" "'(' x -a y ')' -o ''" \
  "99999999999999999999 -gt 1" "! -e /no/such/file" "1x -eq 1"; do
  eval "set -- $expr"
  "$bin/test" "$@" 2>/dev/null
  echo "  test $expr  -> $?"
done
echo "  a diagnostic names the word quoted:"
"$bin/test" "1x" -eq 1 2>&1 | sed 's/^/    /'

echo
echo "== platdefs: the platform configuration header it writes"
"$bin/platdefs"
echo "  (exit status $?; $("$bin/platdefs" | wc -l) lines)"

echo
echo "== argbridge: optdemo's options as the interpreter sees them"
echo '  $ optdemo -v -v -o "out \"x\".txt" -j 4 -I src -I lib --no-color -e opt-args-include'
"$bin/optdemo" -v -v -o 'out "x".txt' -j 4 -I src -I lib --no-color -e opt-args-include | sed 's/^/  /'
