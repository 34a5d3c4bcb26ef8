#!/usr/bin/env bash
# Times input by hand against the screen, outside the program: starts the
# program as the README does (the Release build's binary, a fresh user
# folder, a first start) under an X server of its own at the user's size,
# opens the garment given, presses Space, and then, at random moments while
# it drapes, sends a click on the File menu, Ctrl+A in the pattern window
# and a drag on the pattern window's empty ground through xdotool while
# ScreenPoll watches the screen where each answer shows. A drape lasts
# SCREEN_POLL_DRAPE seconds after Space; then the program is started afresh
# (a new user folder) and drapes again, until every kind has its samples.
# Prints one line a sample and the median and 95th percentile of each kind.
#   bash bench/ScreenPoll/screen-poll.sh BUILD_BIN GARMENT [SAMPLES] [CORES]
# e.g. bash bench/ScreenPoll/screen-poll.sh build/release/bin \
#        Tests/Fixtures/HandDrawnGarment/two-panels-sewn.zpac 60 11,12
# MenuWhileSimulatingBenchmark drapes the same file with
# TANDREL_BENCH_GARMENT=<file> and prints where it sends each input and
# watches the screen (the same places as here), how long its drape runs
# (drape_s) and its start-up (startup_s); its *_after_startup_ms figures
# leave out the inputs that met the draping start-up, as
# SCREEN_POLL_SETTLE does here. The places are those of the maximised
# window on a 1920x1200 screen at a first start (the pattern window
# 638x1022 at 928,170).
set -euo pipefail

bin=$(realpath "$1")
garment=$(realpath "$2")
samples=${3:-60}
cores=${4:-11,12}
display=${SCREEN_POLL_DISPLAY:-:72}
# SCREEN_POLL_SETTLE waits that many seconds after Space before the first
# sample, past the draping start-up; SCREEN_POLL_DRAPE ends a drape that
# many seconds after Space (the benchmark's drape_s and startup_s).
settle=${SCREEN_POLL_SETTLE:-8}
drape_seconds=${SCREEN_POLL_DRAPE:-93}
poll="$bin/ScreenPoll"
# xdotool runs where any program runs, off the cores only by chance, as the
# benchmark's input costs its cores nothing; ScreenPoll reads the screen
# from the cores, as the benchmark's reading thread does.
# SCREEN_POLL_INPUT_CORES keeps xdotool to cores of its own instead.
all_cores=${SCREEN_POLL_INPUT_CORES:-0-$(($(nproc --all) - 1))}

work=$(mktemp -d)
chmod 700 "$work"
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

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
wait_for() {  # a window's name
  for _ in $(seq 600); do [[ -n $(visible "$1") ]] && return 0; sleep 0.1; done
  echo "no window named $1" >&2
  return 1
}

# Starts the program afresh on a user folder of its own, as a first start,
# and presses Space in it.
start_drape() {  # drape number
  local home="$work/home$1" run="$work/run$1"
  mkdir -m 700 "$home" "$run"
  (cd "$bin" && HOME="$home" XDG_RUNTIME_DIR="$run" exec taskset -c "$cores" ./TandrelLoom "$garment" \
    >"$work/program$1.log" 2>&1) &
  program=$!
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
  # xdotool and the idle window's answers.
  if [[ ${SCREEN_POLL_IDLE:-0} != 1 ]]; then
    xdotool key space
    drape_end=$((SECONDS + drape_seconds))
    sleep "$settle"
  else
    drape_end=$((SECONDS + drape_seconds))
  fi
  # SCREEN_POLL_SHOT names a picture of the screen as the first drape's
  # samples start.
  if [[ $1 == 1 && -n ${SCREEN_POLL_SHOT:-} ]]; then import -window root "$SCREEN_POLL_SHOT"; fi
}
end_drape() {
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=
}

# Where each input goes and its answer shows, as the benchmark prints them:
# the File menu's title and the top of its first item; a click on the
# pattern window's empty ground near its lower left corner, then Ctrl+A,
# watched on a band across the pattern window through the pieces; the drag
# from that corner of a 60-pixel box to the opposite one, watched on the box.
menu_at=(33 50)
menu_rect=(10 63 213 16)
ground=(958 1162)
band_rect=(928 438 638 40)
drag_from=(958 1161)
drag_to=(1017 1102)
drag_rect=(958 1102 60 60)

random_pause() { sleep "0.$((RANDOM % 9 + 1))"; }
sample() {  # kind rect... -- command...
  local kind=$1; shift
  local out
  out=$(taskset -c "$cores" "$poll" "$@" 2>&1) || true
  note "$kind $out"
}
note() { echo "$*" | tee -a "$work/samples.txt"; }
# The input as the benchmark sends it: the press and the release of a
# click together, Ctrl and A without a pause between them.
hands=(taskset -c "$all_cores" xdotool)

drape=0
for i in $(seq "$samples"); do
  if [[ -z ${program:-} ]] || ((SECONDS >= drape_end)); then
    [[ -n ${program:-} ]] && end_drape
    drape=$((drape + 1))
    start_drape "$drape" >&2
    note "drape $drape"
  fi
  xdotool mousemove "${menu_at[@]}"
  random_pause
  sample menu "${menu_rect[@]}" "${hands[@]}" mousedown 1 mouseup 1
  sleep 0.3
  xdotool key Escape
  sleep 0.3

  # The benchmark's key comes seconds after the click that unselected the
  # pieces, whose repaint (the 3D window's frame among it) has long ended.
  xdotool mousemove "${ground[@]}" click 1
  sleep 1
  random_pause
  sample key "${band_rect[@]}" "${hands[@]}" key --delay 0 ctrl+a
  sleep 0.3
  xdotool click 1
  sleep 0.3

  xdotool mousemove "${drag_from[@]}"
  random_pause
  sample drag "${drag_rect[@]}" "${hands[@]}" mousedown 1 mousemove "${drag_to[@]}"
  sleep 0.3
  xdotool mouseup 1 mousemove "${drag_from[@]}"
  sleep 0.3
done

summary() {  # kind field label
  grep "^$1 .*changed_ms=[0-9]" "$work/samples.txt" | grep -o "$2=[0-9.]*" | cut -d= -f2 | sort -n |
    awk -v kind="$1" -v label="$3" '{v[NR]=$1} END {if (NR) printf "%s: %s %d samples, median %.1f ms, p95 %.1f ms\n", kind, label, NR, v[int(NR*0.5)+1], v[(int(NR*0.95)+1 > NR) ? NR : int(NR*0.95)+1]}'
}
for kind in menu key drag; do
  # From the input reaching the X server to the first changed pixels: the
  # benchmark's measure.
  summary "$kind" answer_ms "from the press,"
  # From xdotool's start, its own start-up within.
  summary "$kind" changed_ms "from xdotool's start,"
  summary "$kind" input_ms "xdotool's start to the press,"
  summary "$kind" spread_ms "the first press to the last,"
done
