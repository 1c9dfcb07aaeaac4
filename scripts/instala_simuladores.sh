#!/usr/bin/env bash
# Installs the simulator programs of a build into <runtime>/simuladores_processo: a program is ours and
# is replaced whenever the build's copy differs; a picture file is copied only when its name is free,
# so one the user changed (or a link put in its place, even a broken one) stays.
#
# The names this script makes (simuladores_processo and everything in it) are looked at without
# following links: one taken by anything but a real folder is left alone, said in a line, and what
# would go into it is not installed. Links in the path to the runtime folder are the user's and are
# followed. Nothing stops the installation half-way: each failure is said in a line, the rest goes on,
# and the exit code is 0.
# Usage: instala_simuladores.sh <build folder> <runtime folder>
set -uo pipefail
build="$1"
destino="$2/simuladores_processo"

diz() { echo "instala_simuladores.sh: $*" >&2; }

# What stands at a name that should be a folder or a program.
o_que_e() {
  if [ -L "$1" ]; then
    if [ -e "$1" ]; then echo "a symbolic link"; else echo "a broken symbolic link"; fi
  elif [ -d "$1" ]; then
    echo "a folder"
  elif [ -f "$1" ]; then
    echo "a file"
  else
    echo "a special file"
  fi
}

# pasta <name> <what is lost without it>: true when <name> is a real folder, made when missing.
pasta() {
  if [ -d "$1" ] && [ ! -L "$1" ]; then return 0; fi
  if [ -e "$1" ] || [ -L "$1" ]; then
    diz "$1 is $(o_que_e "$1"), not a folder: left alone, so $2"
    return 1
  fi
  local erro
  if ! erro=$(mkdir -- "$1" 2>&1); then
    diz "$2: $erro"
    return 1
  fi
}

# Each copy is made under a fresh name in the destination's folder and then renamed into place, so
# no link found there is written through.
temporario=""
trap 'if [ -n "$temporario" ]; then rm -f -- "$temporario"; fi' EXIT

# copia <source> <destination> substitui|se_livre: false, with the reason in $erro, when it fails.
copia() {
  if ! temporario=$(mktemp "$(dirname "$2")/.$(basename "$2").XXXXXX" 2>&1); then
    erro=$temporario
    temporario=""
    return 1
  fi
  if ! erro=$(cp -- "$1" "$temporario" 2>&1 && chmod --reference="$1" -- "$temporario" 2>&1); then
    rm -f -- "$temporario"
    temporario=""
    return 1
  fi
  if [ "$3" = substitui ]; then
    erro=$(mv -fT -- "$temporario" "$2" 2>&1)
  else
    # Leaves whatever took the name meanwhile.
    erro=$(mv -nT -- "$temporario" "$2" 2>&1)
  fi
  local r=$?
  rm -f -- "$temporario"
  temporario=""
  return $r
}

# The runtime folder is the user's: a link on its way is followed.
if ! erro=$(mkdir -p -- "$2" 2>&1); then
  diz "no simulator is installed: $erro"
  exit 0
fi
pasta "$destino" "no simulator is installed" || exit 0

for s in io_panel crate_sorter crate_filler tank_level; do
  origem="$build/simulators/$s"
  [ -x "$origem/$s" ] || continue
  programa="$destino/$s"
  if [ -d "$programa" ] && [ ! -L "$programa" ]; then
    diz "$programa is a folder, not a program: left alone, so $s is not installed"
  # Compared only with a file: reading a pipe left at the name would wait for ever.
  elif [ ! -f "$programa" ] || ! cmp -s -- "$origem/$s" "$programa"; then
    copia "$origem/$s" "$programa" substitui || diz "$s is not installed: $erro"
  fi
  for origem_pasta in "$origem"/*/; do
    [ -d "$origem_pasta" ] || continue
    nome=$(basename "$origem_pasta")
    case "$nome" in CMakeFiles | *_autogen) continue ;; esac
    pasta "$destino/$nome" "the pictures of $s are not installed" || continue
    for f in "$origem_pasta"*.bmp; do
      alvo="$destino/$nome/$(basename "$f")"
      if [ -f "$f" ] && [ ! -e "$alvo" ] && [ ! -L "$alvo" ]; then
        copia "$f" "$alvo" se_livre || diz "$alvo is not installed: $erro"
      fi
    done
  done
done
exit 0
