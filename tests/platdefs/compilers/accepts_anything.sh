#!/bin/sh
# A "compiler" that succeeds whatever it is given.
exit 0
