#!/usr/bin/env bash
# Runs scripts/demo, copied into a tree of its own beside a scripts/setup and on a PATH with a
# cmake that only say that they ran, under each kind of display: without one, or with one that
# cannot be opened, the script says so in one line, with the way to run it on a virtual display,
# and ends with a failure before it installs or builds anything; with a display that opens (a
# virtual one, started as that line says), or a Qt platform that needs none, it goes on to its
# install.
#
# Usage: tests/scripts/scripts_demo_test.sh [path/to/scripts/demo]
set -uo pipefail

demo=${1:-"$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/demo"}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$scratch/tree/scripts" "$scratch/tools" "$scratch/runtime"
cp "$demo" "$scratch/tree/scripts/demo"
printf '#!/bin/sh\necho "setup $*" >>"%s/ran"\n' "$scratch" >"$scratch/tree/scripts/setup"
printf '#!/bin/sh\necho "cmake $*" >>"%s/ran"\nexit 1\n' "$scratch" >"$scratch/tools/cmake"
chmod 0755 "$scratch/tree/scripts/demo" "$scratch/tree/scripts/setup" "$scratch/tools/cmake"

source "$(dirname "${BASH_SOURCE[0]}")/../support/ShellChecks.sh"

# An X display number with no server on this machine: no socket file, no abstract socket, and
# nothing on its TCP port.
free_display=""
for number in $(seq 180 299); do
  if [[ ! -e /tmp/.X11-unix/X$number ]] && ! grep -q "@/tmp/.X11-unix/X$number\$" /proc/net/unix 2>/dev/null &&
    ! (exec 3<>"/dev/tcp/127.0.0.1/$((6000 + number))") 2>/dev/null; then
    free_display=$number
    break
  fi
done
[[ -n $free_display ]] || {
  echo "FAIL: every X display from :180 to :299 is taken on this machine" >&2
  exit 1
}

# run_demo NAME [VARIABLE=VALUE...]: the script's status, its standard error and what it ran,
# with no display variable of the test's own environment.
run_demo() {
  local name=$1
  shift
  rm -f "$scratch/ran"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$scratch/runtime" \
    PATH="$scratch/tools:$PATH" "$@" "$scratch/tree/scripts/demo" >"$scratch/out" 2>"$scratch/err" </dev/null
  status=$?
  errors=$(cat "$scratch/err")
  ran=$(cat "$scratch/ran" 2>/dev/null)
  echo "$name: exit $status, ${errors:-no message}"
}

# Refused at once: one line that names what is missing and says how to run the demo.
expect_refused() {
  local name=$1 words=$2
  shift 2
  run_demo "$name" "$@"
  ((status != 0)) || fail "$name: exit status 0"
  [[ $(wc -l <"$scratch/err") -eq 1 ]] || fail "$name: not one line:"$'\n'"$errors"
  [[ $errors == *"$words"* ]] || fail "$name: the line does not say '$words': $errors"
  [[ $errors == *"xvfb-run -a scripts/demo"* ]] || fail "$name: the line does not say how to run it: $errors"
  [[ -z $ran ]] || fail "$name: the script went on to: $ran"
}

expect_refused "no display" "there is no display"
expect_refused "an X display without a server" ":$free_display (DISPLAY) cannot be opened" DISPLAY=":$free_display"
expect_refused "an X display of a screen without a server" ":$free_display.0 (DISPLAY) cannot be opened" \
  DISPLAY=":$free_display.0"
expect_refused "an X display on a host's TCP port without a server" "localhost:$free_display (DISPLAY) cannot be opened" \
  DISPLAY="localhost:$free_display"
expect_refused "a Wayland display without a compositor" "wayland-none (WAYLAND_DISPLAY) cannot be opened" \
  WAYLAND_DISPLAY=wayland-none
expect_refused "both without a server" \
  ":$free_display (DISPLAY) or wayland-none (WAYLAND_DISPLAY) cannot be opened" \
  DISPLAY=":$free_display" WAYLAND_DISPLAY=wayland-none

# Goes on to install what the demo needs, and no more.
expect_started() {
  local name=$1
  shift
  run_demo "$name" "$@"
  [[ $errors != *"cannot be opened"* && $errors != *"no display"* ]] || fail "$name: refused: $errors"
  [[ $(head -n 1 <<<"$ran") == "setup --demo fonts-liberation2" ]] || fail "$name: the script ran: ${ran:-nothing}"
}

expect_started "a Qt platform that needs no display" QT_QPA_PLATFORM=offscreen
if command -v xvfb-run >/dev/null; then
  rm -f "$scratch/ran"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$scratch/tools:$PATH" \
    xvfb-run -a "$scratch/tree/scripts/demo" >"$scratch/out" 2>"$scratch/err" </dev/null
  errors=$(cat "$scratch/err")
  [[ $errors != *"cannot be opened"* && $errors != *"no display"* ]] || fail "under xvfb-run: refused: $errors"
  [[ $(head -n 1 "$scratch/ran" 2>/dev/null) == "setup --demo fonts-liberation2" ]] ||
    fail "under xvfb-run: the script ran: $(cat "$scratch/ran" 2>/dev/null)"
  echo "under xvfb-run: $(head -n 1 "$scratch/ran" 2>/dev/null)"
else
  echo "xvfb-run is missing (Debian: xvfb): the demo under a virtual display is not tried"
fi

end_checks "scripts/demo refuses in one line where no display opens, and goes on where one does"
