# The checks of the tests written in shell: sourced by each, which then calls `fail` for each
# check that does not hold (the test goes on to its other checks) and ends with `end_checks`.

failures=0

# fail MESSAGE: a check that does not hold, told on standard error.
fail() {
  echo "FAIL: $1" >&2
  failures=$((failures + 1))
}

# end_checks SUCCESS: ends the test, with status 1 where any check failed, and otherwise with
# the line SUCCESS, which says what held.
end_checks() {
  if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "$1"
}
