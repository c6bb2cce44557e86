#!/usr/bin/env bash
# Fails when a core source is compiled with Qt on its include path.
#   scripts/check-core-qt.sh [build-dir]      (default build/)
#
# Reads <build-dir>/compile_commands.json. A source of this tree is Qt-layer
# code when its path (from the top of the tree) lies under platform/qt/,
# controls/, widgets/ or testsupport/qt/, or has a ui/ folder anywhere in it (a
# subsystem's windows, their tests and benchmarks: chartframework/ui/,
# wrecks/ui/tests/, bench/chartframework/ui/ ...). Every other source is
# core. The program model (app/model/) must be among the core sources
# judged: the check fails when none of it is in the compile database.
# Generated sources (moc, resources, version records: anything outside
# the tree or inside the build folder) are not judged; a unity build's
# batches are judged as the sources they include. A compile command has Qt on its include path when one of its
# -I, -isystem, -iquote or -idirafter folders is a Qt folder: a path with a
# component qt5, qt6 or Qt<Module> (QtCore, QtWidgets ...).
# One pass of awk over the file: CMake writes each entry's "command" and
# "file" on lines of their own.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build}"
case "$build" in /*) ;; *) build="$top/$build" ;; esac
db="$build/compile_commands.json"
if [ ! -f "$db" ]; then
  echo "check-core-qt: $db is missing (configure with CMAKE_EXPORT_COMPILE_COMMANDS)" >&2
  exit 2
fi

awk -v top="$top/" -v out="$(cd "$build" && pwd)/" '
  # A unity batch (CMake writes it in the build folder) is judged as the
  # sources it includes, each with the command of the batch.
  function judge(   line, src) {
    if (file == "" || cmd == "") return
    if (index(file, out) == 1 && file ~ /\/Unity\/unity_[0-9]+_(c|cxx)\.(c|cxx)$/) {
      while ((getline line < file) > 0)
        if (line ~ /^#include "/) { src = line; sub(/^#include "/, "", src); sub(/".*$/, "", src); judge_source(src) }
      close(file)
      return
    }
    judge_source(file)
  }
  function judge_source(file,   rel, n, i, args, qt) {
    if (index(file, top) != 1 || index(file, out) == 1) return
    rel = substr(file, length(top) + 1)
    checked++
    if (rel ~ /^(platform\/qt|controls|widgets|testsupport\/qt)\// || rel ~ /(^|\/)ui\//) return
    if (rel ~ /^app\/model\//) model++
    n = split(cmd, args, /[ \t]+/)
    for (i = 1; i <= n; i++) {
      dir = ""
      if (args[i] ~ /^-(I|isystem|iquote|idirafter)$/ && i < n) dir = args[i + 1]
      else if (args[i] ~ /^-(I|isystem|iquote|idirafter)./) { dir = args[i]; sub(/^-(I|isystem|iquote|idirafter)/, "", dir) }
      if (dir != "" && dir ~ /(^|\/)(qt5|qt6|Qt[A-Z][A-Za-z]*)(\/|$)/) { qt = dir; break }
    }
    if (qt != "") { printf "core source compiled with Qt on its include path: %s (%s)\n", rel, qt; bad++ }
  }
  /^[ \t]*\{/ { cmd = ""; file = ""; next }
  /^[ \t]*"command":/ { cmd = $0; next }
  /^[ \t]*"file":/ { file = $0; sub(/^[ \t]*"file":[ \t]*"/, "", file); sub(/",?[ \t]*$/, "", file); next }
  /^[ \t]*\}/ { judge(); cmd = ""; file = ""; next }
  END {
    if (checked == 0) { print "check-core-qt: no sources of this tree in the compile database"; exit 2 }
    if (bad > 0) { printf "check-core-qt: %d core source(s) see Qt; move the code to a ui/ folder or drop the Qt link\n", bad; exit 1 }
    if (model == 0) { print "check-core-qt: no source of app/model/ among the core sources"; exit 1 }
    printf "check-core-qt: %d sources, no core source sees Qt\n", checked
  }
' "$db"
