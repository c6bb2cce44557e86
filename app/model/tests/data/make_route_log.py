#!/usr/bin/env python3
"""Writes narragansett-route.nmea: a made-up receiver log of a vessel leaving
Newport Harbor and running up the East Passage of Narragansett Bay past Rose
Island, under the Pell Bridge and west of Gould Island to the south end of
Prudence Island, as a GNSS receiver (talker GN, satellites GP) sends it:
RMC, VTG, GGA and GLL every epoch, GSA and GSV every fifth; one epoch is
logged every 30 seconds.

What a real log holds besides good fixes is there too: the receiver starts
without a fix (void RMC and GLL, GGA quality 0); under the bridge it loses
the fix for two epochs and reports a wandering position as void; one GGA
arrives with a character changed on the line (its checksum no longer fits)
and one RMC is cut off in the middle.

The track leaves each leg of the route to one side or the other and comes
back to it at the next waypoint. Positions are placed on a local plane,
which is good enough for a track; the test compares the program's figures
against GeographicLib at the positions as logged.

Run: python3 make_route_log.py > narragansett-route.nmea
"""
import math
import random

A = 6378137.0
E2 = 0.00669437999014

# Berth (the vessel's start) and the route's points, degrees.
BERTH = (41.48620, -71.32050)
ROUTE = [
    ("Goat Is S", 41.48350, -71.32950),
    ("Rose Is W", 41.49300, -71.35200),
    ("Pell Bridge", 41.50500, -71.35550),
    ("Gould Is W", 41.53300, -71.35300),
    ("Prudence S", 41.56400, -71.33400),
]
# Off-track shape of each leg (metres to the right at fraction u of the leg).
SHAPES = [
    lambda u: 0.0,
    lambda u: 80.0 * math.sin(math.pi * u),
    lambda u: -60.0 * math.sin(math.pi * u),
    lambda u: 110.0 * math.sin(2 * math.pi * u),
    lambda u: -150.0 * math.sin(math.pi * u),
]
SPEEDS = [4.0, 6.5, 5.5, 6.8, 7.0]  # knots on each leg
EPOCH = 30.0  # seconds between logged epochs
START = 14 * 3600 + 2 * 60  # 14:02:00 UTC
DATE = "140626"


def radii(lat):
    s = math.sin(math.radians(lat))
    w = 1 - E2 * s * s
    m = A * (1 - E2) / w ** 1.5
    n = A / math.sqrt(w)
    return m, n * math.cos(math.radians(lat))


def offset(p, north, east):
    m, pn = radii(p[0])
    return (p[0] + math.degrees(north / m), p[1] + math.degrees(east / pn))


def local(p, q):
    """North and east metres from p to q."""
    m, pn = radii((p[0] + q[0]) / 2)
    return (math.radians(q[0] - p[0]) * m, math.radians(q[1] - p[1]) * pn)


def checksum(body):
    c = 0
    for ch in body:
        c ^= ord(ch)
    return "%02X" % c


def sentence(body):
    return "$%s*%s" % (body, checksum(body))


