#!/usr/bin/env bash
# Runs cmake/wine-run, the runner of the Windows tests, over stand-in loaders of a few lines, one
# for each way a start can go: a program that runs keeps its status and output whatever they are;
# a start that ends at once with a failing status and no output is tried again, at most twice,
# each retry told and listed; a program's own retries of what it started are listed too; and a
# program that leaves another holding its output open does not keep the runner waiting.
#
# Usage: tests/cmake/cmake_wine_run_test.sh [path/to/wine-run]
set -uo pipefail

runner=${1:-"$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/cmake/wine-run"}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../support/ShellChecks.sh"

# A stand-in loader: fails without a word for its first FAILS starts (counted in a file of its
# own), then runs BODY, a line of shell with the program's arguments as "$@".
make_loader() {
  local name=$1 fails=$2 body=$3
  cat >"$scratch/$name" <<EOF
#!/usr/bin/env bash
count=\$(cat "$scratch/$name.starts" 2>/dev/null || echo 0)
echo \$((count + 1)) >"$scratch/$name.starts"
if ((count < $fails)); then exit 1; fi
$body
EOF
  chmod +x "$scratch/$name"
}

# run NAME ARGUMENT...: runs the runner over loader NAME; sets out, err, status and starts, and
# the retries that the list took.
run() {
  local name=$1
  shift
  : >"$scratch/retries"
  LPT_WINE_RETRY_LOG=$scratch/retries "$runner" "$scratch/$name" "$@" >"$scratch/out" 2>"$scratch/err"
  status=$?
  out=$(<"$scratch/out")
  err=$(<"$scratch/err")
  starts=$(cat "$scratch/$name.starts" 2>/dev/null || echo 0)
  retries=$(<"$scratch/retries")
}

# A program that runs: its output on each stream, and its status, as they are; one start.
make_loader runs 0 'echo "out $*"; echo "err $1" >&2; exit 3'
run runs test.exe --gtest_filter=A
[[ $status == 3 ]] || fail "a program that ran and failed ends with status $status, not its own 3"
[[ $out == "out test.exe --gtest_filter=A" ]] || fail "its standard output reads '$out'"
[[ $err == "err test.exe" ]] || fail "its standard error reads '$err'"
[[ $starts == 1 ]] || fail "a program that ran and failed was started $starts times, not once"
[[ -z $retries ]] || fail "a program that ran lists retries: $retries"

# One that prints nothing and ends well has run too.
make_loader quiet 0 'exit 0'
run quiet test.exe
[[ $status == 0 && $starts == 1 && -z $err ]] || fail "a quiet program that ended well: status $status, $starts starts, '$err'"

# Wine fails twice to start it, then it runs: two retries, each told and listed.
make_loader flaky 2 'echo "[  PASSED  ] 1 test."'
run flaky test.exe
[[ $status == 0 ]] || fail "a program that Wine started at the third try ends with status $status"
[[ $out == "[  PASSED  ] 1 test." ]] || fail "its output reads '$out'"
[[ $starts == 3 ]] || fail "it was started $starts times, not 3"
[[ $(grep -c "^retry: Wine did not start test.exe: status 1 and no output" <<<"$err") == 2 ]] ||
  fail "the two retries are not told on standard error: '$err'"
[[ $(grep -c "^test.exe: retry: Wine did not start test.exe" <<<"$retries") == 2 ]] ||
  fail "the two retries are not listed with their program: '$retries'"

# Wine never starts it: three starts, then its failing status.
make_loader dead 9 'exit 0'
run dead test.exe
[[ $status == 1 && $starts == 3 ]] || fail "a program that Wine never started: status $status after $starts starts"

# The program's own retries of a program it started are listed as its own.
make_loader inner 0 'echo "retry: cannot start cli.exe: error 1359" >&2; echo "line" >&2; echo ok'
run inner test.exe
[[ $retries == "test.exe: retry: cannot start cli.exe: error 1359" ]] ||
  fail "the program's own retry is listed as '$retries'"
[[ $starts == 1 ]] || fail "a program that told its own retry was started $starts times"

# A program that leaves another holding its output open: the runner ends within a few seconds.
make_loader lingers 0 'echo started; (sleep 31 >&2 &); exit 0'
started=$SECONDS
run lingers test.exe
((SECONDS - started < 10)) || fail "the runner waited $((SECONDS - started)) s for a program that the program left"
[[ $status == 0 && $out == started ]] || fail "the program that left another: status $status, output '$out'"
pkill -f "sleep 31" 2>/dev/null

# Its own misuse.
"$runner" "$scratch/runs" >/dev/null 2>&1
[[ $? == 2 ]] || fail "the runner without a program does not answer status 2"

end_checks "wine-run: every case as expected"
