#!/bin/sh
# A "compiler" that writes something that is no object and says it succeeded.
printf '%s\n' 'garbage %s %d'
echo 'more garbage' >&2
exit 0
