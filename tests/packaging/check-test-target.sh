#!/bin/sh
# The build system's test target of BUILD_DIR runs ctest, as a packaging
# helper expects it to: shown without running it (the suite is running).
# usage: check-test-target.sh BUILD_DIR GENERATOR MAKE_PROGRAM CTEST
set -eu
build=$1 generator=$2 make_program=$3 ctest=$4
case $generator in
  Ninja) commands=$("$make_program" -C "$build" -t commands test) ;;
  *Makefiles) commands=$("$make_program" -C "$build" -n test) ;;
  *) echo "no check for the generator $generator"; exit 0 ;;
esac
printf '%s\n' "$commands" | grep -qF "$ctest" || {
  echo "'$generator' test target does not run $ctest: $commands"
  exit 1
}
echo ok
