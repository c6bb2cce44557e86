// The text side of the wreck record: the value tables that name its codes and
// the getters whose names end in Str. Every text is computed on each call.
#include <cctype>
#include <cmath>
#include <cstring>

#include "foundation/AngleFormat.h"
#include "foundation/DateTime.h"
#include "foundation/PositionText.h"
#include "platform/core/Text.h"
#include "wrecks/Wreck.h"

// Turns the stored numbers and short codes of a wreck into display text. A getter calls Complete()
// first, then reads its field and hands the value to a shared helper: table lookup, measure
// formatting, position formatting, or a date and time formatter from foundation. In the lookups
// and measures an empty string is the answer for a value that is absent or has no name. In the
// numeric tables the code is itself the index, so entries must not be reordered or removed. Chart
// symbols work differently: one text is split into several codes by prefix, and there the table
// order decides which code matches.
const char* const m_WreckCategoryTxt[6] = {nullptr,
                                           "Non-dangerous wreck",
                                           "Dangerous wreck",
                                           "Distributed remains of wreck",
                                           "Wreck showing mast/masts only",
                                           "Wreck showing any portion of hull or superstructure"};

// Codes without a name hold an empty string instead of being left out, which keeps the later names
// on their own index: 7 is "Foul ground" and 9 is "Ground tackle".
const char* const m_ObstructionCategoryTxt[10] = {
    nullptr, "Snag/stump", "", "Diffuser", "", "", "", "Foul ground", "", "Ground tackle"};

const char* const m_ClassificationTxt[4] = {nullptr, "Unclassified", "Restricted Commercial",
                                            "NATO Restricted"};

const char* const m_PositionQualityTxt[12] = {nullptr,
                                              "Surveyed",
                                              "Unsurveyed",
                                              "Inadequately surveyed",
                                              "Approximate",
                                              "Position Doubtful",
                                              "Unreliable",
                                              "Reported  -  not surveyed",
                                              "Reported  -  not confirmed",
                                              "Estimated",
                                              "Precisely known",
                                              "Calculated"};

// Codes 2 and 13 both speak of side-scan sonar but differ in "Found" and "Swept", so they are two
// separate entries and not a duplicate to merge.
const char* const m_DepthMethodTxt[15] = {nullptr,
                                          "Found by echo-sounder",
                                          "Found by side-scan sonar",
                                          "Found by multi-beam",
                                          "Found by diver",
                                          "Found by lead-line",
                                          "Swept by wire-drag",
                                          "Found by laser",
                                          "Swept by vertical acoustic system",
                                          "Found by electromagnetic sensor",
                                          "Photogrammetry",
                                          "Satellite imagery",
                                          "Found by levelling",
                                          "Swept by side-scan sonar",
                                          "Computer generated"};

const char* const m_DepthQualityTxt[10] = {nullptr,
                                           "Depth known",
                                           "Depth unknown",
                                           "Doubtful sounding",
                                           "Unreliable sounding",
                                           "No bottom at value shown",
                                           "Least depth known",
                                           "Least depth unknown, safe clearance at value shown",
                                           "Value reported  -  not surveyed",
                                           "Value reported  -  not confirmed"};

const char* const m_WaterLevelEffectTxt[7] = {nullptr,
                                              "Partly submerged at high water",
                                              "Always dry",
                                              "Always under water/submerged",
                                              "Covers and uncovers",
                                              "Awash",
                                              "Subject to inundation or flooding"};

// Slot 0 has a text here, but the getter accepts codes from 1 up, so "Not Used" is not shown
// through it. "Nil" is code 1, a recorded result, and does come out as text.
const char* const m_ContactQualityTxt[5] = {"Not Used", "Nil", "Poor", "Moderate", "Strong"};

const char* const m_TonnageTypeTxt[5] = {nullptr, "Builders Measurement", "Displacement", "Gross",
                                         "Net"};

// The null slots 10, 12 and 13 are codes without a name; LookUp turns them into an empty string.
// They must stay in place so that 11 remains "Lava" and 14 "Coral".
const char* const m_BottomTextureTxt[15] = {"Unknown", "Mud",    "Clay",    "Silt",    "Sand",
                                            "Stone",   "Gravel", "Pebbles", "Cobbles", "Rock",
                                            nullptr,   "Lava",   nullptr,   nullptr,   "Coral"};

