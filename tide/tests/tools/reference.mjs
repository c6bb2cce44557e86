// Reference outputs for the tide engine's tests, from third-party code:
// @neaps/tide-predictor (harmonic predictions), @neaps/tide-database (NOAA
// constants, public domain) and astronomia (Meeus' moon phases). Writes
// gzipped CSV files whose first line names their source.
//
//   node reference.mjs <stations.csv> <out folder> <year>
//
// For each station of the CSV (the same file the builder is given):
//   impl_<number>.csv.gz     levels every 10 minutes of the port's year, and
//                            its high and low waters, predicted from exactly
//                            what the data files hold: M2, S2, K1, O1 with N2,
//                            K2, P1, Q1 folded in at their equilibrium ratios
//                            and the parent's zone-referred lag; no M4, M6.
// For NOAA station 8534720 (Atlantic City), every constituent, datum MLLW:
//   real_8534720.csv.gz      hourly levels and high and low waters of the year
//                            (UTC).
// And moon_<year>.csv.gz: the year's moon phases (UTC, minutes).
import { createTidePredictor } from "@neaps/tide-predictor";
import { allStations } from "@neaps/tide-database";
import { moonphase, deltat, julian } from "astronomia";
import { readFileSync, writeFileSync } from "node:fs";
import { gzipSync } from "node:zlib";

const [stationsCsv, outDir, yearText] = process.argv.slice(2);
const year = parseInt(yearText, 10);
const speeds = { M2: 28.9841042, S2: 30, N2: 28.4397295, K2: 30.0821373, K1: 15.0410686, O1: 13.9430356, P1: 14.9589314, Q1: 13.3986609 };
// Equilibrium amplitudes of the tide-generating potential (Cartwright and Tayler 1971).
const ratio = { N2: 0.12099 / 0.63192, K2: 0.07996 / 0.294, P1: 0.12203 / 0.36878, Q1: 0.0502 / 0.26221 };
const folded = { N2: "M2", K2: "S2", P1: "K1", Q1: "O1" };
const norm = (a) => ((a % 360) + 360) % 360;
const mm = (v) => Math.round(v * 1000);
const minuteOf = (d) => Math.round(d.getTime() / 60000);  // minutes since 1970 UTC
const save = (name, source, lines) => {
  writeFileSync(`${outDir}/${name}`, gzipSync(`# source: ${source}\n` + lines.join("\n") + "\n", { level: 9 }));
};

function levelsAndExtremes(predictor, start, end, step) {
  // "T,<first utc minute>,<step minutes>", then one height a line, then the
  // high and low waters "H|L,<utc minute>,<height>".
  const lines = [`T,${minuteOf(start)},${step / 60}`];
  for (const p of predictor.getTimelinePrediction({ start, end, timeFidelity: step })) lines.push(`${mm(p.level)}`);
  for (const e of predictor.getExtremesPrediction({ start, end }))
    lines.push(`${e.high ? "H" : "L"},${(e.time.getTime() / 60000).toFixed(2)},${mm(e.level)}`);
  return lines;
}

// Stations from the CSV.
const rows = readFileSync(stationsCsv, "utf8").split("\n").filter((l) => l && !l.startsWith("#"));
const header = rows.shift().split(",");
for (const row of rows) {
  const f = Object.fromEntries(row.split(",").map((v, i) => [header[i], v]));
  const zone = parseInt(f.zone, 10);
  const zoneHours = Math.trunc(zone / 100) + (zone % 100) / 60;
  const constituents = [];
  for (const name of ["M2", "S2", "K1", "O1"]) {
    const H = parseFloat(f[`${name}_H`]);
    const G = parseFloat(f[`${name}_G`]);
    constituents.push({ name, amplitude: H, phase: G });
    // The daily table's companion: its share of the parent's amplitude, and
    // the parent's lag as the port's zone refers it.
    const child = Object.keys(folded).find((c) => folded[c] === name);
    const g = norm(G - speeds[name] * zoneHours);
    constituents.push({ name: child, amplitude: ratio[child] * H, phase: norm(g + speeds[child] * zoneHours) });
  }
  const predictor = createTidePredictor(constituents, { offset: parseFloat(f.z0) });
  const startMs = Date.UTC(year, 0, 1) + zoneHours * 3600000;
  const endMs = Date.UTC(year + 1, 0, 1) + zoneHours * 3600000 - 600000;
  save(`impl_${f.number}.csv.gz`, `@neaps/tide-predictor 0.11.0, constants of ${stationsCsv.split("/").pop()} folded as the data files hold them, ${year} port time`,
       levelsAndExtremes(predictor, new Date(startMs), new Date(endMs), 600));
}

// The real station, all its constituents, datum MLLW.
{
  const s = allStations.find((x) => x.source && x.source.id === "8534720");
  const offset = s.datums.MSL - s.datums.MLLW;
  const predictor = createTidePredictor(s.harmonic_constituents, { offset });
  save("real_8534720.csv.gz", `@neaps/tide-predictor 0.11.0 with all ${s.harmonic_constituents.length} constituents of NOAA 8534720 from @neaps/tide-database 0.10.20260924, datum MLLW, ${year} UTC`,
       levelsAndExtremes(predictor, new Date(Date.UTC(year, 0, 1)), new Date(Date.UTC(year, 11, 31, 23)), 3600));
}

// Moon phases (Meeus ch. 49 as astronomia implements it), UT.
{
  const lines = ["phase,year,month,day,hour,minute"];
  const fns = [moonphase.newMoon, moonphase.first, moonphase.full, moonphase.last];
  for (let k = -1; k < 14; ++k) {
    for (let ph = 0; ph < 4; ++ph) {
      const decimalYear = year + (k + ph / 4 + 0.5) / 12.3685;
      const jde = fns[ph](decimalYear);
      const cal = new julian.Calendar().fromJDE(jde);  // TT
      const dy = cal.toYear();
      const jd = jde - deltat.deltaT(dy) / 86400;
      const d = julian.JDToDate(jd);
      if (d.getUTCFullYear() !== year) continue;
      const r = new Date(Math.round(d.getTime() / 60000) * 60000);
      lines.push([ph, r.getUTCFullYear(), r.getUTCMonth() + 1, r.getUTCDate(), r.getUTCHours(), r.getUTCMinutes()].join(","));
    }
  }
  save(`moon_${year}.csv.gz`, `astronomia 4.3.0 moonphase (Meeus ch. 49) with its deltaT, ${year}, UTC`, lines);
}
