#!/usr/bin/env bash
# Makes the demo chart of Narragansett Bay and the demo waypoint and route
# databases from the full-resolution GSHHG shoreline through GMT:
#
#   data/Charts/Folio.CAT, data/Charts/9001/9001.GTX (+ VTX)   the chart folio
#   data/demo/Waypoints/Narragansett Bay.WPT                   the waypoints
#   data/demo/Routes/Narragansett Bay.RTE                      the route
#   data/demo/ZARN.CFG                                         the window layout
#   app/demo/tests/data/DemoProbes.txt                         probe table
#
#   app/demo/make-demo-data.sh [build folder]
#
# Installs GMT, the full-resolution shoreline and Ghostscript from Debian when
# they are missing (only this script needs them; the build, the tests and the
# program never do). Builds the converter make_demo_data in the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)

need=()
for p in gmt gmt-gshhg-full ghostscript; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
cmake --build "$build" --target make_demo_data
convert="$build/app/demo/make_demo_data"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export LC_ALL=C

# The area, Mercator on WGS 84 true at the equator, one pixel per point.
W=-71.55 E=-71.15 S=41.35 N=41.75
R=$W/$E/$S/$N
LON0=-71.35
WIDTH=2000
J=-JM$LON0/0/${WIDTH}p
gmt set PROJ_ELLIPSOID WGS-84 GMT_VERBOSE w

# Map height in points; the page is the map rounded up to whole pixels, the
# map at its bottom-left corner. Ghostscript's pixel row r covers page
# heights PAGE-r-1 .. PAGE-r, so a plot position (x, y) lies at chart pixel
# (x - 0.5, PAGE - y - 0.5) when chart pixels are counted at pixel centres.
MAPH=$(echo "$W $N" | gmt mapproject -R$R $J -Dp | awk '{print $2}')
PAGE=$(awk -v h="$MAPH" 'BEGIN { p = int(h); if (p < h) p++; print p }')
topixel() { awk -v page="$PAGE" '{ printf "%.8f %.8f %.8f %.8f\n", $1, $2, $3 - 0.5, page - $4 - 0.5 }'; }

# Water, land, shoreline, a graticule every 5 minutes, no anti-aliasing:
# the colours must match app/demo/DemoData.h.
gmt pscoast -R$R $J -Df -G238/222/170 -S170/205/235 -W0.75p,60/60/60 -Bxg5m -Byg5m \
  --MAP_FRAME_TYPE=inside --MAP_GRID_PEN_PRIMARY=0.5p,100/100/100 \
  --PS_MEDIA=${WIDTH}px${PAGE}p --PS_PAGE_ORIENTATION=portrait -X0 -Y0 >demo.ps
gmt psconvert demo.ps -Tm -E72 -Qg1 -Qt1 -Fdemo

# Corners (north-west, north-east, south-east, south-west) with pixels and
# projected metres; check points every 0.02 degrees.
printf "%s %s\n%s %s\n%s %s\n%s %s\n" $W $N $E $N $E $S $W $S >corners.ll
paste corners.ll <(gmt mapproject corners.ll -R$R $J -Dp) | awk '{print $1, $2, $3, $4}' | topixel >corners.px
paste -d' ' corners.px <(gmt mapproject corners.ll -R$R $J -C -F | awk '{print $1, $2}') >corners.txt
awk -v w=$W -v s=$S 'BEGIN { for (i = 0; i <= 20; i++) for (j = 0; j <= 20; j++) printf "%.4f %.4f\n", w + i * 0.02, s + j * 0.02 }' >checks.ll
paste checks.ll <(gmt mapproject checks.ll -R$R $J -Dp) | awk '{print $1, $2, $3, $4}' | topixel >checks.txt

rm -rf "$root/data/Charts"
"$convert" chart demo.ppm corners.txt checks.txt $LON0 "$root/data"