const char* const m_MagneticQualityTxt[5] = {"Not Used", "Nil", "Slight", "Moderate", "Strong"};

const char* const m_WreckStatusTxt[5] = {nullptr, "Historic", "Existence Doubtful", "Military",
                                         "Historic Military"};

// GetChartSymbol takes the first entry that is a prefix of the text, so a longer code must stand
// before any shorter one it begins with: DWP before DW, FA and FSW before F, MTS before MT, WKG
// and WKS before WK. With DW first, "DWP" would be read as DW and leave a stray "P". The closing
// nullptr ends the search loop, and slot 0 is a filler that the loop skips.
const char* const ChartSymbolIDTxt[28] = {"",    "DWP", "DW",  "ED",  "FA",  "FSW", "F",
                                          "HIS", "LEG", "MTS", "MT",  "NDW", "OBL", "OBW",
                                          "OB",  "OSW", "PA",  "PD",  "Rep", "STF", "STP",
                                          "ST",  "SW",  "USC", "WKG", "WKS", "WK",  nullptr};

// Runs parallel to ChartSymbolIDTxt: index 6 is "F" there and the foul/fastener text here. A new
// code needs an entry at the same index in both tables, and both array sizes must be raised. This
// table has one entry fewer because it has no closing nullptr.
const char* const ChartSymbolTxt[27] = {
    "",
    "Dangerous Wreck, shape of wreck using a dotted line",
    "Dangerous Wreck",
    "Existence Doubtful",
    "Foul Area/Foul Anchorage",
    "Foul, least depth by wire sweep",
    "Foul/Fisherman's Fastener",
    "Historic/Protected Wreck Site",
    "Legend",
    "Masts showing",
    "Mast showing",
    "Non-dangerous Wreck",
    "Obstruction Legend",
    "Obstruction, shape of obstruction using a dotted/pecked line",
    "Obstruction",
    "Obstruction, least depth by wire sweep",
    "Position Approximate",
    "Position Doubtful",
    "Reported",
    "Stranded Wreck, shape of wreck in firm outline, always shows",
    "Stranded Wreck, shape of wreck in pecked outline, dries",
    "Stranded Wreck, any part of hull or superstructure showing at chart datum ",
    "Wreck, least depth by wire sweep",
    "Unsurveyed depth with safe clearance depth",
    "Wreckage",
    "Wrecks",
    "Wreck with least depth indicated/or no depth specified"};

const char* const m_MetresUnitTxt = "m.";
// The degree sign as its two UTF-8 bytes, written as escapes so that the result does not depend on
// the encoding of the source file.
const char* const m_DegreesUnitTxt = "\xC2\xB0";

