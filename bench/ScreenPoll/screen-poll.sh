#!/usr/bin/env bash
# Times input by hand against the screen, outside the program: starts the
# program as the README does (the Release build's binary, a fresh user
# folder, a first start) under an X server of its own at the user's size,
# opens the garment given, presses Space, and then, at random moments while
# it drapes, sends a click on the File menu, Ctrl+A in the pattern window
# and a drag on the pattern window's empty ground through xdotool while
# ScreenPoll watches the screen where each answer shows. Prints one line a
# sample and the median and 95th percentile of each kind.
#   bash bench/ScreenPoll/screen-poll.sh BUILD_BIN GARMENT [SAMPLES] [CORES]
# e.g. bash bench/ScreenPoll/screen-poll.sh build/release/bin \
#        Tests/Fixtures/HandDrawnGarment/two-panels-sewn.zpac 30 11-12
# MenuWhileSimulatingBenchmark drapes the same file with
# TANDREL_BENCH_GARMENT=<file>; its *_after_startup_ms figures leave out the
# inputs that met the draping start-up, as SCREEN_POLL_SETTLE does here.
# The places clicked are those of the maximised window on a 1920x1200
# screen at a first start (the 3D window 638x1022 at 564,170 and the
# pattern window beside it at 928,170).
set -euo pipefail

bin=$(realpath "$1")
garment=$(realpath "$2")
samples=${3:-30}
cores=${4:-11-12}
display=${SCREEN_POLL_DISPLAY:-:72}
poll="$bin/ScreenPoll"

work=$(mktemp -d)
chmod 700 "$work"
mkdir -m 700 "$work/home" "$work/run"
cleanup() {
  [[ -n "${program:-}" ]] && kill "$program" 2>/dev/null || true
  [[ -n "${server:-}" ]] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

taskset -c "$cores" Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# A display another program's server holds would show that one's screen.
if ! kill -0 "$server" 2>/dev/null; then
  echo "the X server on $display did not start (is the display taken?)" >&2
  exit 1
fi

(cd "$bin" && HOME="$work/home" XDG_RUNTIME_DIR="$work/run" exec taskset -c "$cores" ./TandrelLoom "$garment" \
  >"$work/program.log" 2>&1) &
program=$!
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
wait_for() {  # a window's name
  for _ in $(seq 600); do [[ -n $(visible "$1") ]] && return 0; sleep 0.1; done
  echo "no window named $1" >&2
  return 1
}
# A first start asks for the graphics options (OK) before the main window
# shows, then whether to load the avatar's pose (No), and shows the avatar
# editor (closed).
wait_for .
sleep 2
xdotool mousemove 912 666 click 1
wait_for "Tandrel Loom"
sleep 5
xdotool mousemove 984 601 click 1
sleep 4
xdotool mousemove 1560 263 click 1
sleep 2
# A click on the pattern window's empty ground makes the window the active
# one, as a window manager would; Space goes to it.
xdotool mousemove 960 1160 click 1
sleep 0.5
# SCREEN_POLL_IDLE=1 leaves the garment still: the samples then time
# xdotool and the idle window's answers. SCREEN_POLL_SETTLE waits that many
# seconds after Space before the first sample, past the draping start-up.
if [[ ${SCREEN_POLL_IDLE:-0} != 1 ]]; then
  xdotool key space
  sleep "${SCREEN_POLL_SETTLE:-1}"
fi
# SCREEN_POLL_SHOT names a picture of the screen as the samples start.
[[ -n ${SCREEN_POLL_SHOT:-} ]] && import -window root "$SCREEN_POLL_SHOT"

# Where each answer shows: the top of the File menu's first item; a band
# across the pattern window through the pieces; the drag's box on the
# pattern window's empty ground near its lower left corner.
menu_at=(24 54)
menu_rect=(12 66 150 16)
ground=(960 1160)
band_rect=(928 440 638 40)
drag_to=(1020 1070)
drag_rect=(960 1070 60 90)

random_pause() { sleep "0.$((RANDOM % 9 + 1))"; }
sample() {  # kind rect... -- command...
  local kind=$1; shift
  local out
  out=$("$poll" "$@" 2>&1) || true
  echo "$kind $out"
}

for i in $(seq "$samples"); do
  xdotool mousemove "${menu_at[@]}"
  random_pause
  sample menu "${menu_rect[@]}" xdotool click 1
  sleep 0.3
  xdotool key Escape
  sleep 0.3

  xdotool mousemove "${ground[@]}" click 1
  random_pause
  sample key "${band_rect[@]}" xdotool key ctrl+a
  sleep 0.3
  xdotool click 1
  sleep 0.3

  xdotool mousemove "${ground[@]}"
  random_pause
  sample drag "${drag_rect[@]}" xdotool mousedown 1 mousemove "${drag_to[@]}"
  sleep 0.3
  xdotool mouseup 1 mousemove "${ground[@]}"
  sleep 0.3
done | tee "$work/samples.txt"

for kind in menu key drag; do
  grep "^$kind changed_ms=[0-9]" "$work/samples.txt" | sed 's/.*changed_ms=\([0-9.]*\).*/\1/' | sort -n |
    awk -v kind="$kind" '{v[NR]=$1} END {if (NR) printf "%s: %d samples, median %.1f ms, p95 %.1f ms\n", kind, NR, v[int(NR*0.5)+1], v[(int(NR*0.95)+1 > NR) ? NR : int(NR*0.95)+1]}'
  # xdotool's own run, from its start to its end.
  grep "^$kind changed_ms=[0-9]" "$work/samples.txt" | sed 's/.*command_ms=\([0-9.]*\).*/\1/' | sort -n |
    awk -v kind="$kind" '{v[NR]=$1} END {if (NR) printf "%s: xdotool median %.1f ms, p95 %.1f ms\n", kind, v[int(NR*0.5)+1], v[(int(NR*0.95)+1 > NR) ? NR : int(NR*0.95)+1]}'
done
