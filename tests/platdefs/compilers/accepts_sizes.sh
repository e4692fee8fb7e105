#!/bin/sh
# The real compiler (PLATDEFS_TEST_REAL_CC), except that it accepts every
# source that asks for a size: it passes the probes that must fail, and
# gives every type every size.
for arg; do
  case $arg in
  *.c) if grep -q 'sizeof' "$arg"; then exit 0; fi ;;
  esac
done
exec "$PLATDEFS_TEST_REAL_CC" "$@"
