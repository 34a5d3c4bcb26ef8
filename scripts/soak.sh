#!/usr/bin/env bash
# A long unattended run of the sanitized program on a virtual X server: the
# skirt is draped, undone, redone, saved and opened again, over and over, for
# the given time. It fails on a sanitizer report, on a failure box, on a saved
# file that does not load, and when the memory at the end has grown by more
# than a tenth over the memory after the first minute. Not part of CI.
#
#   scripts/soak.sh [minutes (30)] [build folder (build/test)]
#
# The program is driven as a user with a script would: keys through xdotool
# (no window manager gives it the keyboard, so each key is sent to the focused
# main window) and second starts, which hand their command line to the
# running program ("-s" saves, "-p" opens).
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=${1:-30}
build=${2:-build/test}
program=$PWD/$build/bin/TandrelLoom
# The skirt of the end-to-end runs, written by the build (EndToEndFixtures).
fixture=$PWD/$build/e2e-fixtures/skirt.zpac
# The start-up and a draping's start take minutes under the sanitizers on a
# busy machine.
readonly start_timeout=600
readonly simulate_seconds=20
readonly second_start_timeout=300
readonly growth_limit_percent=10

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "soak: $tool is missing" >&2; exit 2; }
done
[[ -x $program && -f $fixture ]] ||
  { echo "soak: no program or skirt in $build (build TandrelLoom and EndToEndFixtures there)" >&2; exit 2; }
[[ $minutes =~ ^[0-9]+$ && $minutes -ge 2 ]] || { echo "soak: the duration is whole minutes, at least 2" >&2; exit 2; }

# Per-user places of the run's own, 0700, removed at the end. The runtime
# folder holds the single-instance socket, whose path must stay short.
root=$(mktemp -d "${TMPDIR:-/tmp}/tandrel-soak-XXXXXX")
runtime=$(mktemp -d /tmp/tlr-XXXXXX)
chmod 0700 "$root" "$runtime"
mkdir -m 0700 "$root/home" "$root/config" "$root/tmp" "$root/work"
server_pid=
program_pid=
finish() {
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null || true
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  if [[ ${KEEP_SOAK_FOLDER:-0} == 1 ]]; then
    echo "soak: the run's folder is kept at $root" >&2
  else
    rm -rf "$root"
  fi
  rm -rf "$runtime"
}
trap finish EXIT

options="$root/config/Tandrel Loom 3 Pro"
mkdir -p "$options"
# No graphic-option dialog, no multisampling, and no avatar editor over the
# windows of the small screen.
printf '[General]\nregistryVersion=1\nturnOffOption=true\nsamples=0\nviewShadow=true\nuseShader=true\n' \
  >"$options/Graphic Option.conf"
printf '[General]\ndialogOpenCheckBox=true\n' >"$options/AvatarEditor.conf"
cp "$fixture" "$root/work/skirt.zpac"

# The server writes its display number once it takes clients.
exec {display_fd}< <(Xvfb -displayfd 1 -noreset -screen 0 1280x1024x24 -nolisten tcp 2>"$root/xvfb.log" & echo "pid $!")
read -r -u "$display_fd" _ server_pid
read -r -t 60 -u "$display_fd" display_number || { echo "soak: Xvfb did not start" >&2; exit 2; }
export DISPLAY=:$display_number
unset XAUTHORITY

export HOME=$root/home XDG_CONFIG_HOME=$root/config TMPDIR=$root/tmp XDG_RUNTIME_DIR=$runtime
export TANDREL_UNATTENDED=1 OMP_WAIT_POLICY=passive
# The solver's threads, kept few on a shared machine.
export OMP_NUM_THREADS=${OMP_NUM_THREADS:-2}
unset QT_QPA_PLATFORM
# The GL driver keeps allocations for the life of the process; the memory
# check below watches for growth instead.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
log=$root/program.log

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$program_pid/status"; }
alive() { kill -0 "$program_pid" 2>/dev/null; }
fail() { echo "soak: $*" >&2; tail -n 40 "$log" >&2 || true; exit 1; }
program_windows() { xdotool search --onlyvisible --pid "$program_pid" '.*' 2>/dev/null | wc -l; }
wait_until() {  # seconds, command...
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    alive || fail "the program ended unasked"
    ((SECONDS < deadline)) || return 1
    sleep 1
  done
}
main_window_shown() { xdotool search --onlyvisible --name 'Tandrel Loom' >/dev/null 2>&1; }
key() { xdotool search --onlyvisible --name 'Tandrel Loom' windowfocus --sync key "$@"; }
# A second start hands its arguments to the running program and ends.
second_start() {
  (cd "$root/work" && timeout "$second_start_timeout" "$program" "$@" >>"$root/second-starts.log" 2>&1) ||
    fail "the second start '$*' failed"
}
failure_boxes() { grep -c -E '^(Warning|Information): ' "$log" || true; }
sanitizer_report() { grep -q -E 'AddressSanitizer|LeakSanitizer|runtime error:' "$log"; }