def hhmmss(t):
    t %= 86400
    return "%02d%02d%05.2f" % (t // 3600, t % 3600 // 60, t % 60)


def lat_field(lat):
    a = abs(lat)
    d = int(a)
    return "%02d%08.5f,%s" % (d, (a - d) * 60, "N" if lat >= 0 else "S")


def lon_field(lon):
    a = abs(lon)
    d = int(a)
    return "%03d%08.5f,%s" % (d, (a - d) * 60, "E" if lon >= 0 else "W")


def track():
    """(position, leg) every EPOCH seconds from the berth to the last point."""
    points = [BERTH] + [(p[1], p[2]) for p in ROUTE]
    out = []
    rng = random.Random(1975)
    carried = 0.0  # metres already run into the current leg at the next epoch
    for leg in range(len(points) - 1):
        a, b = points[leg], points[leg + 1]
        n, e = local(a, b)
        length = math.hypot(n, e)
        un, ue = n / length, e / length
        step = SPEEDS[leg] * 1852.0 / 3600.0 * EPOCH
        s = carried
        while s < length:
            u = s / length
            c = SHAPES[leg](u) + rng.gauss(0.0, 1.5)
            along = (un * s - ue * c, ue * s + un * c)
            out.append((offset(a, along[0], along[1]), leg))
            s += step
        carried = s - length
    out.append((points[-1], len(points) - 2))
    return out


def main():
    fixes = track()
    # Three epochs alongside before the vessel casts off: the same position
    # to the logged precision, speed 0.
    berth = [(BERTH, -1)] * 3
    epochs = [(None, None)] * 4 + berth + fixes
    bridge = next(i for i, (p, leg) in enumerate(epochs) if leg == 3) + 1
    bad_gga = next(i for i, (p, leg) in enumerate(epochs) if leg == 4) + 5
    cut_rmc = bad_gga + 9
    lines = []
    prev = None
    sats = "02,05,07,13,15,18,20,24,29,30"
    for i, (p, leg) in enumerate(epochs):
        t = START + i * EPOCH
        ts = hhmmss(t)
        if p is None or i in (bridge, bridge + 1):
            # No fix: at the start nothing; under the bridge a wandering
            # position, reported void.
            if p is None:
                lines.append(sentence("GNRMC,%s,V,,,,,,,%s,,,N" % (ts, DATE)))
                lines.append(sentence("GNVTG,,,,,,,,,N"))
                lines.append(sentence("GNGGA,%s,,,,,0,00,99.99,,,,,," % ts))
                lines.append(sentence("GNGLL,,,,,%s,V,N" % ts))
            else:
                q = offset(p, 420.0 if i == bridge else -380.0, 260.0)
                lf, of = lat_field(q[0]), lon_field(q[1])
                lines.append(sentence("GNRMC,%s,V,%s,%s,,,%s,,,N" % (ts, lf, of, DATE)))
                lines.append(sentence("GNVTG,,,,,,,,,N"))
                lines.append(sentence("GNGGA,%s,%s,%s,0,03,12.40,4.1,M,-33.9,M,,"
                                      % (ts, lf, of)))
                lines.append(sentence("GNGLL,%s,%s,%s,V,N" % (lf, of, ts)))
            continue
        if prev is None or leg < 0:
            sog, cog = 0.0, None
        else:
            n, e = local(prev, p)
            sog = math.hypot(n, e) / EPOCH * 3600.0 / 1852.0
            cog = math.degrees(math.atan2(e, n)) % 360.0
        prev = p
        lf, of = lat_field(p[0]), lon_field(p[1])
        cogf = "" if cog is None else "%.2f" % cog
        mode = "D" if i % 7 == 3 else "A"
        quality = 2 if mode == "D" else 1
        rmc = sentence("GNRMC,%s,A,%s,%s,%.3f,%s,%s,,,%s" % (ts, lf, of, sog, cogf, DATE, mode))
        if i == cut_rmc:
            rmc = rmc[:38]
        lines.append(rmc)
        lines.append(sentence("GNVTG,%s,T,,M,%.3f,N,%.3f,K,%s"
                              % (cogf, sog, sog * 1.852, mode)))
        gga = sentence("GNGGA,%s,%s,%s,%d,%d,%.2f,%.1f,M,-33.9,M,%s,%s"
                       % (ts, lf, of, quality, 10 + i % 3, 0.7 + (i % 5) * 0.06,
                          2.0 + (i % 4) * 0.3, "1.0" if quality == 2 else "",
                          "0131" if quality == 2 else ""))
        if i == bad_gga:
            # A latitude digit changed on the line (41 3x becomes 41 5x).
            gga = gga.replace(",413", ",415", 1)
        lines.append(gga)
        lines.append(sentence("GNGLL,%s,%s,%s,A,%s" % (lf, of, ts, mode)))
        if i % 5 == 0:
            lines.append(sentence("GNGSA,A,3,%s,,,,1.32,0.78,1.06,1" % sats))
            lines.append(sentence("GPGSV,3,1,10,02,48,284,41,05,71,062,44,07,12,310,33,13,37,"
                                  "160,40"))
            lines.append(sentence("GPGSV,3,2,10,15,22,045,38,18,09,112,30,20,55,212,42,24,"
                                  "18,077,35"))
            lines.append(sentence("GPGSV,3,3,10,29,63,138,45,30,27,247,39"))
    print("# A made-up receiver log of a run from Newport Harbor up the East Passage of")
    print("# Narragansett Bay, written by make_route_log.py (see there).")
    for l in lines:
        print(l)


main()