namespace {

// Pairs a letter code with its name, for fields whose codes are text and so cannot serve as an
// array index. The tables of this type are searched from the top and the first equal code wins.
struct CodeName {
  const char* code;
  const char* name;
};

const CodeName kHorizontalDatums[] = {
    {"ABI", "ABIDJAN, IVORY COAST"},
    {"ADI", "ADINDAN, SUDAN (30th MERIDIAN)"},
    {"ADS", "ASTRO 1956 (S.PEDRO,PAULO,ATOL DE ROCAS)"},
    {"AIN", "AIN EL ABD,SAUDI ARABIA"},
    {"AMM", "MONTSERRAT M36 ASTRO (1975)"},
    {"ANG", "CAMACUPA BASE SW END (ANGOLA)"},
    {"ANT", "ANTIGUA DOS ASTRO A14 (1977)"},
    {"ANU", "ANGUILLA A4 ASTRO (1956) "},
    {"ARF", "ARC (1950), AFRICA "},
    {"ARS", "ARC (1960), AFRICA"},
    {"ASX", "SECOR ASTRO (1966)"},
    {"ATB", "ATHENS"},
    {"AUA", "AUSTRALIAN GEODETIC"},
    {"BAT", "BATAVIA,JAVA,JAKARTA"},
    {"BBE", "BATHURST BASE EAST END DATUM ,GAMBIA"},
    {"BEK", "BEKAA BASE SOUTH END, LEBANON"},
    {"BEQ", "BERMUDA (1943)"},
    {"BER", "BERMUDA (1957) "},
    {"BID", "BISSAU BASE NORTH WEST END PILLAR"},
    {"BOO", "BOGOTA OBSERVATORIO, COLOMBIA"},
    {"BUR", "BUKIT RIMPAH, BANGKA I., INDONESIA"},
    {"CAI", "CAMPO INCHAUSPE"},
    {"CAJ", "CASTELO DI SAO JORGE (LISBOA) {BESSEL)"},
    {"CAP", "CAPE DATUM,SOUTH AFRICA"},
    {"CDF", "CASTANIA"},
    {"CGF", "CARTHAGEM TUNISIA"},
    {"COA", "CORREGO ALEGRE "},
    {"COP", "COPENHAGEN, RUNDE TAARN DATUM"},
    {"CRA", "SANTA CRUZ, SOLOMON IS CRUZ ASTRO (1947)"},
    {"CZX", "SANTA CRUZ,SOLOMON IS DOS66 CZX6 (66-72)"},
    {"DAK", "DAKAR, SENEGAL"},
    {"DCL", "ST LUCIA DCS-3 ASTRO (1973)"},
    {"DOB", "GUADAL CANAL, SOLOMON IS. GUX 1 ASTRO"},
    {"DOM", "DOMINICA M12 ASTRO (1983), LESS ANTILLES"},
    {"EGT", "EGYPT 1907"},
    {"EUR", "EUROPEAN (1950) (ED50)"},
    {"EUT", "ETRS 1989"},
    {"FAH", "PD(OMAN) (FAHUD)"},
    {"FIN", "FINAL (1958), IRAN"},
    {"FJD", "FIJI (1986)"},
    {"FJI", "FIJI (1956)"},
    {"FOT", "ST KITTS AND NEVIS K12 ASTRO (1975)"},
    {"GCA", "GRAND CAYMAN GC1 ASTRO (IAGS 1959)"},
    {"GDA", "GERMAN"},
    {"GEN", "GENOVA  (GENOA 1908)"},
    {"GEO", "GEODETIC DATUM 1949"},
    {"GIZ", "GIZO ISLAND, NEW GEORGIA DOS (1968)"},
    {"GOE", "GOENOENG DEMPO, SUMATRA, INDONESIA"},
    {"GSE", "GOENOENG SEGARA (1933), KALIMANTAN"},
    {"GTA", "GRAND TURK ASTRO (1943)"},
    {"GUA", "GUAM (1963)"},
    {"HEL", "FINNISH (HELSINKI)"},
    {"HER", "HERMANSKOGEL (VIENNA)"},
    {"HIT", "HITO XV111 ASTRO, PROV S. CHILEAN 1963"},
    {"HJO", "HJORSEY"},
    {"HKD", "HONG KONG (1963)"},
    {"HKE", "HONG KONG (1980)"},
    {"HTN", "KOSHIZAN (HU-TZU-SHAN)"},
    {"IGB", "IGN (NORTH BLOCK,BELLEVUE)"},
    {"IGD", "IGN 1947-1951 (DJIBOUTI)"},
    {"IGN", "IGN72 NOUVELLE CALEDONIE"},
    {"IND", "INDIAN DATUM (SURVEY OF INDIA)"},
    {"INH", "INDIAN DATUM (1975) THAILAND"},
    {"IRL", "IRELAND (1965)"},
    {"IRM", "IRELAND (1975)"},
    {"ITA", "ITARARE N BASE,ITAJUBA-SANTA CATARINA"},
    {"JEU", "BRITISH HONDURAS (1922)"},
    {"KAN", "KANDAWALA (1933)"},
    {"KEA", "REVISED KERTAU"},
    {"LAP", "LE POUCE, MAURITIUS"},
    {"LAT", "LATVIA"},
    {"LCA", "L. CAYMAN & CAYMAN BRAC LC5 ASTRO (1961)"},
    {"LEH", "LEIGON (PILLAR GCS121), GHANA"},
    {"LIB", "LIBERIA (1964) {ROBERTS FIELD ASTRO} "},
    {"LIS", "LISBOA (SAO JORGE) [INT]"},
    {"LOB", "LOBITO BASE NE END (ANGOLA)"},
    {"LUZ", "LUZON (1911)"},
    {"MDD", "MADRID (1853)"},
    {"MDT", "TOBAGO (MT DILLON)"},
    {"MER", "MERCHICH, MOROCCO"},
    {"MET", "MERCURY DATUM"},
    {"MIN", "MINNA, NIGERIA"},
    {"MOB", "OLD MONTE MARIO"},
    {"MOD", "MONTE MARIO (1940)"},
    {"MOG", "MOGADISHU"},
    {"MOZ", "MADZANSUA (ZUMBO), MOZAMBIQUE"},
    {"MVS", "VITI LEVU (1916)"},
    {"OGB", "ORDNANCE SURVEY OF GREAT BRITAIN (1936)"},
    {"OGC", "OSGB (1970)(SCIENTIFIC NETWORK)"},
    {"OGD", "OSGB DATUM (1980 ADJUSTMENT)"},
    {"OHA", "OLD HAWAIIAN"},
    {"OSI", "ORDNANCE SURVEY OF IRELAND"},
    {"OSL", "NORWEGIAN (OLD)"},
    {"OSN", "NORWEGIAN (NEW)"},
    {"PAC", "PANAMA COLON"},
    {"PED", "BEIJING (1954), BJZ54"},
    {"PHA", "PHARE D'AYABELLE"},
    {"PLN", "PICO DE LA NIEVES"},
    {"POE", "PORT ETIENNE, MAURITANIA"},
    {"POS", "NEW PORTO SANTO"},
    {"POT", "POTSDAM"},
    {"PRI", "PRINCIPE, SINAL DOMORRO DO PAPAGAIO"},
    {"PRP", "PROVISIONAL SOUTH AMERICAN (1956) PSAD56"},
    {"PTN", "POINTE NOIRE 1948, CONGO"},
    {"PUK", "PULKOVO 1942 SYSTEM"},
    {"PUR", "PUERTO RICO (1927)"},
    {"QAT", "QATAR NATIONAL"},
    {"REU", "IGN 47-49, REUNION"},
    {"REY", "REYKJAVIK"},
    {"SAG", "SAINTE ANNE I (IGN 1951-52) GUADELOUPE"},
    {"SAN", "SOUTH AMERICAN (1969)"},
    {"SAP", "FALKLAND ISLANDS (1943)  (SAPPER HILL)"},
    {"SCK", "SCHWARZECK NAMIBIA"},
    {"SEI", "SOUTH EAST ISLAND"},
    {"SFO", "SAN FERNANDO"},
    {"SHO", "MARTINIQUE SHOM (1984)"},
    {"SIL", "SIERRA LEONE 1960"},
    {"SMG", "GRENADA GS8 ASTRO (1953), LESS ANTILLES"},
    {"SOO", "SAO TOME"},
    {"STO", "SWEDISH"},
    {"SWA", "SCHWARZECK SOUTH WEST AFRICA"},
    {"TEC", "TETE"},
    {"TIL", "TIMBALAI (1948) {BESSEL}, SABAH"},
    {"TIV", "TIMBALAI (1948) {EVEREST}, SARAWAK, BRUNEI"},
    {"TOK", "TOKYO"},
    {"UND", "UNDETERMINED"},
    {"VAR", "VARESMAE"},
    {"VID", "HMS VIDAL (1967) ASTRO"},
    {"VIN", "VIENNA (HERMANSKOGEL)"},
    {"VLE", "IGN (SOUTH BLOCK, TANNA)"},
    {"VOA", "FORT CHARLOTTE, ST VINCENT"},
    {"VOR", "VOIROL"},
    {"WGC", "WGS (1972)"},
    {"WGD", "WGS (1984)"},
};

// Codes are compared whole, not by prefix, so "HF" and "HF6" or "L" and "L(C)" cannot be mistaken
// for each other and their order does not matter, unlike in the chart symbol table.
const CodeName kPositionMethods[] = {
    {"C", "Compass Cross Bearings"},
    {"CR", "Compass Bearing and Radar Range"},
    {"D", "DECCA navigator"},
    {"GPS", "Global Positioning System"},
    {"DGPS", "Differential Global Positioning System"},
    {"DL", "Distance Line"},
    {"EDM", "Electronic Distance Measuring System"},
    {"EODM", "Electronic Optical Distance Measuring System"},
    {"GPS", "Global Positioning System"},
    {"HF", "HI-FIX Parabolic or Hydrotrac"},
    {"HF6", "HI-FIX 6 Parabolic"},
    {"2HF", "Two-range HI-FIX"},
    {"HSA", "Horizontal sextant angle "},
    {"HYPE", "Hyper-Fix"},
    {"L", "Lambda Parabolic"},
    {"2L", "Two-range Lambda"},
    {"L(C)", "LORAN Chain C"},
    {"PHOT", "Air photography"},
    {"PU8", "Pulse 8"},
    {"R", "Radar (Navigational)"},
    {"RA", "Radar (Alpine or other precise Radar)"},
    {"SF", "Sea-Fix"},
    {"SINS", "Ships Inertial Navigation System"},
    {"SN", "Satnav transit"},
    {"SYL", "Syledis"},
    {"THEO", "Theodolite"},
    {"TRIG", "Triangulation"},
    {"OTHER", "Other"},
};

std::string LookUp(const char* const* table, int size, int code, int first, int last) {
  // The range tests must come before table[code], since they keep a negative or too large code
  // from indexing outside the array. The null test is needed too, because building a std::string
  // from a null pointer is undefined.
  if (code < first || code > last || code >= size || !table[code]) return std::string();
  return table[code];
}

// In tagXY the latitude is y and the longitude is x, so the two helpers differ in the member they
// pass as well as in the angle format.
std::string LatitudeText(const tagXY& p) {
  // Exactly 0,0 stands for "no position". Both parts have to be zero: a point on the equator with
  // x = -30 and y = 0 still gets its latitude text.
  if (p.x == 0.0 && p.y == 0.0) return std::string();
  return FormatPositionAngle(p.y, ANGLE_LATITUDE_PREFERRED);
}

std::string LongitudeText(const tagXY& p) {
  if (p.x == 0.0 && p.y == 0.0) return std::string();
  return FormatPositionAngle(p.x, ANGLE_LONGITUDE_PREFERRED);
}

}  // namespace

