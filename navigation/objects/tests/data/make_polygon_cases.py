#!/usr/bin/python3
# Writes polygon_inside.txt: random simple polygons (star-shaped around a
# centre, so concave ones too) in radians and random points with the
# inside/outside answer of GEOS (python3-shapely), plus every vertex, which
# counts as inside. Run again to regenerate: /usr/bin/python3 make_polygon_cases.py
import math
import random

from shapely.geometry import Point, Polygon

random.seed(20261212)
lines = ["# polygon: P n lon1 lat1 ... ; test: T lon lat inside(0/1); recorded with GEOS via shapely"]
for _ in range(30):
    n = random.randint(3, 14)
    cx, cy = random.uniform(-0.1, 0.1), random.uniform(0.8, 0.9)
    angles = sorted(random.uniform(0, 2 * math.pi) for _ in range(n))
    pts = []
    for a in angles:
        r = random.uniform(0.002, 0.02)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    if random.random() < 0.5:
        pts.reverse()
    poly = Polygon(pts)
    if not poly.is_valid or poly.area == 0:
        continue
    lines.append("P %d %s" % (n, " ".join("%.17g %.17g" % p for p in pts)))
    minx, miny, maxx, maxy = poly.bounds
    for _ in range(30):
        x, y = random.uniform(minx - 0.002, maxx + 0.002), random.uniform(miny - 0.002, maxy + 0.002)
        if poly.exterior.distance(Point(x, y)) < 1e-9:
            continue
        lines.append("T %.17g %.17g %d" % (x, y, 1 if poly.contains(Point(x, y)) else 0))
    for p in pts:
        lines.append("T %.17g %.17g %d" % (p[0], p[1], 1 if poly.covers(Point(p)) else 0))
open("polygon_inside.txt", "w").write("\n".join(lines) + "\n")
