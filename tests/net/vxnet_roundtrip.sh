#!/usr/bin/env bash
# vxnet against itself on 127.0.0.1: reliable messages go out, the listener
# prints them, acknowledges them and echoes them back.
set -euo pipefail
vxnet=$1
out=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$out"; }
trap cleanup EXIT

"$vxnet" listen --port 0 --echo --time 30 >"$out/listen" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q "listening on port" "$out/listen" && break; sleep 0.1; done
port=$(awk '/listening on port/ {print $4}' "$out/listen")
[ -n "$port" ] || { echo "the listener did not start"; cat "$out/listen"; exit 1; }

"$vxnet" send 127.0.0.1 "$port" "hello vxnet" --reliable --count 2 --time 2 >"$out/send"
cat "$out/send"
grep -q "^sent 2 of 2 reliable message(s) to 127.0.0.1:$port$" "$out/send"
grep -q "^2 of 2 acknowledged$" "$out/send"
[ "$(grep -c "^from 127.0.0.1:$port, 11 bytes: \"hello vxnet\"$" "$out/send")" = 2 ]  # the echoes

kill "$pid"; wait "$pid" 2>/dev/null || true; pid=
cat "$out/listen"
[ "$(grep -c '^from 127.0.0.1:[0-9]*, 11 bytes: "hello vxnet"$' "$out/listen")" = 2 ]

# Nobody acknowledges a message to a port where nobody listens.
status=0
"$vxnet" send 127.0.0.1 "$port" "late" --reliable --time 1 >/dev/null || status=$?
[ "$status" = 1 ]
echo "vxnet round trip: ok"