// Shortens a fixed-point number: "12.50000" becomes "12.5", and "30.00000" becomes "30." in the
// loop and then "30". Blanks at the end go as well, and at least one character of a non-empty text
// is left.
std::string TrimTrailingZeros(std::string number) {
  // Without a decimal point the zeros at the end are significant; this return keeps "100" from
  // shrinking to "1".
  if (number.find('.') == std::string::npos) return number;
  while (number.size() > 1 && (number.back() == '0' || number.back() == ' ')) number.pop_back();
  // The loop above stops at the point, so a whole number still ends in one here. Its removal comes
  // last, after which the zeros before the point are no longer touched: "360." ends as "360".
  if (number.size() > 1 && number.back() == '.') number.pop_back();
  return number;
}

// Common formatter for the measures. The unit follows the number without a blank, so 12.5 with the
// metre unit gives "12.5m."; a null unit gives the bare number.
std::string CWreck::MakeFloatStr(float value, const char* unit) {
  // Zero and negative values count as not recorded. The test is written as !(value > 0) because a
  // NaN fails every comparison and is caught that way too; isfinite then stops infinity, which is
  // greater than 0.
  if (!(value > 0.0f) || !std::isfinite(value)) return std::string();
  // Five decimals hide the float error of small values: 12.3f is really 12.30000019 and comes out
  // as "12.3". Larger values carry fewer decimal digits, so 1234.56f comes out as "1234.56006".
  return TrimTrailingZeros(Format("%.5f", static_cast<double>(value))) + (unit ? unit : "");
}

