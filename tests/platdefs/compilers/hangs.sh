#!/bin/sh
# A compiler that never answers, as one waiting for a licence server or a
# network file system.
exec sleep 3600
