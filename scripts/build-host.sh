#!/usr/bin/env bash
# Builds the desktop host (optimised, warnings are errors) against a service address, with the demo
# CA built in as the service's private CA.
#   scripts/build-host.sh [build-dir] [service-url] [extra cmake arguments...]
# Defaults: build/e2e and https://127.0.0.1:47444 (the address the desktop tests' demo service uses).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/e2e}
url=${2:-https://127.0.0.1:47444}
shift $(($# < 2 ? $# : 2))

./scripts/demo-certs.sh build/certs
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANE_WARNINGS_AS_ERRORS=ON \
  -DORVANE_BUILD_APP=ON \
  -DORVANE_BUILD_TESTS=OFF \
  -DORVANE_SERVICE_URL="$url" \
  -DORVANE_SERVICE_CA="$PWD/build/certs/ca.pem" \
  -DORVANE_CONSOLE_DIST= \
  "$@" >/dev/null
cmake --build "$build" --target orvaneteam
echo "built $build/src/app/orvaneteam for $url"
