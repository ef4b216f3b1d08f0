#!/usr/bin/env bash
# Builds everything, starts the demo service over HTTPS and launches the desktop app against it.
# Without a display the desktop app is not started; open the printed address in a browser instead.
set -euo pipefail
cd "$(dirname "$0")/.."

port=${ORVANE_DEMO_PORT:-47443}
url="https://127.0.0.1:${port}"

./scripts/setup.sh
./scripts/demo-certs.sh build/certs
npm run --silent build:console
./scripts/build-host.sh build/demo "$url"

log=build/demo-service.log
npm run --silent demo-service -- --port "$port" --certs "$PWD/build/certs" >"$log" 2>&1 &
service=$!
trap 'kill "$service" 2>/dev/null || true; wait "$service" 2>/dev/null || true' EXIT INT TERM
for _ in $(seq 1 100); do
  grep -q 'listening on' "$log" && break
  kill -0 "$service" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.2
done
echo "Demo service: $url (accounts and passwords: see README.md)"

if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
  [[ $(id -u) -ne 0 ]] || export QTWEBENGINE_DISABLE_SANDBOX=1
  build/demo/src/app/orvaneteam || true
else
  echo "No display: the desktop app is not started."
  echo "Open $url in a browser that trusts build/certs/ca.pem (or accept the warning). Ctrl+C stops the service."
  wait "$service"
fi
