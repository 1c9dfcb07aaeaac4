#!/bin/sh
# Build script of the USB models, run after "make clean": the same build as "make", from this folder.
cd "$(dirname "$0")" || exit 1
exec make
