#!/bin/sh
# The real compiler (PLATDEFS_TEST_REAL_CC), except that it never answers
# for a source that includes pthread.h: it passes the first probes and hangs
# in the midst of the others.
for arg; do
  case $arg in
  *.c) if grep -q 'pthread\.h' "$arg"; then exec sleep 3600; fi ;;
  esac
done
exec "$PLATDEFS_TEST_REAL_CC" "$@"
