#!/usr/bin/env bash
# Runs scripts/check-layers on small trees made for each case: a tree that keeps every rule
# passes; each wrong include fails, and the message names the file, the line and the include.
#
# Usage: tests/scripts/scripts_check_layers_test.sh [path/to/check-layers]
set -uo pipefail

check=${1:-"$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/check-layers"}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../support/ShellChecks.sh"

# A fresh tree in which every folder includes what it may.
make_good_tree() {
  local tree=$1
  rm -rf "$tree"
  mkdir -p "$tree"/{numbers,errors,program,protocol,port,trace,link,remote,emulator,grid,files,memblock,form,ui,app,demo,launcher,cli,win32,tests/support,bench,fuzz,scripts}
  printf '#pragma once\n#include <optional>\n' >"$tree/numbers/Digits.h"
  printf '#pragma once\n#include <array>\n#include <cstdint>\n#include "numbers/Digits.h"\n' >"$tree/protocol/WireProtocol.h"
  # Every folder may include the digits.
  local folder
  for folder in errors program port trace link remote emulator grid files memblock form ui app demo launcher cli win32 tests bench fuzz; do
    printf '#include "numbers/Digits.h"\n' >"$tree/$folder/Digits.cpp"
  done
  printf '#include <sys/io.h>\n#include "port/PortErrors.h"\n' >"$tree/port/HardwarePort.cpp"
  printf '#include "port/PortIo.h"\n#include "protocol/ConnectorLines.h"\n' >"$tree/trace/PortTrace.cpp"
  printf '#include "protocol/WireProtocol.h"\n#include "port/PortIo.h"\n#include "Talk64.h"\n' >"$tree/link/Talk64.cpp"
  printf '#include <string>\n' >"$tree/program/ProgramQuestions.cpp"
  printf '#include <exception>\n' >"$tree/errors/ErrorText.cpp"
  printf '#include "link/Talk64.h"\n#include "protocol/WireProtocol.h"\n' >"$tree/remote/Remote64.cpp"
  printf '#include "port/PortIo.h"\n#include "link/Talk64.h"\n#include "protocol/WireProtocol.h"\n' >"$tree/emulator/TargetServer.cpp"
  printf '#include <string>\n#include "grid/StringGrid.h"\n' >"$tree/grid/StringGrid.cpp"
  printf '#include "files/WholeFile.h"\n#include <fcntl.h>\n' >"$tree/files/WholeFilePosix.cpp"
  printf '#include "remote/Remote64.h"\n#include "grid/StringGrid.h"\n#include "link/LinkErrors.h"\n' >"$tree/memblock/MemBlock.cpp"
  printf '#include "memblock/MemBlock.h"\n#include "grid/StringGrid.h"\n#include "remote/Remote64.h"\n#include "files/WholeFile.h"\n#include "errors/ErrorText.h"\n' >"$tree/form/FormLogic.cpp"
  printf '#include <QWidget>\n#include <QtWidgets/QApplication>\n#include "form/FormLogic.h"\n#include "memblock/MemBlock.h"\n#include "files/WholeFile.h"\n' >"$tree/ui/Unit1.cpp"
  printf '#include "ui/Unit1.h"\n#include "port/HardwarePort.h"\n#include "launcher/ProcessGuard.h"\n#include "program/ProgramQuestions.h"\n#include <QApplication>\n' >"$tree/app/main.cpp"
  printf '#include <windows.h>\n#include <commctrl.h>\n#include "grid/StringGrid.h"\n' >"$tree/win32/StringGridWindow.cpp"
  printf '#include "ui/Unit1.h"\n#include "emulator/EmulatedPort.h"\n' >"$tree/demo/main.cpp"
  printf '#include "port/ParallelPorts.h"\n#include "protocol/WireProtocol.h"\n#include "program/ProgramQuestions.h"\n#include <sys/capability.h>\n' >"$tree/launcher/PortLaunch.cpp"
  printf '#include "launcher/PortGrant.h"\n#include "numbers/StrToInt.h"\n#include "errors/ErrorText.h"\n#include "trace/PortTrace.h"\n#include "emulator/EmulatedPort.h"\n#include "memblock/MemBlock.h"\n#include "files/WholeFile.h"\n#include <sys/io.h>\n' >"$tree/cli/main.cpp"
  printf '#include "emulator/EmulatedPort.h"\n#include "ui/Unit1.h"\n#include <QTest>\n#include "support/ScriptedPort.h"\n' >"$tree/tests/ui_test.cpp"
  printf '#include "emulator/EmulatedPort.h"\n#include "ui/Unit1.h"\n#include <QPainter>\n' >"$tree/bench/paint_bench.cpp"
  printf '#include "emulator/EmulatedPort.h"\n#include "ui/Unit1.h"\n#include <QEvent>\n' >"$tree/fuzz/hexedit_fuzzer.cpp"
  printf '#include "ui/Unit1.h"\n' >"$tree/scripts/not_a_source.txt"
}

