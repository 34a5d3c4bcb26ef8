#!/usr/bin/env bash
# Runs one test program on a virtual X server of its own. Suites that shared
# one server saw each other's pointer, stacking and active window: a window
# of one suite could cover another's probe pixels, or keep its icon hovered.
# Xvfb picks the first free display itself (-displayfd), so runs started side
# by side never race for a number.
set -euo pipefail

readonly kScreen=${TANDREL_TEST_SCREEN:-1280x1024x24}
readonly kStartSeconds=30

scratch=$(mktemp -d)
server=
cleanup() {
  if [[ -n $server ]]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# -noreset: the server would otherwise reset when its last client leaves, and
# a GL context opened during the reset fails.
# Its output goes to a file, not the test's pipe: a server left behind by a
# killed run must not keep CTest reading.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$kScreen" 3>"$scratch/display" </dev/null \
  >"$scratch/server.log" 2>&1 &
server=$!
for ((tenth = 0; tenth < kStartSeconds * 10; ++tenth)); do
  [[ -s $scratch/display ]] && break
  if ! kill -0 "$server" 2>/dev/null; then
    cat "$scratch/server.log" >&2
    echo "The virtual X server did not start." >&2
    exit 1
  fi
  sleep 0.1
done
display=$(tr -d '[:space:]' <"$scratch/display")
if [[ ! $display =~ ^[0-9]+$ ]]; then
  echo "The virtual X server gave no display number within ${kStartSeconds} s." >&2
  exit 1
fi

# Not exec: the server must end with the test.
status=0
DISPLAY=:$display "$@" || status=$?
exit "$status"