# Probes: positions on a grid, at least 200 m from any shoreline, 0.002
# degrees from the graticule and 0.01 degrees inside the edges, with GMT's
# chart pixel and the class from GSHHG (water or land, lakes count as water).
gmt pscoast -R$R -Df -W -M >shore.txt
awk -v w=$W -v s=$S 'BEGIN { for (i = 0; i < 38; i++) for (j = 0; j < 38; j++)
  printf "%.5f %.5f\n", w + 0.01234 + i * 0.01031, s + 0.01172 + j * 0.01013 }' |
  awk 'function off(v) { f = v * 12 - int(v * 12); if (f < 0) f = -f; if (f > 0.5) f = 1 - f; return f / 12 }
       off($1) > 0.002 && off($2) > 0.002' >grid.ll
gmt mapproject grid.ll -Lshore.txt+ue | awk '$3 > 200 {print $1, $2}' >probes.ll
gmt select probes.ll -R$R -Df -Nk/s | awk '{print $1, $2, "water"}' >classed.txt
gmt select probes.ll -R$R -Df -Ns/k | awk '{print $1, $2, "land"}' >>classed.txt
sort -g -k2,2 -k1,1 classed.txt >classed.sorted
{
  echo "# Demo chart probes (app/demo/make-demo-data.sh): longitude latitude pixel-x pixel-y class."
  echo "# Pixels are GMT's (mapproject) in chart pixels counted at pixel centres; the class is"
  echo "# GSHHG's (gmtselect, full resolution); every probe lies 200 m or more from the shore."
  paste <(awk '{print $1, $2}' classed.sorted) <(awk '{print $1, $2}' classed.sorted | gmt mapproject -R$R $J -Dp) |
    awk '{print $1, $2, $3, $4}' | topixel | paste -d' ' - <(awk '{print $3}' classed.sorted)
} >"$root/app/demo/tests/data/DemoProbes.txt"

# The passage up the bay. Every waypoint must be in water, 150 m or more from
# the shore and off the graticule, and every leg (sampled at a hundredth of its length) in water.
cat >waypoints.txt <<'EOF'
-71.455	41.365	Point Judith
-71.390	41.420	Bay Entrance
-71.376	41.442	Brenton Reef
-71.374	41.462	Castle Hill
-71.346	41.482	Fort Adams
-71.352	41.497	Rose Island
-71.350	41.522	Gould Island
-71.350	41.565	North Point
-71.352	41.615	Prudence West
-71.376	41.646	Patience West
-71.366	41.672	Warwick Neck
-71.356	41.690	Rocky Point
-71.350	41.712	Conimicut
EOF
cut -f1,2 waypoints.txt >waypoints.ll
awk -F'\t' 'NR > 1 { for (k = 0; k <= 100; k++) { t = k / 100; printf "%.6f %.6f\n", lon + ($1 - lon) * t, lat + ($2 - lat) * t } }
            { lon = $1; lat = $2 }' waypoints.txt >legs.ll
dry=$(cat waypoints.ll legs.ll | gmt select -R$R -Df -Ns/k | wc -l)
if [ "$dry" -ne 0 ]; then
  echo "make-demo-data: $dry waypoints or leg points are on land" >&2
  exit 1
fi
near=$(gmt mapproject waypoints.ll -Lshore.txt+ue | awk '$3 < 150' | wc -l)
if [ "$near" -ne 0 ]; then
  echo "make-demo-data: $near waypoints are closer than 150 m to the shore" >&2
  exit 1
fi
# Off the graticule, so that each waypoint sits on a water pixel of the chart.
ongrid=$(awk 'function off(v) { f = v * 12 - int(v * 12); if (f < 0) f = -f; if (f > 0.5) f = 1 - f; return f / 12 }
              off($1) < 0.001 || off($2) < 0.001' waypoints.ll | wc -l)
if [ "$ongrid" -ne 0 ]; then
  echo "make-demo-data: $ongrid waypoints lie on the graticule" >&2
  exit 1
fi
rm -rf "$root/data/demo/Waypoints" "$root/data/demo/Routes"
"$convert" databases waypoints.txt "$root/data"
# The first start's chart window: the whole route in the chart window of the
# main window's first size on a 1600 x 1000 screen.
"$convert" layout "$root/data" 1000 480
echo "probes: $(grep -vc '^#' "$root/app/demo/tests/data/DemoProbes.txt")"
du -ab "$root/data/Charts" "$root/data/demo/Waypoints" "$root/data/demo/Routes"
