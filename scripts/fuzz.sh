#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) in
# build-fuzz/, writes their seed inputs and runs each for a while.
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
# Corpora grow in build-fuzz/corpus/<target>/; crashes are kept in
# build-fuzz/crashes/. The summary line per target gives executions and result.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true

scripts/install-deps.sh
if ! command -v clang++ >/dev/null; then
  echo "clang is needed: apt-get install clang" >&2
  exit 1
fi
cmake -S . -B build-fuzz -G Ninja -DZARN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in build-fuzz/fuzz/fuzz_*; do
    name=$(basename "$t")
    [ "$name" = fuzz_make_seeds ] || targets+=("${name#fuzz_}")
  done
fi

# The foundation library is linked into each shared library that uses it, and
# the dynamic linker binds every user to one copy; AddressSanitizer would
# report the second copy's globals as an ODR violation.
export ASAN_OPTIONS=detect_odr_violation=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}

seeds=build-fuzz/seeds
rm -rf "$seeds"
build-fuzz/fuzz/fuzz_make_seeds "$seeds"
mkdir -p build-fuzz/crashes
status=0
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t
  mkdir -p "$corpus"
  log=build-fuzz/fuzz_$t.log
  set +e
  build-fuzz/fuzz/fuzz_$t "$corpus" "$seeds/$t" -max_total_time="$seconds" -max_len=4096 \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/crashes/"$t"- -print_final_stats=1 \
    >"$log" 2>&1
  rc=$?
  set -e
  runs=$(grep -m1 '^stat::number_of_executed_units' "$log" | awk '{print $2}')
  if [ $rc -eq 0 ]; then
    echo "$t: ${runs:-?} executions, no failure"
  else
    echo "$t: ${runs:-?} executions, FAILED (see $log)"
    status=1
  fi
done
exit $status