// Works from its argument alone and therefore does not call Complete(); GetMagneticAnomalyStr does
// that before it passes the field. Code 0, "Not Used", gives an empty string.
std::string CWreck::GetMagneticQualityStr(int8_t code) {
  return LookUp(m_MagneticQualityTxt, 5, code, 1, 4);
}

// Finds the chart symbol code at the very start of text and returns its description, or nullptr
// when none fits. The comparison respects case, so "Rep" matches and "REP" does not. On a match
// the table index goes to *index, from which the caller gets the length of the code; without a
// match *index is left as it was. Index may be null. The returned pointer is to a constant text
// and must not be freed.
const char* CWreck::GetChartSymbol(const char* text, int* index) {
  if (!text) return nullptr;
  // Starts at 1 because the empty filler in slot 0 has length 0 and would match any text.
  for (int i = 1; ChartSymbolIDTxt[i]; ++i) {
    const size_t n = std::strlen(ChartSymbolIDTxt[i]);
    // Compares only the length of the code, so whatever follows it in text is ignored. An empty
    // text matches nothing, which is how the caller's loop ends when the text is used up.
    if (std::strncmp(text, ChartSymbolIDTxt[i], n) == 0) {
      if (index) *index = i;
      return ChartSymbolTxt[i];
    }
  }
  return nullptr;
}

