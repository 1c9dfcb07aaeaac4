#!/usr/bin/env bash
# Installs the simulator programs of a build into <runtime>/simuladores_processo: a program is ours and
# is replaced whenever the build's copy differs; a picture file is copied only when it is missing, so
# one the user changed stays.
# Usage: instala_simuladores.sh <build folder> <runtime folder>
set -euo pipefail
build="$1"
destino="$2/simuladores_processo"
mkdir -p "$destino"
for s in io_panel crate_sorter crate_filler tank_level; do
  origem="$build/simulators/$s"
  [ -x "$origem/$s" ] || continue
  if ! cmp -s "$origem/$s" "$destino/$s"; then
    cp "$origem/$s" "$destino/.$s.novo"
    mv -f "$destino/.$s.novo" "$destino/$s"
  fi
  for pasta in "$origem"/*/; do
    [ -d "$pasta" ] || continue
    nome=$(basename "$pasta")
    case "$nome" in CMakeFiles | *_autogen) continue ;; esac
    mkdir -p "$destino/$nome"
    for f in "$pasta"*.bmp; do
      if [ -f "$f" ] && [ ! -e "$destino/$nome/$(basename "$f")" ]; then cp "$f" "$destino/$nome/"; fi
    done
  done
done