expect_pass() {
  local name=$1 tree=$2 output
  if ! output=$("$check" "$tree" 2>&1); then
    fail "$name: the check failed on a good tree:"$'\n'"$output"
  fi
}

# expect_fail NAME FOLDER/FILE INCLUDE-LINE MESSAGE-FRAGMENT: writes the line into the file of a
# good tree and expects the check to fail, naming the file, its line and the fragment.
expect_fail() {
  local name=$1 file=$2 line=$3 fragment=$4 tree="$scratch/tree" output
  make_good_tree "$tree"
  mkdir -p "$(dirname "$tree/$file")"
  printf '// A file with one wrong include.\n%s\n' "$line" >"$tree/$file"
  if output=$("$check" "$tree" 2>&1); then
    fail "$name: the check passed with $file including $line"
    return
  fi
  [[ $output == *"$file:2 "* ]] || fail "$name: the message does not name $file:2:"$'\n'"$output"
  [[ $output == *"$fragment"* ]] || fail "$name: the message lacks '$fragment':"$'\n'"$output"
}

# ---- Trees that keep the rules ------------------------------------------------------------------

make_good_tree "$scratch/tree"
expect_pass "every folder" "$scratch/tree"

# The window, its logic, the program and the demo may not exist yet.
rm -rf "$scratch/tree"/{form,ui,app,demo}
expect_pass "no form, ui, app or demo" "$scratch/tree"

# A build tree holds CMake's own sources; it is not checked.
make_good_tree "$scratch/tree"
mkdir -p "$scratch/tree/out/CMakeFiles"
touch "$scratch/tree/out/CMakeCache.txt"
printf '#include "ui/Unit1.h"\n' >"$scratch/tree/out/CMakeFiles/CompilerId.cpp"
expect_pass "build tree" "$scratch/tree"

# ---- Wrong includes -----------------------------------------------------------------------------

expect_fail "link up to remote" link/Talk64.cpp '#include "remote/Remote64.h"' \
  '"remote/Remote64.h": link may include only port, protocol and numbers'
expect_fail "protocol up to link" protocol/WireProtocol.h '#include "link/Talk64.h"' \
  'protocol may include only numbers'
expect_fail "grid to memblock" grid/StringGrid.h '#include "memblock/MemBlock.h"' \
  'grid may include only numbers'
expect_fail "numbers to protocol" numbers/Digits.h '#include "protocol/WireProtocol.h"' \
  'numbers may include no other folder'
expect_fail "emulator to remote" emulator/TargetServer.h '#include "remote/Remote64.h"' \
  'emulator may include only link, port, protocol and numbers'
expect_fail "remote to grid" remote/Remote64.h '#include <grid/StringGrid.h>' '<grid/StringGrid.h>'
expect_fail "memblock to emulator" memblock/MemBlock.h '#include "emulator/EmulatedPort.h"' \
  'memblock may include only remote, link, port, protocol, grid and numbers'
expect_fail "memblock up to ui" memblock/MemBlockGrids.cpp '#include "ui/Unit1.h"' '"ui/Unit1.h"'
expect_fail "ui to emulator" ui/Unit1.cpp '#include "emulator/EmulatedPort.h"' '"emulator/EmulatedPort.h"'
expect_fail "app to emulator" app/main.cpp '#include "emulator/EmulatedPort.h"' '"emulator/EmulatedPort.h"'
expect_fail "launcher to remote" launcher/PortLaunch.cpp '#include "remote/Remote64.h"' \
  '"remote/Remote64.h": launcher may include only port, protocol, program and numbers'
expect_fail "Qt in launcher" launcher/main.cpp '#include <QCoreApplication>' '<QCoreApplication>: Qt belongs only in'
expect_fail "Qt in cli" cli/main.cpp '#include <QCoreApplication>' '<QCoreApplication>: Qt belongs only in'
expect_fail "cli to demo" cli/Commands.cpp '#include "demo/TargetWindow.h"' \
  '"demo/TargetWindow.h": cli may include only launcher, memblock, remote, link, port, trace, protocol, emulator, grid, files, errors, program and numbers'
expect_fail "cli to the Qt window" cli/CliRun.cpp '#include "ui/Latin1.h"' '"ui/Latin1.h": cli may include only'
expect_fail "form up to ui" form/FormLogic.cpp '#include "ui/Form1.h"' \
  '"ui/Form1.h": form may include only memblock, remote, link, port, protocol, grid, files, errors and numbers'
expect_fail "form to emulator" form/FormLogic.h '#include "emulator/EmulatedPort.h"' '"emulator/EmulatedPort.h"'
expect_fail "Qt in form" form/FormSeat.h '#include <QString>' '<QString>: Qt belongs only in'
expect_fail "memblock up to form" memblock/MemBlock.cpp '#include "form/FormLogic.h"' '"form/FormLogic.h"'
expect_fail "cli to the window's logic" cli/CliRun.cpp '#include "form/FormLogic.h"' '"form/FormLogic.h": cli may include only'
expect_fail "port up to link" port/HardwarePort.cpp '#include "link/LinkErrors.h"' \
  '"link/LinkErrors.h": port may include only numbers'
