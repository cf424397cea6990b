#!/usr/bin/env bash
# Makes the Debian package build/package/trx1prog_<version>_<architecture>.deb with CPack.
# Usage: scripts/package.sh            (installs what is missing, makes a release build in build/release)
#        scripts/package.sh BUILD_DIR  (packages a build directory already configured, e.g. build/test)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
if [ $# -eq 0 ]; then
  scripts/deps.sh
  build=build/release
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRX1_BUILD_TESTS=OFF -DTRX1_BUILD_BENCH=OFF >/dev/null
else
  build=$1
fi
cmake --build "$build" --target trx1prog trx1tool trx1_data >&2
mkdir -p build/package
(cd "$build" && cpack -G DEB -B "$root/build/package" >/dev/null)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb=build/package/trx1prog_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "package.sh: $deb was not made" >&2; exit 1; }
echo "$deb"