(cd "$root/work" && exec "$program" skirt.zpac) 2>"$log" >/dev/null &
program_pid=$!
wait_until "$start_timeout" main_window_shown || fail "no main window in $start_timeout s"
sleep 5
start=$SECONDS
end=$((start + minutes * 60))
first_minute_rss=
boxes_before=$(failure_boxes)
cycle=0
echo "soak: program $program_pid on $DISPLAY for $minutes minutes; at start $(rss_kib) KiB"
while ((SECONDS < end)); do
  cycle=$((cycle + 1))
  idle=$(program_windows)
  key space
  # The draping start-up shows its progress in a window of its own.
  wait_until 60 bash -c "(( \$(xdotool search --onlyvisible --pid $program_pid '.*' 2>/dev/null | wc -l) > $idle ))" || true
  wait_until "$start_timeout" bash -c "(( \$(xdotool search --onlyvisible --pid $program_pid '.*' 2>/dev/null | wc -l) <= $idle ))" ||
    fail "cycle $cycle: the draping start-up never ended"
  sleep "$simulate_seconds"
  key space
  sleep 2
  key ctrl+z
  sleep 2
  key ctrl+y
  sleep 2
  saved=soak-$cycle.zpac
  # The second start only hands the message over; the save is written aside
  # and renamed, so the name appears with the whole file.
  second_start -s "$saved"
  wait_until "$second_start_timeout" test -s "$root/work/$saved" || fail "cycle $cycle: $saved was not written"
  second_start -p "$saved"
  sleep 5
  alive || fail "cycle $cycle: the program ended"
  sanitizer_report && fail "cycle $cycle: sanitizer report"
  boxes=$(failure_boxes)
  ((boxes == boxes_before)) || fail "cycle $cycle: a failure box: $(grep -E '^(Warning|Information): ' "$log" | tail -n 1)"
  if [[ -z $first_minute_rss ]] && ((SECONDS - start >= 60)); then
    first_minute_rss=$(rss_kib)
    echo "soak: after the first minute (cycle $cycle): $first_minute_rss KiB"
  fi
  echo "soak: cycle $cycle at $((SECONDS - start)) s: $(rss_kib) KiB"
done
end_rss=$(rss_kib)
[[ -n $first_minute_rss ]] || first_minute_rss=$end_rss

second_start -e
wait_until 300 bash -c "! kill -0 $program_pid 2>/dev/null" || fail "the program did not end on -e"
status=0
wait "$program_pid" || status=$?
program_pid=
sanitizer_report && fail "sanitizer report"
((status == 0)) || fail "the program ended with $status"

# Every saved file loads in a fresh start as well, which ends with 1 on a
# failure box. One fresh start is minutes under the sanitizers; the running
# program opened every saved file already, so the last one stands for the
# rest unless all are asked for (SOAK_CHECK_ALL=1).
runtime_check=$(mktemp -d /tmp/tlr-XXXXXX)
checked=("soak-$cycle.zpac")
[[ ${SOAK_CHECK_ALL:-0} == 1 ]] && mapfile -t checked < <(cd "$root/work" && ls soak-*.zpac)
for saved in "${checked[@]}"; do
  if ! (cd "$root/work" && XDG_RUNTIME_DIR=$runtime_check timeout "$start_timeout" "$program" -p "$saved" -e \
        >/dev/null 2>"$root/check.log"); then
    rm -rf "$runtime_check"
    fail "$saved does not load: $(tail -n 5 "$root/check.log")"
  fi
done
rm -rf "$runtime_check"

growth=$(((end_rss - first_minute_rss) * 100 / first_minute_rss))
echo "soak: $cycle cycles in $minutes minutes; memory after the first minute $first_minute_rss KiB, at the end $end_rss KiB ($growth %)"
((growth <= growth_limit_percent)) || fail "the memory grew by $growth % (limit $growth_limit_percent %)"
echo "soak: passed"
