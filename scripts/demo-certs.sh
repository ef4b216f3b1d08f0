#!/usr/bin/env bash
# Creates, once, a local certificate authority and a server certificate for 127.0.0.1 and localhost,
# used by the demo service over HTTPS and trusted by the demo build of the desktop app.
# Existing files are kept, so a CA baked into a build stays valid.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 <output folder>" >&2
  exit 2
fi
out=$1
mkdir -p "$out"
cd "$out"

if [[ ! -f ca.pem || ! -f ca-key.pem ]]; then
  rm -f server.pem server-key.pem
  openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 \
    -keyout ca-key.pem -out ca.pem \
    -subj "/CN=OrvaneTeam Demo Local CA" \
    -addext "basicConstraints=critical,CA:TRUE,pathlen:0" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -addext "subjectKeyIdentifier=hash" 2>/dev/null
  chmod 600 ca-key.pem
fi

if [[ ! -f server.pem || ! -f server-key.pem ]]; then
  ext=$(mktemp)
  csr=$(mktemp)
  trap 'rm -f "$ext" "$csr"' EXIT
  cat >"$ext" <<'CONF'
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1, DNS:localhost
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid, issuer
CONF
  openssl req -newkey rsa:2048 -nodes -sha256 -keyout server-key.pem -out "$csr" \
    -subj "/CN=127.0.0.1" 2>/dev/null
  # Leaf validity stays below the 398 days browsers accept.
  openssl x509 -req -in "$csr" -CA ca.pem -CAkey ca-key.pem -CAcreateserial -sha256 -days 390 \
    -extfile "$ext" -out server.pem 2>/dev/null
  chmod 600 server-key.pem
  rm -f ca.srl
fi
echo "certificates in $out"
