#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core
  qt6-translations-l10n
  libgammu-dev
  librsvg2-bin man-db desktop-file-utils appstream lintian
  xvfb xauth
  smstools gammu-smsd
)

# The SMS gateway daemons are test peers: the tests start their own instances in temporary
# folders. Their system services must not start on install (they would take the first serial
# port), nor at boot.
services=(smstools gammu-smsd)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
policy=/usr/sbin/policy-rc.d
own_policy=0
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\n# trx1prog scripts/deps.sh: no service starts while packages install\nexit 101\n' |
    "${sudo_cmd[@]}" tee "$policy" >/dev/null
  "${sudo_cmd[@]}" chmod 755 "$policy"
  own_policy=1
fi
status=0
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" || status=$?
if [ "$own_policy" -eq 1 ]; then "${sudo_cmd[@]}" rm -f "$policy"; fi
[ "$status" -eq 0 ] || exit "$status"

for p in "${missing[@]}"; do
  for s in "${services[@]}"; do
    if [ "$p" = "$s" ] && command -v systemctl >/dev/null 2>&1; then
      "${sudo_cmd[@]}" systemctl disable --now "$s" >/dev/null 2>&1 || true
    fi
  done
done
