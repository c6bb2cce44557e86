// Writes the station constants CSV that tide_build reads, from the NOAA
// harmonic constants carried by @neaps/tide-database (NOAA data, public
// domain). Chart datum MLLW: z0 = MSL - MLLW.
//
//   node stations.mjs <out.csv> <zone hhmm> <station id>[=<port number>] ...
import { allStations } from "@neaps/tide-database";
import { writeFileSync } from "node:fs";

const [out, zoneText, ...ids] = process.argv.slice(2);
const zone = parseInt(zoneText, 10);
const wanted = ["M2", "S2", "K1", "O1", "M4", "M6"];
const lines = [
  `# NOAA CO-OPS harmonic constants (public domain) from @neaps/tide-database; phases Greenwich (UTC), metres, datum MLLW`,
  "number,name,country,longitude,latitude,zone,z0,M2_H,M2_G,S2_H,S2_G,K1_H,K1_G,O1_H,O1_G,M4_H,M4_G,M6_H,M6_G",
];
for (const spec of ids) {
  const [id, number = id] = spec.split("=");
  const s = allStations.find((x) => x.source && x.source.id === id);
  if (!s) throw new Error(`station ${id} not found`);
  const c = Object.fromEntries(s.harmonic_constituents.map((h) => [h.name, h]));
  const z0 = s.datums.MSL - s.datums.MLLW;
  const row = [number, s.name.replace(/,/g, " ").toUpperCase(), "USA", s.longitude.toFixed(6), s.latitude.toFixed(6), zone, z0.toFixed(4)];
  for (const n of wanted) row.push((c[n]?.amplitude ?? 0).toFixed(4), (c[n]?.phase ?? 0).toFixed(2));
  lines.push(row.join(","));
}
writeFileSync(out, lines.join("\n") + "\n");