// Translates a run of chart symbol codes into one description per line, separated by CR LF. "DW
// PA" gives "Dangerous Wreck" and "Position Approximate". The codes may also stand together
// without blanks, since each step removes only the matched code and any blanks after it.
std::string CWreck::GetChartSymbolStr() const {
  Complete();
  if (TextView(kTextChartSymbols).empty()) return std::string();
  std::string result;
  // A named copy, because rest points into its characters until the end of the method and the
  // matching needs a terminated C string.
  const std::string symbols = Text(kTextChartSymbols);
  const char* rest = symbols.c_str();
  // Captures rest by reference, so each call moves the caller's pointer. The cast to unsigned char
  // is required: isspace is undefined for negative values, which a plain char above 127 can have.
  auto skipBlanks = [&rest] {
    while (*rest && std::isspace(static_cast<unsigned char>(*rest))) ++rest;
  };
  int index = 0;
  // Ends at the first text that is no known code, or at the end of the string. Each pass moves
  // rest forward, because the codes from index 1 on are at least one character long.
  while (const char* description = GetChartSymbol(rest, &index)) {
    if (!result.empty()) result += "\r\n";
    result += description;
    // The length comes from the code table and not from the description; index was set by the
    // match just made.
    rest += std::strlen(ChartSymbolIDTxt[index]);
    skipBlanks();
  }
  // After a match the blanks are already gone, so this matters when the loop found no code at all.
  // A text of blanks only then leaves nothing to append.
  skipBlanks();
  // Text that cannot be translated is kept as it stands instead of being dropped. Everything after
  // the first unknown code goes with it, known codes included: "DW XX PA" gives "Dangerous Wreck"
  // and then the line "XX PA".
  if (*rest) {
    if (!result.empty()) result += "\r\n";
    result += rest;
  }
  return result;
}

// The pattern of the getters for numeric codes: size and last are written out by hand to fit the
// table. When a table grows, both must be raised here, or the new code gives an empty string.
std::string CWreck::GetCategoryStr() const {
  Complete();
  return LookUp(m_WreckCategoryTxt, 6, m_d->m_nWreckCategory, 1, 5);
}
std::string CWreck::GetStatusStr() const {
  Complete();
  return LookUp(m_WreckStatusTxt, 5, m_d->m_nStatus, 1, 4);
}
std::string CWreck::GetClassificationStr() const {
  Complete();
  return LookUp(m_ClassificationTxt, 4, m_d->m_nClassification, 1, 3);
}
std::string CWreck::GetPositionQualityStr() const {
  Complete();
  return LookUp(m_PositionQualityTxt, 12, m_d->m_nPositionQuality, 1, 11);
}
std::string CWreck::GetWaterLevelEffectStr() const {
  Complete();
  return LookUp(m_WaterLevelEffectTxt, 7, m_d->m_nWaterLevelEffect, 1, 6);
}
// "Depth unknown" is the text of code 2 and differs from an empty result, which means that the
// code lies outside 1 to 9.
std::string CWreck::GetDepthQualityStr() const {
  Complete();
  return LookUp(m_DepthQualityTxt, 10, m_d->m_nDepthQuality, 1, 9);
}
std::string CWreck::GetDepthMethodStr() const {
  Complete();
  return LookUp(m_DepthMethodTxt, 15, m_d->m_nDepthMethod, 1, 14);
}
std::string CWreck::GetSonarSignalStrengthStr() const {
  Complete();
  return LookUp(m_ContactQualityTxt, 5, m_d->m_nSonarSignalStrength, 1, 4);
}
std::string CWreck::GetMagneticAnomalyStr() const {
  Complete();
  return GetMagneticQualityStr(m_d->m_nMagneticAnomaly);
}
// An empty result can mean code 0, a code out of range or one of the unnamed slots inside the
// table; the caller cannot tell these apart.
std::string CWreck::GetBottomTextureStr() const {
  Complete();
  return LookUp(m_BottomTextureTxt, 15, m_d->m_nBottomTexture, 1, 14);
}

