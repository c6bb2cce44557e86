#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the program, its
# data, the icon and the desktop entry are in place, and that the desktop
# entry and the AppStream metadata pass their validators.
#   check-install.sh <build folder> <scratch prefix> <application id>
set -euo pipefail
build=$1 prefix=$2 id=$3
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/ZARN share/zarn/magnetic share/zarn/demo share/applications/$id.desktop \
         share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
         share/icons/hicolor/48x48/apps/$id.png; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
# The installed program finds its libraries.
if ldd "$prefix/bin/ZARN" | grep -q "not found"; then
  ldd "$prefix/bin/ZARN" | grep "not found"
  exit 1
fi
skipped=()
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop"
else
  skipped+=("desktop-file-validate (package desktop-file-utils) is not installed")
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
else
  skipped+=("appstreamcli (package appstream) is not installed")
fi
rm -rf "$prefix"
if [ ${#skipped[@]} -gt 0 ]; then
  printf 'skipped: %s\n' "${skipped[@]}"
  exit 77
fi
echo "installed and valid"
