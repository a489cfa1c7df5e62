#!/usr/bin/env bash
# Builds the Debian package from a build tree (cpack on its built programs), checks it with
# Debian's own tools (lintian, desktop-file-validate, appstreamcli, man), installs it on this
# machine and checks what its maintainer scripts did: the owner, mode and capabilities of each
# program, the statoverrides, who may run the programs (a user outside the port group gets the
# fronts' help, the demo and their words on the port, and the window without the port); that an administrator's own statoverride
# survives a reinstall; that a failing setcap fails no install; that a configure stopped just
# after it added a statoverride leaves it recorded; and that a purge leaves no file of the
# package, no statoverride of its own and the port group. Whatever happens, the package
# is purged again and the machine left as it was found.
#
# It changes the machine, so it runs only when asked, with LPT_PACKAGE_TEST=1 in the environment
# (as .ci/run asks). Installing needs root: run by anyone else, and in builds whose programs are
# not a package's (sanitizers, another prefix than /usr), the test is skipped with its reason
# (exit 77).
#
# Usage: tests/packaging/packaging_package_test.sh BUILD CPACK VERSION PREFIX WINDOW GROUP SANITIZED BUILT_CLI
#   BUILD      the build tree to package          CPACK      the cpack program
#   VERSION    the project's version              PREFIX     the build's install prefix
#   WINDOW     the installed window program       GROUP      the port group of the build
#   SANITIZED  the build's LPT_SANITIZE            BUILT_CLI  the build tree's lptremote-cli
set -uo pipefail

