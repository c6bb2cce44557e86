#!/bin/sh
# Writes the demo tide data (the ports of Narragansett Bay, NOAA constants in
# demo_stations.csv, made with tide/tests/tools/stations.mjs) for this year and
# next into data/demo/Tides/.
#   tide/tools/make-demo-tides.sh [build folder] [first year]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
year=${2:-$(date -u +%Y)}
cmake --build "$build" --target tide_build
rm -rf "$root/data/demo/Tides"
"$build/tide/tide_build" "$root/tide/tools/demo_stations.csv" "$root/data/demo/Tides" "$year" $((year + 1))
