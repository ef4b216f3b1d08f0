#!/usr/bin/env bash
# Runs every test layer: static checks, native unit tests and a short fuzz run, console and demo
# service unit tests, then browser and desktop end-to-end tests against the real demo service.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n== %s ==\n' "$*"; }
export CI=${CI:-}

step "set-up"
./scripts/setup.sh
./scripts/demo-certs.sh build/certs

step "static checks"
npx eslint .
npx prettier --check .
git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' | xargs -r clang-format --dry-run --Werror
npm run --silent typecheck

step "native build (warnings are errors) and unit tests"
cmake --preset ci -DORVANE_SERVICE_URL=https://127.0.0.1:47444 -DORVANE_SERVICE_CA="$PWD/build/certs/ca.pem" >/dev/null
cmake --build --preset ci
ctest --preset ci

step "fuzzing the archive path and the upload request head (short runs)"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANE_BUILD_APP=OFF -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_FUZZ=ON >/dev/null
cmake --build build/fuzz
./scripts/run-fuzz.sh build/fuzz 20

step "console and demo service unit tests"
npm run --silent test:unit

step "browser end-to-end"
npm run --silent build:console
(cd e2e && npx playwright test --project=browser --workers=2)

step "desktop end-to-end"
export ORVANE_HOST_BIN="$PWD/build/ci/src/app/orvaneteam"
(cd e2e && npx playwright test --project=desktop --workers=1)
