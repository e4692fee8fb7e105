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
echo "== srcsplit: tokens of examples/cookies.c, first without and then with the filter"
"$bin/srcsplit" < "$here/cookies.c" | head -n 12
echo "  ..."
echo "-- srcsplit --filter-snarfage"
"$bin/srcsplit" --filter-snarfage < "$here/cookies.c"

echo
echo "== platdefs: the platform configuration header it writes, its guard and type sizes"
header=$("$bin/platdefs")
status=$?
printf '%s\n' "$header" | sed -n -e '/^#ifndef VXR_/,/^#define VXR_VXRCONFIG_H/p' \
  -e '/^#define VXR_SIZEOF_[A-Z_]* /p' -e '/^#define VXR_USE_[A-Z_]* 1/p'
echo "  ..."
echo "  (exit status $status; $(printf '%s\n' "$header" | wc -l) lines in all: $bin/platdefs > vxrconfig.h)"

echo
echo "== debug: one traced transfer from Python's http.server on loopback"
# debug's URL is fixed when it is built, so the demo builds a copy for a
# server it starts on a free loopback port; no network is needed.
root=$(cd "$here/.." && pwd)
demo_build=$(cd "$bin/.." && pwd)/demo-debug
if ! command -v python3 >/dev/null 2>&1; then
  echo "  python3 not found: skipped"
else
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 -m http.server "$port" --bind 127.0.0.1 --directory "$here/debug" >/dev/null 2>&1 &
  server=$!
  if cmake -S "$root" -B "$demo_build" -DDEBUG_URL="127.0.0.1:$port/greeting.txt" \
       -DKIT_TESTS=OFF -DKIT_BENCH=OFF >/dev/null 2>&1 &&
     cmake --build "$demo_build" --target debug_program >/dev/null 2>&1; then
    tries=0
    until python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 0.2)" 2>/dev/null ||
          [ $tries -ge 50 ]; do
      sleep 0.1
      tries=$((tries + 1))
    done
    echo "  built for DEBUG_URL=127.0.0.1:$port/greeting.txt; the trace (standard error):"
    "$demo_build/bin/debug" >"$demo_build/body.out" 2>"$demo_build/trace.err"
    status=$?
    sed 's/^/    /' "$demo_build/trace.err"
    echo "  exit $status; standard output got $(wc -c <"$demo_build/body.out") bytes, the file has $(wc -c <"$here/debug/greeting.txt")"
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    echo "  the same program once the server is gone:"
    "$demo_build/bin/debug" >/dev/null 2>"$demo_build/trace.err"
    status=$?
    sed 's/^/    /' "$demo_build/trace.err"
    echo "  exit $status"
  else
    echo "  could not build debug for the demo URL"
    kill "$server" 2>/dev/null
  fi
fi

echo
echo "== argbridge: optdemo's options as the interpreter sees them"
echo '  $ optdemo -v -v -o "out \"x\".txt" -j 4 -I src -I lib --no-color -e opt-args-include'
# The last line is the value of the -e expression.
"$bin/optdemo" -v -v -o 'out "x".txt' -j 4 -I src -I lib --no-color -e opt-args-include |
  sed -e '$s/^/then -e opt-args-include: /' -e 's/^/  /'