expect_fail "trace up to link" trace/PortTrace.cpp '#include "link/Talk64.h"' \
  '"link/Talk64.h": trace may include only port, protocol and numbers'
expect_fail "link to trace" link/Talk64.cpp '#include "trace/PortTrace.h"' '"trace/PortTrace.h"'
expect_fail "errors up to form" errors/ErrorText.h '#include "form/ErrorQueue.h"' \
  '"form/ErrorQueue.h": errors may include only numbers'
expect_fail "program to port" program/ProgramQuestions.cpp '#include "port/PortIo.h"' \
  '"port/PortIo.h": program may include only numbers'
expect_fail "launcher to link" launcher/PortGrant.cpp '#include "link/Talk64.h"' '"link/Talk64.h"'
expect_fail "launcher up to cli" launcher/PortGrant.cpp '#include "cli/Commands.h"' \
  '"cli/Commands.h": launcher may include only port, protocol, program and numbers'
expect_fail "ui to cli" ui/Unit1.cpp '#include "cli/Commands.h"' '"cli/Commands.h"'
expect_fail "ui to demo" ui/Unit1.h '#include "demo/Demo.h"' '"demo/Demo.h"'
expect_fail "link to tests" link/HardwarePort.cpp '#include "tests/support/ScriptedPort.h"' '"tests/support/ScriptedPort.h"'
expect_fail "a relative path" remote/Remote64.cpp '#include "../memblock/MemBlock.h"' '"../memblock/MemBlock.h"'
expect_fail "spaces in the directive" link/Talk64.h '  #  include   "remote/Remote64.h"' '"remote/Remote64.h"'
expect_fail "a nested file" memblock/detail/Layout.h '#include "ui/Unit1.h"' '"ui/Unit1.h"'
expect_fail "Qt in memblock" memblock/MemBlock.h '#include <QString>' '<QString>: Qt belongs only in'
expect_fail "Qt in link" link/Talk64.cpp '#include <QtCore/QByteArray>' '<QtCore/QByteArray>'
expect_fail "Qt in emulator" emulator/EmulatedPort.h '#include "QObject"' '"QObject"'
expect_fail "Qt in grid" grid/StringGrid.h '#include <QtGlobal>' '<QtGlobal>'
expect_fail "Qt in numbers" numbers/Digits.h '#include <QChar>' '<QChar>: Qt belongs only in'
expect_fail "files to memblock" files/WholeFile.h '#include "memblock/BlockFile.h"' \
  'files may include only numbers'
expect_fail "Qt in files" files/WholeFilePosix.cpp '#include <QFile>' '<QFile>: Qt belongs only in'
expect_fail "win32 to emulator" win32/StringGridWindow.cpp '#include "emulator/EmulatedPort.h"' \
  '"emulator/EmulatedPort.h": win32 may include only form, memblock, remote, link, port, protocol, grid, files, errors and numbers'
expect_fail "Qt in win32" win32/StringGridWindow.h '#include <QWidget>' '<QWidget>: Qt belongs only in'
expect_fail "ui to win32" ui/Unit1.cpp '#include "win32/StringGridWindow.h"' '"win32/StringGridWindow.h"'
expect_fail "grid up to win32" grid/StringGrid.cpp '#include "win32/StringGridWindow.h"' \
  '"win32/StringGridWindow.h": grid may include only numbers'
expect_fail "memblock to files" memblock/BlockFile.cpp '#include "files/WholeFile.h"' '"files/WholeFile.h"'

# A folder without a rule is named, so that a new folder gets one.
make_good_tree "$scratch/tree"
mkdir -p "$scratch/tree/network"
printf '#include "link/Talk64.h"\n' >"$scratch/tree/network/Socket.cpp"
if output=$("$check" "$scratch/tree" 2>&1); then
  fail "a folder without a rule passed"
elif [[ $output != *"network/ holds C or C++ sources but has no layering rule"* ]]; then
  fail "a folder without a rule: unclear message:"$'\n'"$output"
fi

# Several wrong includes are all named, with their count.
make_good_tree "$scratch/tree"
printf '#include "memblock/MemBlock.h"\n#include <QWidget>\n' >>"$scratch/tree/link/Talk64.cpp"
output=$("$check" "$scratch/tree" 2>&1) && fail "two wrong includes passed"
[[ $output == *"link/Talk64.cpp:4 "* && $output == *"link/Talk64.cpp:5 "* && $output == *"2 wrong include(s)"* ]] ||
  fail "two wrong includes: not both named:"$'\n'"$output"

end_checks "check-layers: every case as expected"
