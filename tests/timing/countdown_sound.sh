#!/usr/bin/env bash
# Proves that the countdown sound really reaches the audio output: a private PulseAudio server with a
# null sink, its monitor recorded while the sound plays. With the sound switched off, nothing is heard.
set -euo pipefail
player=$1
wav=$2

runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime HOME=$runtime PULSE_SERVER=unix:$runtime/native
cleanup() {
  kill "${recorder:-}" "${server:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  --load="module-native-protocol-unix socket=$runtime/native" \
  --load="module-null-sink sink_name=quendrel_null" --load="module-always-sink" >"$runtime/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl set-default-sink quendrel_null

peak() { # the loudest sample heard while the player runs with the given switch
  parec -d quendrel_null.monitor --format=s16le --channels=1 --rate=22050 >"$runtime/heard.raw" &
  recorder=$!
  sleep 0.3
  "$player" "$wav" "$1"
  sleep 0.3
  kill "$recorder"; wait "$recorder" 2>/dev/null || true
  sox -t raw -r 22050 -e signed -b 16 -c 1 "$runtime/heard.raw" -n stat 2>&1 |
    awk '/Maximum amplitude/ { print $3 }'
}

on=$(peak on)
off=$(peak off)
echo "peak with sound on: $on, off: $off"
awk -v on="$on" -v off="$off" 'BEGIN { exit !(on > 0.2 && off < 0.01) }'
