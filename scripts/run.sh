#!/usr/bin/env bash
# Builds Korvel1 (release) and starts it from the runtime folder, which is laid out as the program
# expects its start-up directory. Files the user already has there are never overwritten. A failure
# to lay it out is said in a line, and Korvel1 starts all the same.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$(pwd)
scripts/deps.sh
cmake --preset release
# Only what the program needs, so a first start is quick; the test command builds everything.
simuladores=(io_panel crate_sorter crate_filler tank_level)
alvos=(Korvel1 gera_pastas)
existentes=$(cmake --build --preset release --target help)
for s in "${simuladores[@]}"; do
  grep -q "^$s:" <<<"$existentes" && alvos+=("$s")
done
cmake --build --preset release -j"$(nproc)" --target "${alvos[@]}"

runtime="${KORVEL_RUNTIME:-$raiz/runtime}"
mkdir -p "$runtime"
if [ -x "$raiz/build/release/firmware/gera_pastas" ]; then
  "$raiz/build/release/firmware/gera_pastas" "$raiz/firmware" "$runtime" ||
    echo "gera_pastas ended with code $?: some firmware folders may be missing; starting Korvel1 anyway." >&2
fi
scripts/instala_simuladores.sh "$raiz/build/release" "$runtime" ||
  echo "instala_simuladores.sh ended with code $?: the simulators may be missing; starting Korvel1 anyway." >&2

cd "$runtime"
programa="$raiz/build/release/ide/shell/Korvel1"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running Korvel1 under a virtual X server (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$programa"
fi
exec "$programa"
