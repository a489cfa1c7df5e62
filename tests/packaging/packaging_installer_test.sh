#!/usr/bin/env bash
# The Windows installer under Wine: it installs silently (/S) for the user alone, without an
# administrator, the programs and README-WINDOWS.txt under %LOCALAPPDATA%\Programs\lptremote,
# Start menu entries for the tool, the demo and the text, and an uninstaller that the user's
# Uninstall key lists; the uninstaller, run silently too, removes all of it again.
#
# Usage: tests/packaging/packaging_installer_test.sh WINE PREFIX ARCHITECTURE INSTALLER PROGRAM...
set -uo pipefail
source "$(dirname "$0")/../support/ShellChecks.sh"

wine=$1 prefix=$2 architecture=$3 installer=$4
shift 4
programs=("$@")
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\lptremote'

in_wine() {
  WINEPREFIX=$prefix WINEARCH=$architecture WINEDEBUG=-all "$wine" "$@"
}
# A folder of the prefix's, as Wine names it for the user, in Linux's terms.
unix_folder() {
  local windows
  windows=$(in_wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')
  WINEPREFIX=$prefix WINEDEBUG=-all "$wine" winepath -u "$windows" 2>/dev/null | tr -d '\r'
}
registered() {
  in_wine reg query "$key" >/dev/null 2>&1
}

[[ -f $installer ]] || { echo "FAIL: no installer at $installer" >&2; exit 1; }
local_data=$(unix_folder LOCALAPPDATA)
menu=$(unix_folder APPDATA)/Microsoft/Windows/Start\ Menu/Programs/lptremote
folder=$local_data/Programs/lptremote
[[ -n $local_data && -d $local_data ]] || fail "the prefix has no %LOCALAPPDATA% folder ($local_data)"
# An earlier run's install goes first.
rm -rf "$folder" "$menu"
in_wine reg delete "$key" /f >/dev/null 2>&1

# Wine's start waits for the installer, a 32-bit program, to end.
in_wine start /wait /unix "$installer" /S || fail "the installer ended with status $?"
for file in "${programs[@]}" README-WINDOWS.txt Uninstall.exe; do
  [[ -f $folder/$file ]] || fail "the install lacks $file"
done
for entry in lptremote "lptremote demo" "lptremote README" Uninstall; do
  [[ -f $menu/$entry.lnk ]] || fail "the Start menu lacks the entry $entry"
done
registered || fail "the Uninstall key $key is missing"
uninstaller=$(in_wine reg query "$key" /v UninstallString 2>/dev/null | tr -d '\r' |
  sed -n 's/^ *UninstallString *REG_[A-Z_]* *//p')
[[ $uninstaller == *'Programs\lptremote\Uninstall.exe'* ]] ||
  fail "the Uninstall key names the uninstaller '$uninstaller'"
display=$(in_wine reg query "$key" /v DisplayName 2>/dev/null | tr -d '\r')
[[ $display == *lptremote* ]] || fail "the Uninstall key has no name of the program: $display"

# The uninstaller copies itself elsewhere and runs from there, so its end is awaited.
in_wine start /wait /unix "$folder/Uninstall.exe" /S || fail "the uninstaller ended with status $?"
for _ in {1..300}; do
  [[ ! -e $folder ]] && ! registered && break
  sleep 0.1
done
[[ ! -e $folder ]] || fail "the uninstall left $(find "$folder" | tr '\n' ' ')"
[[ ! -e $menu ]] || fail "the uninstall left the Start menu's $(find "$menu" | tr '\n' ' ')"
registered && fail "the uninstall left the Uninstall key"
in_wine reg query 'HKCU\Software\lptremote' >/dev/null 2>&1 && fail "the uninstall left HKCU\\Software\\lptremote"
end_checks "The installer installed the programs, the text, the Start menu's entries and the Uninstall key, and its uninstaller removed them all"
