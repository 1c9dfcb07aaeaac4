#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when any is missing.
set -euo pipefail

pacotes=(
  cmake ninja-build g++ pkg-config make
  qt6-base-dev qt6-serialport-dev qt6-translations-l10n libgl-dev xvfb xauth fonts-dejavu-core
  gcc-avr avr-libc binutils-avr avrdude dfu-programmer simavr libsimavr-dev libelf-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
)

faltam=()
for p in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltam+=("$p")
done

if ((${#faltam[@]})); then
  echo "Installing: ${faltam[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${faltam[@]}"
fi
