#!/usr/bin/env bash
# Builds the real fuzzers (preset "fuzz": clang with libFuzzer) and runs every target from its corpus
# for a while, a few at a time, then prints each one's speed and coverage.
#   scripts/fuzz.sh [seconds per target, default 60] [targets at once, default 1]
# New inputs go to build/fuzz/novos/<target>/ (copy the few worth keeping into the corpus); a finding
# is saved as build/fuzz/achados/<target>-crash-... and makes the script fail with the target's log.
# An input that takes over a second counts as a finding (a hang).
set -euo pipefail
cd "$(dirname "$0")/.."
segundos=${1:-60}
juntos=${2:-1}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

raiz=build/fuzz
mkdir -p "$raiz/achados" "$raiz/registros"
alvos=()
for lista in fuzz/*/CMakeLists.txt; do
  pasta=$(dirname "$lista")
  nome=$(sed -n 's/^korvel_fuzz_target(\([A-Za-z0-9_]*\).*/\1/p' "$lista")
  [ -n "$nome" ] && alvos+=("$pasta:$nome")
done

roda() {
  local pasta=${1%%:*} nome=${1##*:}
  mkdir -p "$raiz/novos/$nome"
  "$raiz/$pasta/$nome" "$raiz/novos/$nome" "$pasta/corpus" -max_total_time="$segundos" -timeout=1 \
    -print_final_stats=1 -artifact_prefix="$raiz/achados/$nome-" >"$raiz/registros/$nome.log" 2>&1
}

falhas=()
ativos=0
for a in "${alvos[@]}"; do
  if [ "$ativos" -ge "$juntos" ]; then
    wait -n || true
    ativos=$((ativos - 1))
  fi
  roda "$a" &
  ativos=$((ativos + 1))
done
wait || true

printf '%-28s %10s %9s %9s  %s\n' target inputs/s cov ft result
for a in "${alvos[@]}"; do
  nome=${a##*:}
  registro="$raiz/registros/$nome.log"
  ultima=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$registro" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$ultima")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$ultima")
  por_s=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$registro" | tail -1)
  if [ -n "$ultima" ] && ! grep -qE '^==[0-9]+== ?ERROR|^SUMMARY:' "$registro"; then
    resultado="nothing found"
  else
    resultado="FOUND: see $registro"
    falhas+=("$nome")
  fi
  printf '%-28s %10s %9s %9s  %s\n' "$nome" "${por_s:-?}" "${cov:-?}" "${ft:-?}" "$resultado"
done
if [ "${#falhas[@]}" -gt 0 ]; then
  for nome in "${falhas[@]}"; do
    echo "== $nome"
    tail -40 "$raiz/registros/$nome.log"
  done
  exit 1
fi
