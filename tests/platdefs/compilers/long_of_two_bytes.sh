#!/bin/sh
# The real compiler (PLATDEFS_TEST_REAL_CC), except that it answers for long
# as for short: a consistent answer for each type, impossible together.
started=
for arg; do
  if [ -z "$started" ]; then
    set --
    started=1
  fi
  case $arg in
  *.c)
    sed -e 's/sizeof(long)/sizeof(short)/' -e 's/sizeof(unsigned long)/sizeof(unsigned short)/' \
      "$arg" >"$arg.edited.c"
    arg=$arg.edited.c
    ;;
  esac
  set -- "$@" "$arg"
done
exec "$PLATDEFS_TEST_REAL_CC" "$@"