std::string CWreck::GetPositionLatitudeStr() const {
  Complete();
  return LatitudeText(m_Position);
}
std::string CWreck::GetPositionLongitudeStr() const {
  Complete();
  return LongitudeText(m_Position);
}
// Reads the WGS 84 position only. When that is 0,0 the result is empty; the getter does not turn
// to m_Position in its place.
std::string CWreck::GetWgs84PositionLatitudeStr() const {
  Complete();
  return LatitudeText(m_Wgs84Position);
}
std::string CWreck::GetWgs84PositionLongitudeStr() const {
  Complete();
  return LongitudeText(m_Wgs84Position);
}
// The previous position is held in m_d, while the other two positions are members of the wreck
// itself; the rule that 0,0 means none is the same.
std::string CWreck::GetPreviousPositionLatitudeStr() const {
  Complete();
  return LatitudeText(m_d->m_PreviousPosition);
}
std::string CWreck::GetPreviousPositionLongitudeStr() const {
  Complete();
  return LongitudeText(m_d->m_PreviousPosition);
}

// Searches the table from the top for an equal code, respecting case: "OGB" gives the Ordnance
// Survey entry of 1936. An empty or unlisted code gives an empty string and not the code itself,
// so a caller who wants to show an unknown code must read the field.
std::string CWreck::GetHorizontalDatumStr() const {
  Complete();
  for (const CodeName& d : kHorizontalDatums)
    if (TextView(kTextHorizontalDatum) == d.code) return d.name;
  return std::string();
}

std::string CWreck::GetPositionMethodStr() const {
  Complete();
  for (const CodeName& m : kPositionMethods)
    if (TextView(kTextPositionMethodCode) == m.code) return m.name;
  return std::string();
}

// The codes are too far apart for a table, hence the switch. Unlike in the table getters, 0 is a
// named value here and gives a text; only codes other than 0, 6, 10 and 100 give an empty string.
std::string CWreck::GetWgs84OriginStr() const {
  Complete();
  switch (m_d->m_nWgs84Origin) {
    case 0:
      return "WGS84 Datum - Undefined";
    case 6:
      return "WGS84 Datum - Block Shift";
    case 10:
      return "WGS84 Datum - 3-D Cartesian Shift (BW)";
    case 100:
      return "WGS84 Datum - Original";
    default:
      return std::string();
  }
}

// Only these five codes have a name; 0 and the numbers in between give an empty string. A new
// datum needs its own case, as there is no table to extend.
std::string CWreck::GetVerticalDatumStr() const {
  Complete();
  switch (m_d->m_nVerticalDatum) {
    case 1:
      return "Mean Low Water Springs";
    case 3:
      return "Mean Sea Level";
    case 5:
      return "Mean Low Water";
    case 8:
      return "Indian Spring Low Water";
    case 23:
      return "Lowest Astronomical Tide";
    default:
      return std::string();
  }
}