if (($# != 8)); then
  echo "usage: $0 BUILD CPACK VERSION PREFIX WINDOW GROUP SANITIZED BUILT_CLI" >&2
  exit 2
fi
build=$1 cpack=$2 version=$3 prefix=$4 window=$5 group=$6 sanitized=$7 built_cli=$8

skip() {
  echo "SKIPPED: $1"
  exit 77
}

[[ ${LPT_PACKAGE_TEST:-} == 1 ]] ||
  skip "it installs and purges the package on this machine; run it, as root, with LPT_PACKAGE_TEST=1"
[[ $(id -u) -eq 0 ]] || skip "installing the package needs root"
case ${sanitized^^} in
  ON | TRUE | YES | 1) skip "a sanitizer build's programs are no package's" ;;
esac
[[ $prefix == /usr ]] ||
  skip "a Debian package installs under /usr, and this build was configured for $prefix (-DCMAKE_INSTALL_PREFIX=/usr)"
for tool in lintian:lintian desktop-file-validate:desktop-file-utils appstreamcli:appstream man:man-db \
  getcap:libcap2-bin dpkg-shlibdeps:dpkg-dev dpkg-parsechangelog:dpkg-dev setpriv:util-linux; do
  command -v "${tool%%:*}" >/dev/null || skip "${tool%%:*} is missing (Debian: ${tool#*:}; scripts/setup installs it)"
done

bindir=$prefix/bin
# The fronts, which every user may run, and the privileged programs beside the window, which the
# port group alone may execute.
front=$bindir/lptremote
cli_front=$bindir/lptremote-cli
demo=$bindir/lptremote-demo
privileged=$(dirname "$window")
launcher=$privileged/lptremote-launch
cli=$privileged/lptremote-cli
programs=("$launcher" "$cli")
record=/var/lib/lptremote/statoverrides
capabilities=cap_setpcap,cap_sys_rawio=ep
nobody=65534

# One install at a time on this machine: the suites of other build trees may run this test too.
# The test runs again under flock, which holds the lock on dpkg's folder (dpkg itself locks only
# files inside it) and keeps it from the test's own processes (-o), so that none of them can hold
# it after the test. Where another run holds it for 20 minutes, the test fails with status 99.
if [[ -z ${LPT_PACKAGE_TEST_LOCKED:-} ]]; then
  LPT_PACKAGE_TEST_LOCKED=1 exec flock -o -w 1200 -E 99 /var/lib/dpkg "$BASH" "$0" "$@"
fi

# The package's state in dpkg's database: "not-installed" where it has none.
package_state() {
  local state
  state=$(dpkg-query -W -f='${db:Status-Status}' lptremote 2>/dev/null)
  echo "${state:-not-installed}"
}

[[ $(package_state) == not-installed ]] ||
  skip "the package lptremote is $(package_state) on this machine, and the test would replace and purge it"
for program in "${programs[@]}"; do
  dpkg-statoverride --list "$program" >/dev/null &&
    skip "this machine has a statoverride for $program, which the test would change"
done

scratch=$(mktemp -d)
# The window's runtime folder, which Qt would otherwise make in /tmp for uid 65534.
runtime=$(mktemp -d)
chown "$nobody" "$runtime"
group_was_there=true
getent group "$group" >/dev/null || group_was_there=false
administrator_override=""
# The window that the test starts, while it runs.
started=""

# Leaves the machine as it was found, whatever failed: the package purged, the statoverrides that
# the test set as an administrator or the purge left removed, the group removed where the package made it, and
# the window that the test started stopped.
cleanup() {
  if [[ -n $started ]]; then
    kill "$started" 2>/dev/null
    wait "$started" 2>/dev/null
  fi
  if [[ $(package_state) != not-installed ]]; then
    echo "Purging the package that the test installed" >&2
    run_dpkg dpkg --purge lptremote || echo "WARNING: could not purge lptremote: $dpkg_output" >&2
  fi
  if [[ -n $administrator_override ]] && dpkg-statoverride --list "$administrator_override" >/dev/null; then
    dpkg-statoverride --remove "$administrator_override"
  fi
  # The machine had no statoverride of the programs when the test began: one that a failed purge
  # left goes too.
  for program in "${programs[@]}"; do
    if dpkg-statoverride --list "$program" >/dev/null; then
      echo "Removing the statoverride of $program that the purge left" >&2
      dpkg-statoverride --remove "$program"
    fi
  done
  if ! $group_was_there && getent group "$group" >/dev/null; then
    groupdel "$group"
  fi
  rm -rf "$scratch" "$runtime"
}
trap cleanup EXIT
# A stop by a signal ends through the exit, and so through the cleanup.
trap 'exit 1' INT TERM HUP

failures=0
fail() {
  echo "FAIL: $1" >&2
  failures=$((failures + 1))
}
fatal() {
  echo "FAIL: $1" >&2
  exit 1
}
# expect_equal WHAT ACTUAL EXPECTED
expect_equal() {
  [[ $2 == "$3" ]] || fail "$1: '$2', not '$3'"
}

# dpkg, waited for while another process holds its lock (an install of another session on this
# machine); its output is left in dpkg_output.
dpkg_output=""
run_dpkg() {
  local status attempt
  for attempt in $(seq 1 60); do
    dpkg_output=$("$@" 2>&1)
    status=$?
    [[ $status -ne 0 && $dpkg_output == *"locked by another process"* ]] || return $status
    sleep 5
  done
  return $status
}

# The statoverride that dpkg-statoverride lists for a file, or nothing.
statoverride() {
  dpkg-statoverride --list "$1" || true
}

# Owner, group and octal mode of a file, as in "root:lp 750".
owner_and_mode() {
  stat -c '%U:%G %a' "$1"
}

# The start of a program as uid 65534, with the port group as its one supplementary group or
# with none (set once the package has made sure that the group exists). setpriv holds root's
# capabilities until it starts its program, so that start would pass every check of the file's
# mode: the program is started by a shell's exec, which setpriv starts, and which holds none.
as_nobody_in_group=()
as_nobody_alone=(setpriv --reuid="$nobody" --regid="$nobody" --clear-groups -- sh -c 'exec "$@"' sh)

# ---- The package ------------------------------------------------------------------------------------

echo "== Building the package from $build"
(cd "$build" && "$cpack" -G DEB -B "$scratch/package") >"$scratch/cpack.log" 2>&1 ||
  fatal "cpack failed:"$'\n'"$(cat "$scratch/cpack.log")"
deb=$scratch/package/lptremote_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fatal "cpack made no $deb:"$'\n'"$(ls "$scratch/package")"

# Every file of the package, without the leading ".", and the package unpacked for the checks.
mapfile -t files < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./|/|; /[^/]$/p')
dpkg-deb -x "$deb" "$scratch/tree"
for file in "${files[@]}"; do
  [[ -e $file ]] && skip "$file exists on this machine outside any package, and the test would remove it"
done

echo "== The control fields"
dpkg-deb -f "$deb"
expect_equal "Package" "$(dpkg-deb -f "$deb" Package)" lptremote
expect_equal "Version" "$(dpkg-deb -f "$deb" Version)" "$version"
[[ -n $(dpkg-deb -f "$deb" Section) ]] || fail "no Section"
[[ $(dpkg-deb -f "$deb" Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "no Maintainer as 'Name <address>'"
description=$(dpkg-deb -f "$deb" Description)
(($(wc -l <<<"$description") > 2)) || fail "the Description has no long description:"$'\n'"$description"
depends=$(dpkg-deb -f "$deb" Depends)
# The libraries that dpkg-shlibdeps found in the programs, and what the scripts run.
for dependency in libc6 libcap2 libseccomp2 libqt6widgets6 libcap2-bin adduser; do
  [[ ", $depends," =~ ,\ $dependency[\ ,] ]] || fail "Depends lacks $dependency: $depends"
done

echo "== The files"
dpkg -c "$deb"
for file in "$front" "$cli_front" "$launcher" "$cli" "$demo" "$window" \
  "$prefix/share/applications/lptremote.desktop" "$prefix/share/applications/lptremote-demo.desktop" \
  "$prefix/share/icons/hicolor/scalable/apps/lptremote.svg" \
  "$prefix/share/man/man1/lptremote.1.gz" "$prefix/share/man/man1/lptremote-launch.1.gz" \
  "$prefix/share/man/man1/lptremote-cli.1.gz" \
  "$prefix/share/man/man1/lptremote-demo.1.gz" \
  "$prefix/share/doc/lptremote/copyright" "$prefix/share/doc/lptremote/changelog.gz"; do
  printf '%s\n' "${files[@]}" | grep -qxF "$file" || fail "the package lacks $file"
done
[[ $window == "$prefix/libexec/"* ]] || fail "the window program $window is not under $prefix/libexec"
[[ ! -e $scratch/tree$bindir/lptremote-launch ]] || fail "the launcher stands in $bindir, in the users' PATH"
mapfile -t metainfo < <(printf '%s\n' "${files[@]}" | grep "^$prefix/share/metainfo/.*\.metainfo\.xml$")
((${#metainfo[@]} == 1)) || fail "the package holds ${#metainfo[@]} AppStream metadata files, not one"
expect_equal "the copyright's format" "$(head -n 1 "$scratch/tree$prefix/share/doc/lptremote/copyright")" \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
zcat "$scratch/tree$prefix/share/doc/lptremote/changelog.gz" >"$scratch/changelog"
expect_equal "the changelog's version" "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" "$version"

applications=$scratch/tree$prefix/share/applications
expect_equal "the window's entry" "$(grep -E '^(Exec|Icon)=' "$applications/lptremote.desktop")" \
  "Exec=$front"$'\n'"Icon=lptremote"
expect_equal "the demo's entry" "$(grep -E '^(Exec|Icon)=' "$applications/lptremote-demo.desktop")" \
  "Exec=$demo"$'\n'"Icon=lptremote"
if ((${#metainfo[@]} == 1)); then
  metadata=$scratch/tree${metainfo[0]}
  for line in "<binary>lptremote</binary>" "<binary>lptremote-cli</binary>" "<binary>lptremote-demo</binary>" \
    "<launchable type=\"desktop-id\">lptremote.desktop</launchable>" "<caption>"; do
    grep -qF "$line" "$metadata" || fail "the AppStream metadata lacks $line"
  done
fi

echo "== lintian"
lintian --fail-on error,warning --display-info "$deb" 2>&1 | grep -v "^running with root privileges" |
  tee "$scratch/lintian.log"
((PIPESTATUS[0] == 0)) || fail "lintian found errors or warnings"

echo "== desktop-file-validate"
for entry in "$applications"/*.desktop; do
  output=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed on $entry"
  [[ -z $output ]] || fail "desktop-file-validate: $output"
done

echo "== appstreamcli validate"
if ((${#metainfo[@]} == 1)); then
  appstreamcli validate --no-net "$metadata" || fail "appstreamcli validate failed on ${metainfo[0]}"
fi

echo "== man"
for page in "$scratch/tree$prefix"/share/man/man1/*.1.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man warns on $(basename "$page"): $warnings"
  echo "$(basename "$page"): no warning"
done

# ---- Installed ---------------------------------------------------------------------------------------

echo "== dpkg -i"
run_dpkg dpkg -i "$deb" || fatal "dpkg -i failed:"$'\n'"$dpkg_output"
echo "$dpkg_output"
$group_was_there || {
  gid=$(getent group "$group" | cut -d: -f3)
  ((gid >= 100 && gid < 1000)) || fail "the group $group that the package made is no system group (gid $gid)"
}

for program in "${programs[@]}"; do
  expect_equal "$program" "$(owner_and_mode "$program")" "root:$group 750"
  expect_equal "the capabilities of $program" "$(getcap "$program")" "$program $capabilities"
  expect_equal "the statoverride of $program" "$(statoverride "$program")" "root $group 750 $program"
done
expect_equal "$window" "$(owner_and_mode "$window")" "root:root 711"
for program in "$front" "$cli_front" "$demo"; do
  expect_equal "$program" "$(owner_and_mode "$program")" "root:root 755"
done
expect_equal "$privileged" "$(owner_and_mode "$privileged")" "root:root 755"
for program in "$window" "$front" "$cli_front" "$demo"; do
  expect_equal "the capabilities of $program" "$(getcap "$program")" ""
  expect_equal "the statoverride of $program" "$(statoverride "$program")" ""
done
expect_equal "the package's record of its statoverrides" "$(cat "$record" 2>&1)" \
  "root $group 750 $launcher"$'\n'"root $group 750 $cli"
dpkg-statoverride --list

echo "== Who may run the programs"
as_nobody_in_group=(setpriv --reuid="$nobody" --regid="$nobody" --groups="$(getent group "$group" | cut -d: -f3)"
                    -- sh -c 'exec "$@"' sh)
"$built_cli" --demo --no-pauses read 0 16 >"$scratch/expected" || fatal "the build tree's $built_cli failed"
"${as_nobody_in_group[@]}" "$cli_front" --demo --no-pauses read 0 16 >"$scratch/read" 2>"$scratch/errors"
status=$?
expect_equal "$cli_front as uid $nobody in $group: its exit status" "$status" 0
cmp -s "$scratch/read" "$scratch/expected" ||
  fail "$cli_front as uid $nobody in $group read other bytes than the build tree's: $(od -An -tx1 "$scratch/read") $(cat "$scratch/errors")"

# A member's command on the port goes to the privileged copy, which asks for the port: where the
# kernel grants no I/O ports (ioperm's ENOSYS) it says so, else the cable without a target fails.
"${as_nobody_in_group[@]}" "$cli_front" --timeout 5 read 0 16 >"$scratch/read" 2>"$scratch/errors"
status=$?
if grep -q "CONFIG_X86_IOPL_IOPERM" "$scratch/errors"; then
  expect_equal "$cli_front read as uid $nobody in $group on a kernel without port permissions" "$status" 3
  expect_equal "its line" "$(cat "$scratch/errors")" "Privileged instruction. lptremote-cli: no access to the parallel port at 0x378: this kernel has no I/O port permissions (it was built without CONFIG_X86_IOPL_IOPERM)"
else
  expect_equal "$cli_front read as uid $nobody in $group: its exit status ($(cat "$scratch/errors"))" "$status" 1
fi
echo "in $group, read on the port: exit status $status, $(head -n 1 "$scratch/errors")"

# A user outside the group: the fronts run what needs no port, and say what to do for the port;
# the privileged programs are not theirs to execute.
outsider_words="only members of the group $group may use the parallel port; join it with: sudo usermod -aG $group \"\$USER\", then log in anew: a membership counts from the next login on"
for question in --help --version; do
  "${as_nobody_alone[@]}" "$cli_front" "$question" >"$scratch/read" 2>"$scratch/errors"
  status=$?
  expect_equal "$cli_front $question outside $group: its exit status ($(cat "$scratch/errors"))" "$status" 0
  [[ -s $scratch/read ]] || fail "$cli_front $question outside $group wrote nothing"
  "${as_nobody_alone[@]}" "$front" "$question" >"$scratch/read" 2>"$scratch/errors"
  status=$?
  expect_equal "$front $question outside $group: its exit status ($(cat "$scratch/errors"))" "$status" 0
  [[ -s $scratch/read ]] || fail "$front $question outside $group wrote nothing"
done
"${as_nobody_alone[@]}" "$cli_front" --demo --no-pauses read 0 16 >"$scratch/read" 2>"$scratch/errors"
status=$?
expect_equal "$cli_front --demo outside $group: its exit status ($(cat "$scratch/errors"))" "$status" 0
cmp -s "$scratch/read" "$scratch/expected" || fail "$cli_front --demo outside $group read other bytes than the build tree's"
"${as_nobody_alone[@]}" "$cli_front" ports >"$scratch/read" 2>"$scratch/errors"
status=$?
expect_equal "$cli_front ports outside $group: its exit status ($(cat "$scratch/errors"))" "$status" 0
"${as_nobody_alone[@]}" "$cli_front" read 0 16 >"$scratch/read" 2>"$scratch/errors"
status=$?
expect_equal "$cli_front read outside $group: its exit status" "$status" 3
expect_equal "$cli_front read outside $group: its words" "$(cat "$scratch/errors")" "lptremote-cli: $outsider_words"
[[ ! -s $scratch/read ]] || fail "$cli_front read outside $group wrote to standard output"
echo "outside $group, read on the port: exit status $status, $(head -n 1 "$scratch/errors")"
for program in "${programs[@]}"; do
  "${as_nobody_alone[@]}" "$program" --help >"$scratch/read" 2>"$scratch/errors"
  status=$?
  expect_equal "$program as uid $nobody outside $group: the shell's exit status" "$status" 126
done

"$launcher" >"$scratch/read" 2>"$scratch/errors"
status=$?
((status != 0)) || fail "$launcher ran as root"
grep -q "refusing to run as root" "$scratch/errors" || fail "$launcher as root: $(cat "$scratch/errors")"
echo "as root: exit status $status, $(head -n 1 "$scratch/errors")"

# start_window WHAT WORDS CODE CALLER...: the window's front as CALLER, offscreen; the process
# must become the window program, with WORDS as the first line on standard error (none where
# WORDS is empty) and CODE as the reason's code in its environment (none where CODE is empty),
# and run on until it is stopped.
start_window() {
  local what=$1 words=$2 code=$3 running="" attempt environment
  shift 3
  "$@" env -i QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" "$front" >"$scratch/read" 2>"$scratch/errors" &
  started=$!
  for attempt in $(seq 1 100); do
    running=$(readlink "/proc/$started/exe" 2>/dev/null)
    [[ $running == "$window" ]] && break
    kill -0 "$started" 2>/dev/null || break
    sleep 0.1
  done
  sleep 1
  if [[ $running == "$window" ]] && kill -0 "$started" 2>/dev/null; then
    echo "$what: $front started $window"
    environment=$(tr '\0' '\n' <"/proc/$started/environ" | grep '^LPTREMOTE_PORT_REFUSAL=')
    expect_equal "the reason's code that the window got ($what)" "$environment" \
      "${code:+LPTREMOTE_PORT_REFUSAL=$code}"
  else
    fail "$front ($what) did not start $window (ran $running): $(cat "$scratch/errors")"
  fi
  if [[ -n $words ]]; then
    expect_equal "the front's words ($what)" "$(head -n 1 "$scratch/errors")" "$words"
  fi
  kill "$started" 2>/dev/null
  wait "$started" 2>/dev/null
  started=""
}

# A member: the front starts the window through the launcher, which tells it why the kernel
# refused the ports where it did.
kernel_code=""
grep -q "CONFIG_X86_IOPL_IOPERM" <("${as_nobody_in_group[@]}" "$cli_front" read 0 1 2>&1) && kernel_code=no-kernel-ports
start_window "in $group" "" "$kernel_code" "${as_nobody_in_group[@]}"
# Anyone else: the front says how to join the group and opens the window without the port.
start_window "outside $group" "lptremote: $outsider_words; the window opens without the port" not-in-group \
  "${as_nobody_alone[@]}"

# ---- An administrator's choice, a failing setcap, the purge ----------------------------------------

echo "== An administrator's own statoverride, and a reinstall"
administrator_override=$cli
dpkg-statoverride --remove "$cli"
dpkg-statoverride --update --add root "$group" 0710 "$cli"
run_dpkg dpkg -i "$deb" || fatal "the reinstall failed:"$'\n'"$dpkg_output"
expect_equal "the administrator's statoverride of $cli" "$(statoverride "$cli")" "root $group 710 $cli"
expect_equal "$cli after the reinstall" "$(owner_and_mode "$cli")" "root:$group 710"
expect_equal "the statoverride of $launcher after the reinstall" "$(statoverride "$launcher")" \
  "root $group 750 $launcher"
for program in "${programs[@]}"; do
  expect_equal "the capabilities of $program after the reinstall" "$(getcap "$program")" "$program $capabilities"
done

echo "== A reinstall where setcap fails"
mkdir -p "$scratch/failing"
cat >"$scratch/failing/setcap" <<'EOF'
#!/bin/sh
echo "Failed to set capabilities on file '$2' (Operation not supported)" >&2
echo "The value of the capability argument is not permitted for a file." >&2
exit 1
EOF
chmod 0755 "$scratch/failing/setcap"
PATH=$scratch/failing:$PATH run_dpkg dpkg -i "$deb" || fail "the install failed where setcap failed:"$'\n'"$dpkg_output"
echo "$dpkg_output"
for program in "${programs[@]}"; do
  lines=$(grep -c "cannot give $program its capabilities" <<<"$dpkg_output")
  expect_equal "lines on the failed setcap of $program" "$lines" 1
  grep "cannot give $program its capabilities" <<<"$dpkg_output" | grep -q "Operation not supported.*EPERM" ||
    fail "the line on $program names no reason and no EPERM"
  expect_equal "the capabilities of $program where setcap failed" "$(getcap "$program")" ""
done
expect_equal "the package's state where setcap failed" "$(dpkg-query -W -f='${Status}' lptremote)" \
  "install ok installed"
expect_equal "$launcher where setcap failed" "$(owner_and_mode "$launcher")" "root:$group 750"

echo "== A configure stopped just after it added a statoverride, and configured again"
# As on a machine where the package never gave the launcher its statoverride: the configure is
# killed inside dpkg-statoverride, once the override is added, as an interrupted configure ends.
dpkg-statoverride --remove "$launcher"
sed -i "\| $launcher\$|d" "$record"
mkdir -p "$scratch/stopping"
cat >"$scratch/stopping/dpkg-statoverride" <<EOF
#!/bin/sh
"$(command -v dpkg-statoverride)" "\$@" || exit
case " \$* " in *" --add "*" $launcher ") kill -KILL \$PPID ;; esac
EOF
chmod 0755 "$scratch/stopping/dpkg-statoverride"
PATH=$scratch/stopping:$PATH run_dpkg dpkg -i "$deb" && fail "the configure went on after its postinst was killed"
expect_equal "the package's state after the stopped configure" "$(dpkg-query -W -f='${Status}' lptremote)" \
  "install ok half-configured"
run_dpkg dpkg --configure lptremote || fatal "the configure after the stopped one failed:"$'\n'"$dpkg_output"
expect_equal "the statoverride of $launcher after the stopped configure" "$(statoverride "$launcher")" \
  "root $group 750 $launcher"
grep -qxF "root $group 750 $launcher" "$record" ||
  fail "the package's record lacks the statoverride of $launcher that the stopped configure added: $(cat "$record")"

echo "== dpkg --purge"
# What a configure that was interrupted while it wrote its record leaves behind.
cp "$record" "$record.new"
run_dpkg dpkg --purge lptremote || fatal "the purge failed:"$'\n'"$dpkg_output"
echo "$dpkg_output"
for file in "${files[@]}"; do
  [[ ! -e $file ]] || fail "$file is left after the purge"
done
[[ ! -e /var/lib/lptremote ]] || fail "/var/lib/lptremote is left after the purge"
expect_equal "the package's statoverride of $launcher after the purge" "$(statoverride "$launcher")" ""
expect_equal "the administrator's statoverride of $cli after the purge" "$(statoverride "$cli")" \
  "root $group 710 $cli"
dpkg-statoverride --remove "$cli"
administrator_override=""
for file in "${files[@]}"; do
  [[ -z $(statoverride "$file") ]] || fail "a statoverride of $file is left: $(statoverride "$file")"
done
getent group "$group" >/dev/null || fail "the group $group is gone after the purge"

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "The package builds, passes Debian's checks, installs, keeps an administrator's choice and purges cleanly"
