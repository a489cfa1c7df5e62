#!/usr/bin/env bash
# Runs the Debian package's postinst and postrm of a build tree in a root of their own (DPKG_ROOT,
# as dpkg gives an install into another root), with Debian's own dpkg-statoverride, and checks
# the statoverrides that a purge leaves after each way a configure can go: whole, stopped just
# before or just after it adds a program's statoverride, run again after a stop, and beside an
# administrator's own. A stop is a SIGKILL to the postinst from inside dpkg-statoverride, as an
# interrupted configure ends. Nothing of this machine's own is changed.
#
# dpkg-statoverride --update gives a file its owner and group, which needs root: run by anyone
# else, or where this machine has no port group for the statoverrides to name, the test is
# skipped with its reason (exit 77).
#
# Usage: tests/packaging/packaging_maintainer_scripts_test.sh POSTINST POSTRM GROUP BINDIR
#   POSTINST, POSTRM  the build tree's maintainer scripts   GROUP   the port group of the build
#   BINDIR            the folder of the installed privileged programs (the launcher and the
#                     command line's privileged copy), which the postinst gives to the group
set -uo pipefail

if (($# != 4)); then
  echo "usage: $0 POSTINST POSTRM GROUP BINDIR" >&2
  exit 2
fi
postinst=$1 postrm=$2 group=$3 bindir=$4

skip() {
  echo "SKIPPED: $1"
  exit 77
}
[[ $(id -u) -eq 0 ]] || skip "dpkg-statoverride --update needs root to give a file its group"
getent group "$group" >/dev/null || skip "this machine has no group $group for the statoverrides to name"
statoverride=$(command -v dpkg-statoverride) || skip "dpkg-statoverride is missing (Debian: dpkg)"
# The scripts must keep to their root; that they did is seen by this machine's own state folder,
# which must not be there to begin with. The package's test of any build tree installs the
# package and so makes that folder: the test runs again under the lock that the package's test
# holds for as long as it runs (see tests/packaging/packaging_package_test.sh), and fails with
# status 99 where another run holds it for 20 minutes.
if [[ -z ${LPT_MAINTAINER_SCRIPTS_TEST_LOCKED:-} ]]; then
  LPT_MAINTAINER_SCRIPTS_TEST_LOCKED=1 exec flock -o -w 1200 -E 99 /var/lib/dpkg "$BASH" "$0" "$@"
fi
own_state=/var/lib/lptremote
[[ ! -e $own_state ]] && [[ ! -L $own_state ]] ||
  skip "$own_state exists on this machine, and the test could not tell whether the scripts wrote to it"

launcher=$bindir/lptremote-launch
cli=$bindir/lptremote-cli
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The tools that the postinst runs, in front of PATH: dpkg-statoverride stops the postinst that
# runs it where LPT_STOP says ("before FILE" or "after FILE" its --add for FILE), and setcap
# succeeds without a word (the capabilities are the package test's).
mkdir "$scratch/tools"
cat >"$scratch/tools/dpkg-statoverride" <<EOF
#!/bin/sh
file=\$(for argument in "\$@"; do last=\$argument; done; echo "\$last")
adds=false
for argument in "\$@"; do [ "\$argument" = --add ] && adds=true; done
if \$adds && [ "\${LPT_STOP:-}" = "before \$file" ]; then kill -KILL \$PPID; exit 1; fi
"$statoverride" "\$@" || exit
if \$adds && [ "\${LPT_STOP:-}" = "after \$file" ]; then kill -KILL \$PPID; exit 1; fi
exit 0
EOF
printf '#!/bin/sh\nexit 0\n' >"$scratch/tools/setcap"
chmod 0755 "$scratch/tools/dpkg-statoverride" "$scratch/tools/setcap"

source "$(dirname "${BASH_SOURCE[0]}")/../support/ShellChecks.sh"

# run_case NAME EXPECTED STEP...
#   Runs the steps in a new root, then checks that dpkg-statoverride lists EXPECTED there (one
#   line per override; "-" for none) and that the purge left no state folder of the package.
#   A step is "configure", "configure stopped before|after FILE", "administrator MODE FILE" (an
#   administrator's own statoverride of FILE) or "purge".
run_case() {
  local name=$1 expected=$2 step status listed
  shift 2
  root=$scratch/root
  rm -rf "$root"
  mkdir -p "$root/var/lib/dpkg" "$root$bindir"
  install -m 0755 /dev/null "$root$launcher"
  install -m 0755 /dev/null "$root$cli"
  for step in "$@"; do
    case $step in
      configure)
        DPKG_ROOT=$root PATH=$scratch/tools:$PATH sh "$postinst" configure >"$scratch/output" 2>&1 ||
          fail "$name: the postinst failed: $(cat "$scratch/output")"
        ;;
      "configure stopped "*)
        set -- ${step#configure stopped }
        DPKG_ROOT=$root PATH=$scratch/tools:$PATH LPT_STOP="$1 $2" sh "$postinst" configure >"$scratch/output" 2>&1
        status=$?
        ((status == 137)) || fail "$name: the postinst was not stopped $1 the add for $2 (exit $status)"
        ;;
      "administrator "*)
        set -- ${step#administrator }
        DPKG_ROOT=$root "$statoverride" --update --add root "$group" "$1" "$2"
        ;;
      purge)
        DPKG_ROOT=$root sh "$postrm" purge >"$scratch/output" 2>&1 ||
          fail "$name: the postrm failed: $(cat "$scratch/output")"
        ;;
    esac
  done
  listed=$(DPKG_ROOT=$root "$statoverride" --list)
  [[ $listed == "${expected/#-/}" ]] || fail "$name: the statoverrides left are:"$'\n'"${listed:-(none)}"$'\n'"not:"$'\n'"$expected"
  [[ ! -e $root/var/lib/lptremote ]] || fail "$name: the purge left $(find "$root/var/lib/lptremote")"
  if [[ -e $own_state ]]; then
    fail "$name: the scripts wrote to this machine's own $own_state, outside their root"
    rm -rf "$own_state"
  fi
  echo "$name: ${listed:-no statoverride} left"
}

