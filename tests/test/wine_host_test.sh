#!/bin/sh
# `test` built for Windows, run under wine from the build machine, for what
# a test under wine cannot set up: a console, which wine makes of the
# terminal a program's standard streams are on (here a pseudo-terminal of
# script(1)), and a file of another user, whose owner wine names by the
# file's owner on the build machine.
# usage: wine_host_test.sh <scratch folder> <program> <emulator words...>
set -eu
scratch=$1 program=$2
shift 2
failures=0

# The emulator and the program as one line for the shell that script runs.
line=""
for word in "$@" "$program"; do
  line="$line '$(printf '%s' "$word" | sed "s/'/'\\\\''/g")'"
done

# expect STATUS WORDS...: test WORDS on a console gives STATUS.
on_console() {
  want=$1
  shift
  status=0
  script -qec "$line $*" /dev/null </dev/null >/dev/null || status=$?
  if [ "$status" != "$want" ]; then
    echo "on a console: test $*: status $status, expected $want"
    failures=$((failures + 1))
  fi
}

# expect STATUS WORDS...: test WORDS with standard streams that are no
# terminal gives STATUS.
plainly() {
  want=$1
  shift
  status=0
  "$@" </dev/null >/dev/null || status=$?
  if [ "$status" != "$want" ]; then
    echo "$*: status $status, expected $want"
    failures=$((failures + 1))
  fi
}

on_console 0 -t 0
on_console 0 -t 1
on_console 0 -t 2
on_console 1 ! -t 0
on_console 1 -t 3
on_console 1 -t 0 "</dev/null"

# A file of this user and one of another: root gives one away, any other
# user has the root folder, which is root's.
folder=$(mktemp -d "$scratch/owners.XXXXXX")
trap 'rm -rf "$folder"' EXIT
: >"$folder/mine"
plainly 0 "$@" "$program" -O "$folder/mine"
if [ "$(id -u)" = 0 ]; then
  : >"$folder/theirs"
  chown 65534 "$folder/theirs"
  plainly 1 "$@" "$program" -O "$folder/theirs"
else
  plainly 1 "$@" "$program" -O /
fi

[ "$failures" = 0 ] && echo ok
