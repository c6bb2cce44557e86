#!/usr/bin/env python3
"""Writes demo_currents.csv: the tidal current constants of the demo diamonds.

Reads the text and XML forms of XTide's harmonics database that tcd-utils'
restore_tide_db makes of Debian's xtide-data (NOAA data, public domain):

    restore_tide_db /usr/share/xtide/harmonics-dwf-20191229-free.tcd dump
    extract-demo-currents.py dump.txt dump.xml > demo_currents.csv

The reference current station's harmonic constants (the constituents the
project's astronomy knows) and, for the chosen Narragansett Bay stations, NOAA's
offsets from that reference: times of maximum flood and ebb, speed factors and
directions.
"""
import re
import sys

REFERENCE = "Pollock Rip Channel (Butler Hole), Massachusetts Current"
KNOWN = ["M2", "S2", "N2", "K2", "K1", "O1", "P1", "Q1", "M4", "M6"]
STATIONS = ["ACT2096_1", "ACT2101_1", "ACT2131_1", "ACT2141_1", "ACT2236_1"]


def minutes(text):
    sign = -1 if text.startswith("-") else 1
    h, m = text.lstrip("+-").split(":")
    return sign * (int(h) * 60 + int(m))


def main(txt_path, xml_path):
    lines = open(txt_path, encoding="latin-1").read().splitlines()
    at = lines.index(REFERENCE)
    meridian = minutes(lines[at + 1].split()[0])
    datum = float(lines[at + 2].split()[0])
    # The hot comments before the name give the flood and ebb directions.
    flood = ebb = None
    for back in range(at - 1, at - 30, -1):
        m = re.match(r"# (max|min)_direction: (\d+)", lines[back])
        if m and m.group(1) == "max":
            flood = int(m.group(2))
        elif m:
            ebb = int(m.group(2))
    constants = {}
    for line in lines[at + 3:at + 3 + 200]:
        parts = line.split()
        if len(parts) == 3 and parts[0] in KNOWN and parts[0] not in constants:
            constants[parts[0]] = (float(parts[1]), float(parts[2]))
        if line.startswith("#"):
            break
    print("# Tidal current constants of the demo diamonds, from XTide's harmonics")
    print("# database harmonics-dwf-20191229-free (Debian xtide-data), NOAA data,")
    print("# public domain; written by tide/tools/extract-demo-currents.py.")
    print("# reference,name,meridian minutes,datum knots,flood direction,ebb direction")
    print(f"reference,{REFERENCE.replace(',', ';')},{meridian},{datum},{flood},{ebb}")
    print("# constituent,name,amplitude knots,phase degrees (at the meridian)")
    for name in KNOWN:
        if name in constants:
            a, g = constants[name]
            print(f"constituent,{name},{a},{g}")
    print("# station,id,name,latitude,longitude,flood minutes,flood factor,flood direction,"
          "ebb minutes,ebb factor,ebb direction")
    xml = open(xml_path, encoding="latin-1").read()
    for sid in STATIONS:
        m = re.search(r'<subordinatestation name="([^"]*)"((?:(?!</subordinatestation>).)*'
                      r'station_id="' + re.escape(sid) + r'".*?)</subordinatestation>', xml, re.S)
        name, body = m.group(1), m.group(2)
        lat = re.search(r'latitude="([^"]*)"', body).group(1)
        lon = re.search(r'longitude="([^"]*)"', body).group(1)
        mx = re.search(r"<max>(.*?)</max>", body, re.S).group(1)
        mn = re.search(r"<min>(.*?)</min>", body, re.S).group(1)

        def value(block, tag):
            return re.search(r"<" + tag + r' value="([^"]*)"', block).group(1)

        short = name.split(", Narragansett Bay")[0].replace(",", ";")
        print(f"station,{sid},{short},{lat},{lon},{minutes(value(mx, 'timeadd'))},"
              f"{value(mx, 'levelmultiply')},{int(value(mx, 'direction'))},"
              f"{minutes(value(mn, 'timeadd'))},{value(mn, 'levelmultiply')},"
              f"{int(value(mn, 'direction'))}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
