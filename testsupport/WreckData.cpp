/*
 * Generates synthetic wreck and obstruction records from a seed and packs them into database and
 * update files. MakeRecords draws positions and field values from a Random, collects them in a
 * RecordText and returns the raw texts; WriteWreckFile turns each text into one packed line and
 * saves the file. MakeDemoSet chains a base file and two updates that amend and extend it. The
 * draws share one running state, so adding, dropping or moving a single draw changes the data
 * generated after it.
 */
#include "testsupport/WreckData.h"

#include <iterator>

#include "wrecks/CoastalPlaces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/FileIO.h"
#include "platform/core/Text.h"

namespace wreckdata {

namespace {

// Six bits as a printable character whose low six bits are the value:
// 0..31 as '@'..'_', 32..63 as ' '..'?'.
char SixBits(unsigned v) {
  // The mask lets PackLine pass a shifted word without trimming it first. For example, 5 becomes
  // 0x45 'E' and 40 stays 0x28 '('.
  v &= 63u;
  return static_cast<char>(v < 32 ? 0x40 + v : v);
}

// Boxes of open water around Narragansett Bay: the sounds south of 41.45 N,
// the bay's passages and the Sakonnet River (degrees, west negative), with
// their shares of the records.
struct WaterBox {
  // The weight is relative to the sum over the table, so boxes can be added without rebalancing
  // the others.
  double lat0, lat1, lon0, lon1;
  int weight;
};
const WaterBox kBayWater[] = {
    {41.30, 41.44, -71.44, -71.10, 55},   // Rhode Island Sound, Block Island Sound
    {41.30, 41.355, -71.50, -71.44, 8},   // off Point Judith
    {41.46, 41.57, -71.43, -71.405, 7},   // West Passage
    {41.47, 41.60, -71.36, -71.34, 8},    // East Passage
    {41.60, 41.68, -71.39, -71.365, 7},   // upper bay west of Prudence Island
    {41.47, 41.60, -71.215, -71.195, 4},  // Sakonnet River
};

const char* const kNameFirst[] = {
    "Mary",    "Atlantic", "Sea",     "Block",   "Black",    "Northern", "Ocean",     "Cape",
    "Morning", "Lady",     "Golden",  "Silver",  "Star of",  "Pride of", "Spirit of", "Rose",
    "Island",  "Harbor",   "City of", "Prince",  "Princess", "General",  "Admiral",   "Captain",
    "Saint",   "North",    "Western", "Eastern", "Southern", "Royal",    "Grand",     "Little",
    "Lucky",   "Brave",    "Swift",   "Bright",  "Blue",     "Red",      "White",     "Iron"};
// The last two names hold accented letters, so some records contain bytes above 0x7F once Add has
// converted them.
const char* const kNameSecond[] = {
    "Ellen",    "Queen",        "Witch",     "Point",     "Hawk",       "Light",    "Wave",
    "Fear",     "Star",         "Anne",      "Eagle",     "Providence", "Newport",  "Bristol",
    "Warwick",  "Narragansett", "Sakonnet",  "Jamestown", "Tiverton",   "Westerly", "Galilee",
    "Margaret", "Elizabeth",    "Victoria",  "Albert",    "Wind",       "Dawn",     "Tide",
    "Mariner",  "Venture",      "Endeavour", "Hope",      "Fortune",    "Harvest",  "Carrier",
    "Trader",   "Runner",       "Dolphin",   "Whale",     "Gull",       "Petrel",   "Osprey",
    "Heron",    "Falcon",       "Fisher",    "Pioneer",   "Rover",      "Señora",   "Étoile"};
// Six of the twelve entries are empty, so about half the composed names get no prefix. The others
// end in a blank because the name is appended directly.
const char* const kPrefixes[] = {"",    "",     "",     "",    "",    "",
                                 "SS ", "USS ", "HMS ", "MV ", "FV ", "USCG "};
const char* const kTypes[] = {"Steamship",      "Schooner",  "Trawler",   "Barge",
                              "Submarine",      "Tug",       "Sloop",     "Liberty ship",
                              "Fishing vessel", "Yacht",     "Tanker",    "Collier",
                              "Paddle steamer", "Lightship", "Freighter", "Dredger",
                              "Brig",           "Barque",    "Coaster",   "Landing craft"};
const char* const kFlags[] = {"American", "USA",        "British", "Norwegian",  "German",
                              "Canadian", "Dutch",      "French",  "Panamanian", "Liberian",
                              "Danish",   "Greek",      "Italian", "Swedish",    "Romanian",
                              "Spanish",  "Portuguese", "Irish",   "Scotland",   "Russian"};
const char* const kCargoes[] = {"Coal",     "Timber",    "General cargo", "Granite",    "Oil",
                                "Ballast",  "Fish",      "Grain",         "Passengers", "Cotton",
                                "Iron ore", "Munitions", "Ice",           "Molasses",   "Bricks"};
// Repeated entries act as weights, since Pick draws each slot equally: LIVE comes up in 3 of 7
// draws, DEAD in 2 of 7.
const char* const kStates[] = {"LIVE", "LIVE", "LIVE", "DEAD", "DEAD", "ABEY", "LIFT"};
const char* const kStatusCodes[] = {"13", "18", "19", "20"};
const char* const kDatumsUs[] = {"WGD", "WGD", "WGD", "UND", "WGC"};
const char* const kDatumsUk[] = {"OGB", "OGB", "EUR", "WGD", "OSI", "UND"};
const char* const kMethods[] = {"GPS", "GPS",  "DGPS", "DGPS", "D",    "C",     "CR",
                                "HSA", "L(C)", "SN",   "R",    "TRIG", "OTHER", "SYL"};
const char* const kSymbols[] = {"WK",     "WK PA", "DW",     "NDW", "OB",   "FA", "F",
                                "WKS",    "DW PD", "OBL ED", "MTS", "STF",  "SW", "WKG",
                                "HIS WK", "OSW",   "Rep",    "USC", "OB PA"};
// The length of this list, and of kSurveys, is passed to LongText as a literal in MakeRecords.
// Change the literal together with the list, or entries go unused or the index runs past the end.
const char* const kLosses[] = {"Foundered in a north-easterly gale",
                               "Struck the ledge in thick fog",
                               "Sank after a collision with a steamer",
                               "Caught fire and burned to the waterline",
                               "Torpedoed by a submarine",
                               "Dragged her anchors and drove ashore",
                               "Sprang a leak and sank under tow",
                               "Scuttled after being stripped",
                               "Capsized while hauling nets",
                               "Lost with all hands in the hurricane",
                               "Ran aground and broke up in the swell",
                               "Mined and sank within minutes"};
const char* const kSurveys[] = {"Located by side-scan sonar",
                                "Examined by divers; hull broken in three parts",
                                "Least depth obtained by echo sounder",
                                "Wire sweep cleared at the charted depth",
                                "Boilers and engine standing proud of the seabed",
                                "Scattered debris over a wide area",
                                "Not found in a full search; retained as charted",
                                "Contact confirmed by multi-beam survey"};
const char* const kMarkers[] = {"Buoyed", "Lit buoy", "Unmarked", "Wreck buoy to the south",
                                "Cardinal mark"};

// Rounds to the nearest multiple of step: 12.34 with step 0.5 gives 24.68, then 25, then 12.5.
double Round(double v, double step) { return std::round(v / step) * step; }

std::string Num(double v, int decimals) { return text::FormatDouble(v, decimals); }

// With allowUnknown, one date in ten lacks the day and one in ten lacks both day and month.
// Without it no draw is spent on the kind. Days stop at 28, so the date exists in every month.
std::string DateText(Random& r, int year, bool allowUnknown) {
  const int kind = allowUnknown ? r.Int(0, 9) : 0;
  if (kind == 8) return Format("?\?/%02d/%04d", r.Int(1, 12), year);
  if (kind == 9) return Format("?\?/?\?/%04d", year);
  return Format("%02d/%02d/%04d", r.Int(1, 28), r.Int(1, 12), year);
}

// One draw of 0..99 chooses the region. Demo puts 70 percent in the bay boxes and 30 percent near
// the listed places; Wide puts 50 percent in the large rectangle, 20 in the boxes and 30 near the
// places. The uk flag later steers the choice of datum and the depth range.
void PickPosition(Random& r, WreckArea area, double* lat, double* lon, bool* uk) {
  const int which = r.Int(0, 99);
  if (area == WreckArea::Wide && which < 50) {
    *lat = r.Real(35.0, 62.0);
    *lon = r.Real(-75.0, 5.0);
    *uk = *lon > -20.0;
    return;
  }
  if (which < 70) {
    int total = 0;
    for (const WaterBox& b : kBayWater) total += b.weight;
    // Walks the table, subtracting weights until the pick falls inside a box. The weights sum to
    // 89, so pick is 0..88; a pick of 60 passes the first box (55), becomes 5 and lands in the
    // second (8).
    int pick = r.Int(0, total - 1);
    for (const WaterBox& b : kBayWater) {
      if (pick < b.weight) {
        *lat = r.Real(b.lat0, b.lat1);
        *lon = r.Real(b.lon0, b.lon1);
        *uk = false;
        return;
      }
      pick -= b.weight;
    }
  }
  // Every place of the list but its closing empty entry.
  constexpr int places = static_cast<int>(std::size(kCoastalPlaces)) - 1;
  const LocationPositionDef& p = kCoastalPlaces[r.Int(0, places - 1)];
  const double distance = r.Real(1.5, 9.0) / 111.2;  // degrees of latitude
  // The sine part is divided by the cosine of the latitude because degrees of longitude shrink
  // towards the poles: at 60 N the same distance east needs twice as many degrees.
  const double bearing = r.Real(0.0, 2.0 * M_PI);
  *lat = p.latitude + distance * std::cos(bearing);
  *lon = p.longitude + distance * std::sin(bearing) / std::cos(p.latitude * M_PI / 180.0);
  *uk = true;
}

// Builds text such as "**First (12).**Second (7).", with "**" in front of each sentence. Sentences
// are drawn independently and may repeat. The count must not exceed the length of items.
std::string LongText(Random& r, const char* const* items, int count, int sentences) {
  std::string out = "**";
  for (int i = 0; i < sentences; ++i) {
    if (i) out += "**";
    out += items[r.Int(0, count - 1)];
    out += Format(" (%d).", r.Int(1, 99));
  }
  return out;
}

}  // namespace

// The state advances by a fixed step and only the returned value is mixed. The arithmetic relies
// on unsigned wrap-around at 64 bits, and a seed of zero works like any other.
uint64_t Random::Next() {
  // splitmix64
  uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int Random::Int(int lo, int hi) {
  // Needs lo <= hi: with hi one below lo the span wraps to zero and the modulo is undefined. Equal
  // bounds return lo but still use up a draw.
  const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
  return lo + static_cast<int>(Next() % span);
}

double Random::Real(double lo, double hi) {
  // Dropping 11 bits leaves 53, as many as a double holds exactly, and the divisor is 2^53. The
  // fraction is therefore at least 0 and below 1.
  return lo + (hi - lo) * (static_cast<double>(Next() >> 11) / 9007199254740992.0);
}

// Real stays below 1 here, so p = 1 is always true and p = 0 never is.
bool Random::Chance(double p) { return Real(0.0, 1.0) < p; }

std::string PackLine(const std::string& bytes) {
  // Twelve bits can state a length of at most 4095; bytes beyond that are dropped without notice.
  const size_t n = bytes.size() > 4095 ? 4095 : bytes.size();
  std::string out;
  out.reserve(2 + (n + 2) / 3 * 4);
  // The length goes first, high six bits before low. For 200 bytes that is 3 and 8, written as
  // "CH".
  out += SixBits(static_cast<unsigned>(n >> 6));
  out += SixBits(static_cast<unsigned>(n));
  // A short last group is filled with zero bytes, and the length in front tells a reader how many
  // bytes count. "FE1" packs to "@CQ$T1": length 0 and 3, then the values 17, 36, 20 and 49.
  for (size_t i = 0; i < n; i += 3) {
    // Going through unsigned char stops bytes above 0x7F from being sign-extended over the
    // neighbouring bits.
    const unsigned b1 = static_cast<unsigned char>(bytes[i]);
    const unsigned b2 = i + 1 < n ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
    const unsigned b3 = i + 2 < n ? static_cast<unsigned char>(bytes[i + 2]) : 0u;
    const unsigned bits = (b1 << 16) | (b2 << 8) | b3;
    out += SixBits(bits >> 18);
    out += SixBits(bits >> 12);
    out += SixBits(bits >> 6);
    out += SixBits(bits);
  }
  return out;
}

// The head ends with the first separator in the text; Amended and IsWreckText rely on that to find
// it.
RecordText::RecordText(int objectId, bool wreck) {
  m_bytes = Format("FE%d %s", objectId, wreck ? "Wreck" : "Obstn");
  m_bytes += kSeparator;
}

// The tag takes two digits, so it must lie in 0..99; tag 3 with "LIVE" adds "03LIVE" and the
// separator. A value must not contain the separator itself, which would split the field.
RecordText& RecordText::Add(int tag, const std::string& utf8Value) {
  m_bytes += Format("%02d", tag);
  m_bytes += text::Utf8ToCp1252(utf8Value);
  m_bytes += kSeparator;
  return *this;
}

RecordText& RecordText::AddRaw(const std::string& field) {
  m_bytes += field;
  m_bytes += kSeparator;
  return *this;
}

std::string HeaderText(int month, int year) {
  return Format("DSHDR1 %02d/%04d ZARN synthetic wreck database", month, year);
}

bool WriteWreckFile(const std::string& path, int headerMonth, int headerYear,
                    const std::vector<std::string>& recordTexts) {
  std::string out;
  // Any month outside 1..12 leaves the header line out, which gives a file of bare records.
  if (headerMonth >= 1 && headerMonth <= 12)
    out += PackLine(HeaderText(headerMonth, headerYear)) + "\r\n";
  for (const std::string& r : recordTexts) out += PackLine(r) + "\r\n";
  return SaveFileAtomic(path, std::string_view(out));
}

// Object IDs run without gaps from firstId. Fields are added mostly in rising tag order, but 41
// comes before 39 and 40. The count must not be negative, since the cast for reserve would turn it
// into a huge size.
std::vector<std::string> MakeRecords(Random& r, int count, int firstId, WreckArea area) {
  std::vector<std::string> records;
  records.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int id = firstId + i;
    const bool wreck = r.Chance(0.78);
    RecordText rec(id, wreck);
    double lat = 0, lon = 0;
    bool uk = false;
    PickPosition(r, area, &lat, &lon, &uk);
    // Drawn for obstructions as well, because tag 25 and their optional tag 41 depend on it.
    const int yearSunk = r.Int(1850, 2020);
    if (wreck) {
      rec.Add(1, Format("%d", r.Int(1, 5)));
    } else if (r.Chance(0.6)) {
      static const char* const kObstn[] = {"1", "3", "7", "9"};
      rec.Add(2, r.Pick(kObstn));
    }
    rec.Add(3, r.Pick(kStates));
    if (r.Chance(0.25)) rec.Add(4, r.Pick(kStatusCodes));
    rec.Add(5, Format("%d", r.Chance(0.9) ? 1 : r.Int(2, 3)));
    rec.Add(6, Num(lat, 6) + "," + Num(lon, 6));
    const char* datum = uk ? r.Pick(kDatumsUk) : r.Pick(kDatumsUs);
    rec.Add(7, datum);
    if (r.Chance(0.92)) {
      // Datum shifts of a few tens of metres.
      const bool wgs = datum[0] == 'W' && datum[1] == 'G' && datum[2] == 'D';
      // With datum WGD both shifts are zero, so tag 8 repeats the position of tag 6 and tag 9 is
      // fixed at "100". The other datums get a small random offset and a random tag 9.
      const double dLat = wgs ? 0.0 : r.Real(-0.0005, 0.0005);
      const double dLon = wgs ? 0.0 : r.Real(-0.0007, 0.0007);
      rec.Add(8, Num(lat + dLat, 6) + "," + Num(lon + dLon, 6));
      static const char* const kOrigins[] = {"0", "6", "10", "100"};
      rec.Add(9, wgs ? "100" : r.Pick(kOrigins));
    }
    if (r.Chance(0.08)) {
      // A flat list of two to four "lat,lon" pairs scattered within 0.002 degrees of the position.
      // Tag 11 can appear only together with this list.
      std::string list;
      const int pairs = r.Int(2, 4);
      for (int k = 0; k < pairs; ++k) {
        if (k) list += ",";
        list += Num(lat + r.Real(-0.002, 0.002), 6) + "," + Num(lon + r.Real(-0.002, 0.002), 6);
      }
      rec.Add(10, list);
      if (r.Chance(0.3)) rec.Add(11, Num(lat + 0.001, 6) + "," + Num(lon - 0.001, 6));
    }
    if (r.Chance(0.15))
      rec.Add(12, Num(lat + r.Real(-0.01, 0.01), 6) + "," + Num(lon + r.Real(-0.01, 0.01), 6));
    rec.Add(13, r.Pick(kMethods));
    rec.Add(14, Format("%d", r.Int(1, 11)));
    if (r.Chance(0.6)) rec.Add(15, Num(Round(r.Real(1, 200), 0.5), 1));
    // Tag 16 is derived from this depth at 40 to 95 percent, and tag 22 is its whole part: 37.9
    // gives 37.
    const double waterDepth = uk ? r.Real(8, 90) : r.Real(4, 45);
    // Decides between tags 16 and 17, so a record has exactly one of them; it also fixes tag 23 at
    // 4.
    const bool dries = r.Chance(0.05);
    if (!dries) rec.Add(16, Num(Round(waterDepth * r.Real(0.4, 0.95), 0.1), 1));
    if (dries) rec.Add(17, Num(Round(r.Real(0.2, 3.0), 0.1), 1));
    if (r.Chance(0.4)) rec.Add(18, Num(Round(r.Real(0.5, 12), 0.1), 1));
    rec.Add(19, Format("%d", r.Int(1, 14)));
    rec.Add(20, Format("%d", r.Int(1, 9)));
    if (r.Chance(0.5)) rec.Add(21, Num(Round(r.Real(0.1, 2.0), 0.1), 1));
    rec.Add(22, Format("%d", static_cast<int>(waterDepth)));
    rec.Add(23, Format("%d", dries ? 4 : r.Chance(0.9) ? 3 : r.Int(1, 7)));
    static const char* const kVertical[] = {"1", "3", "5", "8", "23"};
    rec.Add(24, uk ? "23" : r.Pick(kVertical));
    // The cap keeps the year at 2020 or earlier: 1990 plus 45 becomes 2020. As yearSunk is at most
    // 2020 too, the result never falls before it.
    rec.Add(25, Format("%04d", std::min(2020, yearSunk + r.Int(0, 60))));
    if (wreck) {
      // Three quarters of the wrecks get a composed name. Half of the rest are "Unknown", and the
      // remaining eighth has no tag 26 at all.
      if (r.Chance(0.75))
        rec.Add(26,
                std::string(r.Pick(kPrefixes)) + r.Pick(kNameFirst) + " " + r.Pick(kNameSecond));
      else if (r.Chance(0.5))
        rec.Add(26, "Unknown");
      rec.Add(27, r.Pick(kTypes));
      if (r.Chance(0.85)) rec.Add(28, r.Pick(kFlags));
      // The other dimensions are fractions of this length, which keeps them in proportion: a
      // length of 100.0 gives 12.0 to 20.0 in tag 30 and 4.0 to 8.0 in tag 31.
      const double length = Round(r.Real(12, 160), 0.1);
      rec.Add(29, Num(length, 1));
      rec.Add(30, Num(Round(length * r.Real(0.12, 0.2), 0.1), 1));
      if (r.Chance(0.7)) rec.Add(31, Num(Round(length * r.Real(0.04, 0.08), 0.1), 1));
      if (r.Chance(0.2)) {
        rec.Add(32, Num(Round(length * r.Real(0.8, 1.05), 0.1), 1));
        rec.Add(33, Num(Round(length * r.Real(0.1, 0.2), 0.1), 1));
        rec.Add(34, Num(Round(r.Real(0.5, 8), 0.1), 1));
      }
      if (r.Chance(0.5)) rec.Add(35, Num(Round(r.Real(0, 359.9), 0.1), 1));
      if (r.Chance(0.6)) {
        rec.Add(36, Format("%d", r.Int(20, 15000)));
        rec.Add(37, Format("%d", r.Int(1, 4)));
      }
      if (r.Chance(0.5)) rec.Add(38, r.Pick(kCargoes));
      rec.Add(41, DateText(r, yearSunk, true));
    } else {
      if (r.Chance(0.5)) rec.Add(26, r.Chance(0.5) ? "Foul" : "Obstruction");
      if (r.Chance(0.3)) rec.Add(41, DateText(r, yearSunk, true));
    }
    if (r.Chance(0.05)) rec.Add(39, "1");
    if (r.Chance(0.05)) rec.Add(40, "1");
    if (r.Chance(0.1)) rec.Add(42, "1");
    if (r.Chance(0.1)) {
      rec.Add(49, Num(Round(r.Real(0.5, 4), 0.1), 1));
      rec.Add(50, Num(Round(r.Real(5, 60), 1), 0));
      rec.Add(51, Num(Round(r.Real(0, 359), 1), 0));
    }
    if (r.Chance(0.1))
      rec.Add(52, Format("Debris %d m to the %s", r.Int(10, 200),
                         r.Chance(0.5) ? "north-east" : "south-west"));
    if (r.Chance(0.15)) rec.Add(60, r.Pick(kMarkers));
    if (r.Chance(0.45)) rec.Add(61, LongText(r, kLosses, 12, r.Int(1, 3)));
    if (r.Chance(0.35)) rec.Add(62, LongText(r, kSurveys, 8, r.Int(1, 2)));
    if (r.Chance(0.2)) rec.Add(63, Format("Reported by fishermen in %d", r.Int(1950, 2020)));
    rec.Add(64, r.Pick(kSymbols));
    if (r.Chance(0.1)) rec.Add(65, "Charted from a survey of " + Format("%d", r.Int(1960, 2020)));
    // Tags 66 and 67 pass false, so these dates are complete, unlike those in tag 41.
    rec.Add(66, DateText(r, r.Int(1990, 2026), false));
    if (r.Chance(0.7)) rec.Add(67, DateText(r, r.Int(1970, 2026), false));
    records.push_back(rec.Bytes());
  }
  return records;
}

namespace {

// The record of objectId amended as an update would send it.
std::string Amended(Random& r, int objectId, bool wreck, WreckArea area, const char* note) {
  // Draws a whole new record under the same number. Its kind is drawn at random too, so the head
  // is rewritten below, while the fields drawn for the other kind stay.
  std::vector<std::string> one = MakeRecords(r, 1, objectId, area);
  // Keep the kind the update addresses.
  std::string& text = one[0];
  const std::string head = Format("FE%d %s", objectId, wreck ? "Wreck" : "Obstn");
  // The separator is there because the RecordText constructor wrote it. Replacing only what
  // precedes it leaves the fields untouched.
  const size_t sep = text.find(kSeparator);
  text.replace(0, sep, head);
  // Appended after the other fields, so a record that already drew a tag 63 carries two.
  text += "63" + text::Utf8ToCp1252(note);
  text += kSeparator;
  return text;
}

// Looks at the head alone, because the word can also occur in a field, as in the marker "Wreck
// buoy to the south".
bool IsWreckText(const std::string& text) {
  const size_t sep = text.find(kSeparator);
  return text.substr(0, sep).find("Wreck") != std::string::npos;
}

}  // namespace

// One Random runs through all three files, so a change to the base records also changes both
// updates. IDs are 1..5000 in the base, 5001..5060 for the October additions and 5061..5100 for
// November's. It stops at the first file that cannot be written, leaving earlier ones in place.
bool MakeDemoSet(const std::string& folder, uint64_t seed) {
  Random r(seed);
  const int kCount = 5000;
  std::vector<std::string> base = MakeRecords(r, kCount, 1, WreckArea::Demo);
  if (!WriteWreckFile(folder + "Sep2026.WRK", 9, 2026, base)) return false;

  // October: 120 records replaced, 60 added.
  std::vector<std::string> october;
  for (int k = 0; k < 120; ++k) {
    // IDs start at 1, hence the id - 1 when indexing base. The same ID can be drawn more than
    // once.
    const int id = 1 + static_cast<int>(r.Int(0, kCount - 1));
    october.push_back(Amended(r, id, IsWreckText(base[static_cast<size_t>(id - 1)]),
                              WreckArea::Demo, "Amended in the October 2026 update"));
  }
  std::vector<std::string> added = MakeRecords(r, 60, kCount + 1, WreckArea::Demo);
  october.insert(october.end(), added.begin(), added.end());
  if (!WriteWreckFile(folder + "Oct2026.WKU", 10, 2026, october)) return false;

  // November: 100 replaced (some of them replaced in October already), 40
  // added, and an obstruction numbered like an existing wreck (a new record).
  std::vector<std::string> november;
  for (int k = 0; k < 100; ++k) {
    // The range covers the base and the October additions, 1..5060. IDs above kCount index the
    // added list: 5003 reads added[2].
    const int id = 1 + static_cast<int>(r.Int(0, kCount + 59));
    const bool wreck = id <= kCount ? IsWreckText(base[static_cast<size_t>(id - 1)])
                                    : IsWreckText(added[static_cast<size_t>(id - kCount - 1)]);
    november.push_back(
        Amended(r, id, wreck, WreckArea::Demo, "Amended in the November 2026 update"));
  }
  std::vector<std::string> added2 = MakeRecords(r, 40, kCount + 61, WreckArea::Demo);
  november.insert(november.end(), added2.begin(), added2.end());
  // Takes the first wreck of the base and sends its number with an "Obstn" head; the break limits
  // this to one record.
  for (int id = 1; id <= kCount; ++id) {
    if (IsWreckText(base[static_cast<size_t>(id - 1)])) {
      november.push_back(Amended(r, id, false, WreckArea::Demo, "New obstruction beside a wreck"));
      break;
    }
  }
  return WriteWreckFile(folder + "Nov2026.WKU", 11, 2026, november);
}

// IDs start at 1, and the same seed and count give the same records whatever the month and year,
// which only affect the header.
bool MakeDatabaseFile(const std::string& path, int count, uint64_t seed, int month, int year) {
  Random r(seed);
  return WriteWreckFile(path, month, year, MakeRecords(r, count, 1, WreckArea::Wide));
}

}  // namespace wreckdata
