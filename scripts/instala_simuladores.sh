#!/usr/bin/env bash
# Installs the simulator programs of a build into <runtime>/simuladores_processo: a program is ours and
# is replaced whenever the build's copy differs; a picture file is copied only when its name is free,
# so one the user changed (or a link put in its place, even a broken one) stays.
# Usage: instala_simuladores.sh <build folder> <runtime folder>
set -euo pipefail
build="$1"
destino="$2/simuladores_processo"
mkdir -p "$destino"

# Each copy is made under a fresh name in the destination's folder and then renamed into place, so
# no link found there is written through.
temporario=""
trap 'if [ -n "$temporario" ]; then rm -f -- "$temporario"; fi' EXIT

# copia <source> <destination> substitui|se_livre
copia() {
  temporario=$(mktemp "$(dirname "$2")/.$(basename "$2").XXXXXX")
  cp -- "$1" "$temporario"
  chmod --reference="$1" -- "$temporario"
  if [ "$3" = substitui ]; then
    mv -fT -- "$temporario" "$2"
  else
    # Leaves whatever took the name meanwhile.
    mv -nT -- "$temporario" "$2"
    rm -f -- "$temporario"
  fi
  temporario=""
}

for s in io_panel crate_sorter crate_filler tank_level; do
  origem="$build/simulators/$s"
  [ -x "$origem/$s" ] || continue
  if ! cmp -s "$origem/$s" "$destino/$s"; then
    copia "$origem/$s" "$destino/$s" substitui
  fi
  for pasta in "$origem"/*/; do
    [ -d "$pasta" ] || continue
    nome=$(basename "$pasta")
    case "$nome" in CMakeFiles | *_autogen) continue ;; esac
    mkdir -p "$destino/$nome"
    for f in "$pasta"*.bmp; do
      alvo="$destino/$nome/$(basename "$f")"
      if [ -f "$f" ] && [ ! -e "$alvo" ] && [ ! -L "$alvo" ]; then copia "$f" "$alvo" se_livre; fi
    done
  done
done
