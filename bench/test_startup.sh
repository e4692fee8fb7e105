#!/bin/sh
# Start-up cost of `test`: instructions counted by callgrind, against a
# program that does nothing, built and linked the same way (checked first);
# then the median wall time of SPAWNS spawns of each.
# usage: sh bench/test_startup.sh [BUILD_DIR] [SPAWNS]
set -eu
build=${1:-build}
spawns=${2:-2000}
test_program=$build/bin/test
floor=$build/bin/startup_floor
spawner=$build/bin/spawn_median
for f in "$test_program" "$floor" "$spawner"; do
  [ -x "$f" ] || { echo "missing $f: build the default preset first" >&2; exit 2; }
done
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }

# How a program is linked (link_kind): static, static-pie or dynamic. The
# floor is only a floor when it starts the way `test` does (a static-pie
# program relocates itself, about half the instructions of the floor).
# shellcheck source=tests/install/install_checks.sh
. "$(dirname "$0")/../tests/install/install_checks.sh"
link=$(link_kind "$test_program")
floor_link=$(link_kind "$floor")
if [ "$link" != "$floor_link" ]; then
  echo "the floor is linked $floor_link, test $link: rebuild both in one build" >&2
  exit 2
fi
echo "both linked $link"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A signal (a reader that went away: SIGPIPE) ends the script through its
# exit, so the folder goes too.
trap 'exit 1' HUP INT PIPE TERM
file=$work/file
: >"$file"

# Instructions of one run of PROGRAM ARG... in the environment $envset.
instructions() {
  # shellcheck disable=SC2086
  env -i $envset valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

# Median wall time in microseconds of $spawns spawns of PROGRAM ARG...
median_time() {
  # shellcheck disable=SC2086
  env -i $envset "$spawner" "$spawns" "$@"
}

printf '%-14s %-22s %12s %8s %12s\n' environment command instructions ratio "median us"
for envname in empty LANG=C.UTF-8; do
  if [ "$envname" = empty ]; then envset=""; else envset=$envname; fi
  floor_count=$(instructions "$floor")
  floor_time=$(median_time "$floor")
  printf '%-14s %-22s %12s %8s %12s\n' "$envname" "floor" "$floor_count" "1.00" "$floor_time"
  for case in "1 -eq 1" "-f FILE -a -n x"; do
    # shellcheck disable=SC2086
    args=$(echo $case | sed "s|FILE|$file|")
    # shellcheck disable=SC2086
    count=$(instructions "$test_program" $args)
    # shellcheck disable=SC2086
    time=$(median_time "$test_program" $args)
    ratio=$(awk -v a="$count" -v b="$floor_count" 'BEGIN { printf "%.2f", a / b }')
    printf '%-14s %-22s %12s %8s %12s\n' "$envname" "test $case" "$count" "$ratio" "$time"
  done
done