std::string CWreck::GetPositionAccuracyStr() const {
  Complete();
  return MakeFloatStr(m_d->m_fPositionAccuracy, m_MetresUnitTxt);
}
// Depth and drying height are separate fields with separate getters. As MakeFloatStr drops values
// of 0 and below, a negative depth is not shown as a drying height but gives an empty string.
std::string CWreck::GetDepthStr() const {
  Complete();
  return MakeFloatStr(m_d->m_fDepth, m_MetresUnitTxt);
}
std::string CWreck::GetDryingHeightStr() const {
  Complete();
  return MakeFloatStr(m_d->m_fDryingHeight, m_MetresUnitTxt);
}
std::string CWreck::GetHeightStr() const {
  Complete();
  return MakeFloatStr(m_d->m_fHeight, m_MetresUnitTxt);
}
std::string CWreck::GetDepthAccuracyStr() const {
  Complete();
  return MakeFloatStr(m_d->m_fDepthAccuracy, m_MetresUnitTxt);
}
// The cast brings the field into the common formatter, where a whole number loses its point and
// decimals: 35 becomes "35.00000" and then "35m.".
std::string CWreck::GetWaterDepthStr() const {
  Complete();
  return MakeFloatStr(static_cast<float>(m_d->m_nWaterDepth), m_MetresUnitTxt);
}
std::string CWreck::GetLengthStr() const {
  Complete();
  return MakeFloatStr(m_d->m_fLength, m_MetresUnitTxt);
}
std::string CWreck::GetBeamStr() const {
  Complete();
  return MakeFloatStr(m_d->m_fBeam, m_MetresUnitTxt);
}
std::string CWreck::GetDraftStr() const {
  Complete();
  return MakeFloatStr(m_d->m_fDraft, m_MetresUnitTxt);
}
std::string CWreck::GetSonarLengthStr() const {
  Complete();
  return MakeFloatStr(m_d->m_fSonarLength, m_MetresUnitTxt);
}
std::string CWreck::GetSonarWidthStr() const {
  Complete();
  return MakeFloatStr(m_d->m_fSonarWidth, m_MetresUnitTxt);
}
std::string CWreck::GetShadowHeightStr() const {
  Complete();
  return MakeFloatStr(m_d->m_fShadowHeight, m_MetresUnitTxt);
}
// The same formatter with the degree sign for the unit: 45.5 gives "45.5" with the sign directly
// after it.
std::string CWreck::GetOrientationStr() const {
  Complete();
  return MakeFloatStr(m_d->m_fOrientation, m_DegreesUnitTxt);
}
std::string CWreck::GetScourDepthStr() const {
  Complete();
  return MakeFloatStr(m_d->m_fScourDepth, m_MetresUnitTxt);
}
std::string CWreck::GetScourLengthStr() const {
  Complete();
  return MakeFloatStr(m_d->m_fScourLength, m_MetresUnitTxt);
}
std::string CWreck::GetScourOrientationStr() const {
  Complete();
  return MakeFloatStr(m_d->m_fScourOrientation, m_DegreesUnitTxt);
}

std::string CWreck::GetTonnageStr() const {
  Complete();
  // Every tonnage type has its word, "Net" (4) included.
  const std::string type = LookUp(m_TonnageTypeTxt, 5, m_d->m_nTonnageType, 1, 4);
  // Without a tonnage the type alone is not shown. With one, 1200 and type 3 give "1200 Gross".
  if (m_d->m_nTonnage == 0) return std::string();
  return Format("%d %s", static_cast<int>(m_d->m_nTonnage), type.c_str());
}

// The year is padded to four digits, so 987 gives "0987"; zero or a negative year counts as not
// reported.
std::string CWreck::GetYearReportedStr() const {
  Complete();
  return m_d->m_nYearReported > 0 ? Format("%04d", m_d->m_nYearReported) : std::string();
}

// Day and year are two fields and go to the formatter in that order, day first. There is no check
// here for a missing day or year; what such a date looks like is decided in FormatDayOfYear alone,
// for this getter and the two other date getters.
std::string CWreck::GetLocatedDateStr() const {
  Complete();
  return FormatDayOfYear(m_d->m_nDayLocated, m_d->m_nYearLocated, 1);
}
std::string CWreck::GetExaminedDateStr() const {
  Complete();
  return FormatDayOfYear(m_d->m_nDayExamined, m_d->m_nYearExamined, 1);
}
std::string CWreck::GetDepthDateStr() const {
  Complete();
  return FormatDayOfYear(m_d->m_nDayDepth, m_d->m_nYearDepth, 1);
}
std::string CWreck::GetDepthTimeStr() const {
  Complete();
  return FormatTimeValue(m_d->m_nTimeDepth, 1);
}
