#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from the root .clang-format.
#   scripts/check-format.sh          check every tracked C++ file and every
#                                    new one git does not ignore
#   scripts/check-format.sh --fix    rewrite them in place
# The tree is formatted with clang-format 14 (Debian package clang-format-14,
# which scripts/install-deps.sh installs); other major versions format some
# constructs differently, so they are refused rather than trusted.
# CLANG_FORMAT names another binary of that version.
set -euo pipefail
cd "$(dirname "$0")/.."
want=14
major_of() { "$1" --version 2>/dev/null | sed -n 's/.*version \([0-9][0-9]*\)\..*/\1/p' | head -n1; }
if [ -n "${CLANG_FORMAT:-}" ]; then
  cf="$CLANG_FORMAT"
elif command -v "clang-format-$want" >/dev/null; then
  cf="clang-format-$want"
else
  cf=clang-format
fi
if ! command -v "$cf" >/dev/null; then
  echo "check-format: needs clang-format $want (Debian package clang-format-$want;" \
    "scripts/install-deps.sh installs it), and $cf is not installed" >&2
  exit 2
fi
have=$(major_of "$cf")
if [ "$have" != "$want" ]; then
  echo "check-format: needs clang-format $want (Debian package clang-format-$want);" \
    "$cf is version ${have:-unknown}, which formats the tree differently" >&2
  exit 2
fi
# Tracked files and new files that are not ignored; a tracked file deleted
# from the working tree is skipped.
files=()
while IFS= read -r -d '' f; do
  [ -f "$f" ] && files+=("$f")
done < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' '*.hpp' '*.c' '*.cc' |
  sort -zu)
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 50 "$cf" -i
  exit 0
fi
bad=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 50 "$cf" --dry-run 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "check-format: these files differ from .clang-format (scripts/check-format.sh --fix):" >&2
  printf '  %s\n' $bad >&2
  exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format ($cf)"
