#!/bin/sh
# Writes the demo tide data (the ports of Narragansett Bay, NOAA constants in
# demo_stations.csv, made with tide/tests/tools/stations.mjs) for this year and
# next into data/demo/Tides/, and the demo tidal diamonds of Narragansett Bay
# (NOAA current offsets in demo_currents.csv, made with extract-demo-currents.py)
# referred to high water at Newport (port 2660) in the first year.
#   tide/tools/make-demo-tides.sh [build folder] [first year]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
year=${2:-$(date -u +%Y)}
cmake --build "$build" --target tide_build make_demo_diamonds
rm -rf "$root/data/demo/Tides"
"$build/tide/tide_build" "$root/tide/tools/demo_stations.csv" "$root/data/demo/Tides" "$year" $((year + 1))
"$build/tide/make_demo_diamonds" "$root/tide/tools/demo_currents.csv" "$root/data/demo/" "$year" 2660 \
  "$root/data/demo/Tides/Narragansett Bay.TDD"