run_case "a whole configure, purged" - configure purge
run_case "a configure stopped after its first add, purged" - "configure stopped after $launcher" purge
run_case "a configure stopped after its last add, configured again, purged" - \
  "configure stopped after $cli" configure purge
run_case "a configure stopped before its first add, configured again, purged" - \
  "configure stopped before $launcher" configure purge
# The record of an override that was never added takes no administrator's from them.
run_case "a configure stopped before its add, an administrator's own, purged" "root $group 710 $cli" \
  "configure stopped before $cli" "administrator 0710 $cli" purge
run_case "an administrator's own before the configure, purged" "root $group 700 $launcher" \
  "administrator 0700 $launcher" configure purge

# What a whole configure records and adds, and a second configure keeps.
root=$scratch/root
rm -rf "$root"
mkdir -p "$root/var/lib/dpkg" "$root$bindir"
install -m 0755 /dev/null "$root$launcher"
install -m 0755 /dev/null "$root$cli"
for round in first second; do
  DPKG_ROOT=$root PATH=$scratch/tools:$PATH sh "$postinst" configure || fail "the $round configure failed"
done
expected="root $group 750 $launcher"$'\n'"root $group 750 $cli"
[[ $(cat "$root/var/lib/lptremote/statoverrides") == "$expected" ]] ||
  fail "the record after two configures: $(cat "$root/var/lib/lptremote/statoverrides")"
[[ $(DPKG_ROOT=$root "$statoverride" --list | sort) == "$(sort <<<"$expected")" ]] ||
  fail "the statoverrides after two configures: $(DPKG_ROOT=$root "$statoverride" --list)"
[[ $(stat -c '%U:%G %a' "$root$launcher") == "root:$group 750" ]] ||
  fail "$launcher after the configure: $(stat -c '%U:%G %a' "$root$launcher")"
if [[ -e $own_state ]]; then
  fail "the configures wrote to this machine's own $own_state, outside their root"
  rm -rf "$own_state"
fi

end_checks "The maintainer scripts leave no statoverride of their own after a purge, however a configure ended"
