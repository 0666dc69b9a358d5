#!/usr/bin/env bash
# Starts the processor emulator on loopback (three TCP devices on 127.0.0.2-4 announcing
# themselves to Dravik's listener on DRAVIK_ANNOUNCE_PORT, the second running the dynamic-EQ
# plug-in, one USB device and an RS-485 bus with ids 1 and 2, all with moving levels), then Dravik with its device port, serial ports
# and search ranges set to them and the lab on a simulated room, under Xvfb when there is
# no display. The emulator stops when Dravik exits. With DRAVIK_EMULATOR_LOG set, the
# emulator appends every frame it receives to that file; with DRAVIK_EMULATOR_DUMP set to a
# folder, it writes each device's memory there on SIGUSR1 and when it stops.
# usage: run_with_emulator.sh BUILD_DIR WORK_DIR [Dravik arguments...]
set -euo pipefail
build=$(cd "$1" && pwd)
work=$2
shift 2

# The TCP devices announce themselves to Dravik's listener; every level moves; the first
# device renames itself and flips a mute every 8 s, which Dravik reads back; the second runs
# the dynamic EQ, so that its window can be opened. The first device's inputs run PEQ bands and
# a FIR, so that the lab, opened for its input A, offers every kind of correction.
export DRAVIK_ANNOUNCE_PORT=${DRAVIK_ANNOUNCE_PORT:-3001}
emu_out=$(mktemp)
"$build/bin/dravik-emulator" --tcp-range 127.0.0.2:0:3 --usb --rs485 1,2 --model 6 \
    --model-of 2:9 --dyneq-of 1 --fir-inputs-of 0 --name DEMO --announce "$DRAVIK_ANNOUNCE_PORT" --moving-levels --edits 8 \
    ${DRAVIK_EMULATOR_LOG:+--log-frames "$DRAVIK_EMULATOR_LOG"} \
    ${DRAVIK_EMULATOR_DUMP:+--dump-memory "$DRAVIK_EMULATOR_DUMP"} >"$emu_out" &
emu_pid=$!
cleanup() {
  kill "$emu_pid" 2>/dev/null || true
  wait "$emu_pid" 2>/dev/null || true
  rm -f "$emu_out"
}
trap cleanup EXIT

# One line per endpoint once the emulator listens.
for _ in $(seq 100); do
  [ "$(wc -l <"$emu_out")" -ge 5 ] && break
  kill -0 "$emu_pid" 2>/dev/null || { echo "the emulator did not start" >&2; exit 1; }
  sleep 0.1
done
cat "$emu_out"

tcp=($(awk '$1 == "tcp" { print $2 }' "$emu_out"))
usb=$(awk '$1 == "usb" { print $2; exit }' "$emu_out")
bus=$(awk '$1 == "rs485" { print $2; exit }' "$emu_out")
first=${tcp[0]%:*}
last=${tcp[${#tcp[@]}-1]%:*}

export DRAVIK_DEVICE_PORT=${tcp[0]##*:}
export DRAVIK_SERIAL_PORTS="$usb:$bus"
export DRAVIK_SEARCH_RANGE="$first-$last"
export DRAVIK_SEARCH_IDS="1-2"
# The lab measures a simulated room in real time, never the machine's sound cards: a
# loudspeaker in a room with modes, reflections, a tail and a little noise.
export LUMBREX_AUDIO=${LUMBREX_AUDIO:-sim:clock=real,room=demo}
# A loopback "network", so that the search and the tiles offer TCP/IP.
export DRAVIK_LOCAL_ADDRESSES=${DRAVIK_LOCAL_ADDRESSES:-127.0.0.100/8}

mkdir -p "$work"
# The user folder of the demo, in place of the user's own.
export DRAVIK_HOME=$(cd "$work" && pwd)
cd "$DRAVIK_HOME"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x800x24" "$build/bin/Dravik" "$@"
else
  "$build/bin/Dravik" "$@"
fi
