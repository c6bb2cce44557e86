// The typed-angle grammar of ParseAngle, against a reader of the same grammar
// written here a second time (as regular expressions over the grammar's
// productions), over generated texts; and every formatted angle read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "foundation/AngleFormat.h"
#include "foundation/NoValue.h"

namespace {

constexpr double kAngleGrammarPi = 3.14159265358979323846;
constexpr double kAngleGrammarD2R = kAngleGrammarPi / 180.0;

// ---------------------------------------------------------------------------
// The reference reader.

struct Reference {
  // One expression per number of numbers (1 to 3) and one for grads.
  std::regex numbers[3];
  std::regex grads;
};

// The pattern pieces of the grammar.
const std::string kBlank = "[ \\t]";
// Each mark in every spelling the grammar names: the degree sign (UTF-8 or
// the byte 0xB0), the masculine ordinal U+00BA and the ring above U+02DA;
// the apostrophe, the prime U+2032 and the typographic apostrophe U+2019;
// the double quote and the double prime U+2033.
const std::string kDegreeMark = "(?:\xC2\xB0|\xB0|\xC2\xBA|\xCB\x9A)";
const std::string kMinuteMark = "(?:'|\xE2\x80\xB2|\xE2\x80\x99)";
const std::string kSecondMark = "(?:\"|\xE2\x80\xB3)";
const std::string kMarks[3] = {kDegreeMark, kMinuteMark, kSecondMark};

std::string LetterClass(int format) {
  const int kind = format & 0x1F;
  if (format == 0) return "[NnSsEeWw]";
  if (kind == 8 || kind == 18) return "[NnSs]";
  if (kind == 16 || kind == 20) return "[EeWw]";
  return "[^\\s\\S]";  // no letter at all
}

std::string Framed(const std::string& numbers, int format) {
  const std::string letter = LetterClass(format);
  return "^" + kBlank + "*(?:([+-])" + kBlank + "*|(" + letter + ")" + kBlank + "*)?" + numbers +
         "(?:" + kBlank + "*(" + letter + "))?" + kBlank + "*$";
}

Reference MakeReference(int format, bool textHasPoint) {
  const std::string decimal = textHasPoint ? "\\." : ",";
  Reference r;
  for (int count = 1; count <= 3; ++count) {
    std::string numbers;
    for (int k = 0; k + 1 < count; ++k)
      numbers += "(\\d+)(?:" + kMarks[k] + kBlank + "*|" + kBlank + "+)";
    const std::string& mark = kMarks[count - 1];
    numbers +=
        "(\\d+)(?:" + mark + "(?:" + decimal + "(\\d+))?|" + decimal + "(\\d+)(?:" + mark + ")?)?";
    r.numbers[count - 1] = std::regex(Framed(numbers, format));
  }
  r.grads =
      std::regex(Framed("(\\d+)(?:g(?:" + decimal + "(\\d+))?|" + decimal + "(\\d+)g)", format));
  return r;
}

double Number(const std::string& whole, const std::string& fraction) {
  const std::string text = fraction.empty() ? whole : whole + "." + fraction;
  double v = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
  if (result.ec == std::errc::result_out_of_range) return HUGE_VAL;
  return v;
}

// What the grammar reads from a text: radians or kNoValue. written: whether
// the text is written by the grammar, whatever its value.
double ReferenceRead(const std::string& text, int format, bool zenith, bool* written = nullptr) {
  if (written) *written = false;
  static std::vector<std::pair<int, Reference>> cache[2];
  const bool hasPoint = text.find('.') != std::string::npos;
  const Reference* ref = nullptr;
  for (const auto& entry : cache[hasPoint])
    if (entry.first == format) ref = &entry.second;
  if (!ref) {
    cache[hasPoint].emplace_back(format, MakeReference(format, hasPoint));
    ref = &cache[hasPoint].back().second;
  }
  std::smatch m;
  int count = 0;
  bool grads = false;
  for (int c = 1; c <= 3 && !count; ++c)
    if (std::regex_match(text, m, ref->numbers[c - 1])) count = c;
  if (!count) {
    if (!std::regex_match(text, m, ref->grads)) return kNoValue;
    grads = true;
    count = 1;
  }
  // Groups: 1 sign, 2 leading letter, then the numbers, then the final letter.
  const std::string sign = m[1].str(), lead = m[2].str(), tail = m[m.size() - 1].str();
  if ((!sign.empty() || !lead.empty()) && !tail.empty()) return kNoValue;
  if (written) *written = true;
  const std::string letter = lead.empty() ? tail : lead;
  const bool negative =
      sign == "-" || letter == "S" || letter == "s" || letter == "W" || letter == "w";
  double parts[3] = {0, 0, 0};
  for (int k = 0; k + 1 < count; ++k) parts[k] = Number(m[3 + k].str(), "");
  const int last = 3 + count - 1;
  parts[count - 1] =
      Number(m[last].str(), m[last + 1].matched ? m[last + 1].str() : m[last + 2].str());
  const int kind = format & 0x1F;
  double limit = 360;
  if (kind == 8 || kind == 18 || (kind == 4 && !zenith)) limit = 90;
  if (kind == 16 || kind == 20 || (kind == 4 && zenith)) limit = 180;
  double radians;
  if (grads) {
    if (!(parts[0] <= limit / 0.9)) return kNoValue;
    radians = parts[0] * (negative ? -1 : 1) * 0.0157079632679487;
  } else {
    if (!(parts[0] <= limit) || parts[1] >= 60 || parts[2] >= 60) return kNoValue;
    double v = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
    if (v > limit && v <= limit + 1e-7) v = limit;
    if (v > limit) return kNoValue;
    radians = v * (negative ? -1 : 1) * 0.017453292519943;
  }
  return zenith ? kAngleGrammarPi / 2 - radians : radians;
}

// ---------------------------------------------------------------------------
// Generated texts.

// A small generator of its own, so that the texts are the same with every
// standard library.
class Texts {
 public:
  explicit Texts(uint64_t seed) : m_engine(seed) {}
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(m_engine() % n); }
  bool OneIn(uint32_t n) { return Below(n) == 0; }

  // One piece of the alphabet: a single byte (the digits twice as likely as
  // the rest), or a mark or blank spelled in UTF-8.
  std::string Piece() {
    static const std::string bytes =
        "01234567890123456789 \t.,'\"+-NSEWnsewOlexgGD#;:/*"
        "\xB0\xC2\x01\xA0\xFF";
    static const char* const spelled[] = {
        "°",        "\xE2\x80\xB2", "\xE2\x80\xB3", "\xE2\x80\x99",
        "\xC2\xBA", "\xCB\x9A",     "\xC2\xA0",     "\xE2\x80\x9D"};
    constexpr uint32_t kSpelled = sizeof spelled / sizeof spelled[0];
    const uint32_t k = Below(static_cast<uint32_t>(bytes.size()) + kSpelled);
    if (k >= bytes.size()) return spelled[k - bytes.size()];
    return std::string(1, bytes[k]);
  }

  std::string Digits(uint32_t max, int width) {
    std::string s = std::to_string(Below(max + 1));
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return s;
  }

  // A text of random pieces.
  std::string Noise() {
    std::string s;
    for (uint32_t k = 1 + Below(10); k > 0; --k) s += Piece();
    return s;
  }

  // A text built along the grammar's lines (with any number of numbers,
  // marks in any place, letters of any kind), then perhaps changed in a
  // place or two.
  std::string NearGrammar() {
    static const char* const letters[] = {"N", "S", "E", "W", "n", "s", "e", "w"};
    static const char* const blanks[] = {"", " ", "  ", "\t"};
    static const char* const marks[] = {"", "", "°", "\xB0", "'", "\"", "g"};
    std::string s;
    const bool lead = OneIn(3);
    if (OneIn(6)) s += blanks[Below(4)];
    if (lead) s += OneIn(2) ? (OneIn(2) ? "-" : "+") : letters[Below(8)];
    if (lead && OneIn(3)) s += blanks[Below(4)];
    const uint32_t count = 1 + Below(OneIn(8) ? 4 : 3);
    const uint32_t fractionAt = OneIn(4) ? Below(count) : count - 1;
    const bool withFraction = !OneIn(3);
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t max = k == 0 ? (OneIn(2) ? 95 : 400) : 65;
      s += Digits(max, k == 0 ? static_cast<int>(Below(4)) : static_cast<int>(Below(3)));
      const bool markFirst = OneIn(2);
      static const char* const ownMarks[] = {"°", "'", "\"", "\""};
      // The same marks as sailors type them: U+00BA and U+02DA for degrees,
      // U+2032 and U+2019 for minutes, U+2033 for seconds.
      static const char* const typedMarks[][2] = {{"\xC2\xBA", "\xCB\x9A"},
                                                  {"\xE2\x80\xB2", "\xE2\x80\x99"},
                                                  {"\xE2\x80\xB3", "\xE2\x80\xB3"},
                                                  {"\xE2\x80\xB3", "\xE2\x80\xB3"}};
      const char* mark = OneIn(3)   ? (k == 0 && OneIn(2) ? "\xB0" : ownMarks[k])
                         : OneIn(4) ? typedMarks[k][Below(2)]
                                    : marks[Below(7)];
      if (markFirst) s += mark;
      if (withFraction && k == fractionAt) {
        s += OneIn(3) ? "," : ".";
        s += Digits(OneIn(2) ? 99 : 999999, static_cast<int>(Below(4)));
      }
      if (!markFirst) s += mark;
      if (k + 1 < count) s += blanks[Below(4)];
    }
    if (!lead && OneIn(2)) {
      s += blanks[Below(4)];
      s += letters[Below(8)];
    }
    if (OneIn(6)) s += blanks[Below(4)];
    for (uint32_t changes = OneIn(3) ? 1 + Below(2) : 0; changes > 0 && !s.empty(); --changes) {
      const size_t at = Below(static_cast<uint32_t>(s.size()));
      switch (Below(3)) {
        case 0:
          s.insert(at, Piece());
          break;
        case 1:
          s.erase(at, 1);
          break;
        default:
          s.replace(at, 1, Piece());
          break;
      }
    }
    return s;
  }

 private:
  std::mt19937_64 m_engine;
};

// Printable form of a text for a failure message.
std::string Shown(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// Every generated text, in every kind of field, is refused by both readers
// or read by both to the same radians; the texts near the grammar are read
// often enough and refused often enough to test both sides.
TEST(AngleGrammar, GeneratedTextsReadAsTheGrammarReadsThem) {
  const struct {
    int format;
    const char* name;
  } fields[] = {{ANGLE_LATITUDE_DM, "latitude"},
                {ANGLE_LONGITUDE_DM, "longitude"},
                {ANGLE_BEARING | ANGLE_DEGREES, "bearing"},
                {ANGLE_SIGNED | ANGLE_DEGREES, "signed angle"},
                {ANGLE_SIGNED_LATITUDE | ANGLE_DEGREES, "signed latitude"},
                {ANGLE_SIGNED_LONGITUDE | ANGLE_DEGREES, "signed longitude"},
                {ANGLE_VERTICAL | ANGLE_DMS, "vertical angle"},
                {ANGLE_UNSIGNED_DEGREES | ANGLE_DEGREES, "unsigned degrees"},
                {0, "word 0"}};
  constexpr size_t kFields = sizeof fields / sizeof fields[0];
  int read[kFields] = {}, refused[kFields] = {}, failures[kFields] = {};
  Texts texts(20240601);
  for (int k = 0; k < 100000; ++k) {
    const bool near = k % 4 != 0;
    const std::string text = near ? texts.NearGrammar() : texts.Noise();
    for (size_t f = 0; f < kFields; ++f) {
      bool written = false;
      const double expected = ReferenceRead(text, fields[f].format, false, &written);
      const double got = ParseAngle(text.c_str(), fields[f].format);
      if (near) (expected == kNoValue ? refused[f] : read[f])++;
      if (got != expected && failures[f]++ < 20) {
        ADD_FAILURE() << fields[f].name << " \"" << Shown(text) << "\": read " << got
                      << ", the grammar reads " << expected;
      }
      // A refusal says what is wrong with a text the grammar does not write,
      // and leaves a value beyond the limits to the range.
      if (got == kNoValue &&
          AngleRefusalReason(text.c_str(), fields[f].format).empty() != written &&
          failures[f]++ < 20) {
        ADD_FAILURE() << fields[f].name << " \"" << Shown(text) << "\": the reason is \""
                      << AngleRefusalReason(text.c_str(), fields[f].format) << "\"";
      }
    }
  }
  for (size_t f = 0; f < kFields; ++f) {
    SCOPED_TRACE(fields[f].name);
    EXPECT_EQ(failures[f], 0);
    EXPECT_GT(read[f], 5000) << "too few texts near the grammar are angles";
    EXPECT_GT(refused[f], 5000) << "too few texts near the grammar are refused";
  }
}

// What a person types: each text is read as meant or refused, never read as
// another place.
TEST(AngleGrammar, TypedTexts) {
  constexpr double kRefused = kNoValue;
  const double lat = 41 + 30 / 60.0, lon = 71 + 20 / 60.0;
  const struct {
    const char* text;
    int format;
    double degrees;
  } cases[] = {
      {"41 30.000N", ANGLE_LATITUDE_DM, lat},
      {"41 30.000 s", ANGLE_LATITUDE_DM, -lat},
      {"S 41 30.000", ANGLE_LATITUDE_DM, -lat},  // the letter in front
      {"S41° 21'.9", ANGLE_LATITUDE_DM, -(41 + 21.9 / 60)},
      {"W071 20.000", ANGLE_LONGITUDE_DM, -lon},
      {"-41 30", ANGLE_LATITUDE_DM, -lat},
      {"+ 41 30", ANGLE_LATITUDE_DM, lat},
      {"41°30'N", ANGLE_LATITUDE_DM, lat},  // marks separate the numbers
      {"41°30'15\"N", ANGLE_LATITUDE_DM, lat + 15 / 3600.0},
      {"41 30 15.5N", ANGLE_LATITUDE_DM, lat + 15.5 / 3600.0},
      {"41 30,5 N", ANGLE_LATITUDE_DM, 41 + 30.5 / 60},  // a decimal comma
      {"  41.5  ", ANGLE_LATITUDE_DM, 41.5},
      {"41 30 S", ANGLE_SIGNED_LATITUDE | ANGLE_DEGREES, -lat},
      {"071 20 W", ANGLE_SIGNED_LONGITUDE | ANGLE_DEGREES, -lon},
      {"041 30 W", 0, -lat},
      {"100g.00N", ANGLE_LATITUDE | ANGLE_GRADS, 90},
      // The marks as web pages and phones write them.
      {"41\xC2\xBA"
       "30\xE2\x80\xB2N",
       ANGLE_LATITUDE_DM, lat},  // 41º30′N
      {"41\xCB\x9A 30\xE2\x80\x99 15\xE2\x80\xB3 N", ANGLE_LATITUDE_DM,
       lat + 15 / 3600.0},                                                  // 41˚ 30’ 15″ N
      {"41\xC2\xB0 30\xE2\x80\x99.5N", ANGLE_LATITUDE_DM, 41 + 30.5 / 60},  // 41° 30’.5N
      {"071\xC2\xB0 20\xE2\x80\xB2.000W", ANGLE_LONGITUDE_DM, -lon},
      {"045\xC2\xBA", ANGLE_BEARING | ANGLE_DEGREES, 45},
      {"045.5\xCB\x9A", ANGLE_BEARING | ANGLE_DEGREES, 45.5},
      {"41 30\xE2\x80\xB2 15.5\xE2\x80\xB3N", ANGLE_LATITUDE_DM, lat + 15.5 / 3600.0},
      // Each still after its own number only; a no-break space is no blank.
      {"41\xE2\x80\xB2 30", ANGLE_LATITUDE_DM, kRefused},
      {"41 30\xE2\x80\xB3", ANGLE_LATITUDE_DM, kRefused},
      {"41\xE2\x80\x99 30", ANGLE_LATITUDE_DM, kRefused},
      {"41\xC2\xBA\xC2\xB0 30", ANGLE_LATITUDE_DM, kRefused},
      {"41 30\xC2\xBA", ANGLE_LATITUDE_DM, kRefused},
      {"41\xC2\xA0"
       "30N",
       ANGLE_LATITUDE_DM, kRefused},
      {"41 30\xE2\x80\xB2\xE2\x80\xB2", ANGLE_LATITUDE_DM, kRefused},
      // A letter for a digit, a letter of the other kind, an exponent.
      {"41 3O.000N", ANGLE_LATITUDE_DM, kRefused},
      {"071 2O.000W", ANGLE_LONGITUDE_DM, kRefused},
      {"4l 30.000N", ANGLE_LATITUDE_DM, kRefused},
      {"071 20.000N", ANGLE_LONGITUDE_DM, kRefused},
      {"071 20.000W", ANGLE_LATITUDE_DM, kRefused},
      {"41 30.000N", ANGLE_LONGITUDE_DM, kRefused},
      {"41 30 S", ANGLE_SIGNED_LONGITUDE | ANGLE_DEGREES, kRefused},
      {"41 30 E", ANGLE_BEARING | ANGLE_DEGREES, kRefused},
      {"1e9", ANGLE_LATITUDE_DM, kRefused},
      {"1e9", ANGLE_LONGITUDE_DM, kRefused},
      {"1E2", ANGLE_BEARING | ANGLE_DEGREES, kRefused},
      {"0x10", ANGLE_BEARING | ANGLE_DEGREES, kRefused},
      // Too many numbers, a sign inside, a sign with a letter, two letters.
      {"41 30 15 45N", ANGLE_LATITUDE_DM, kRefused},
      {"5-5", ANGLE_LONGITUDE_DM, kRefused},
      {"41 -30", ANGLE_LATITUDE_DM, kRefused},
      {"41 30-", ANGLE_LATITUDE_DM, kRefused},
      {"-41 30N", ANGLE_LATITUDE_DM, kRefused},
      {"+41 30S", ANGLE_LATITUDE_DM, kRefused},
      {"S 41 30 N", ANGLE_LATITUDE_DM, kRefused},
      {"S 41 30 S", ANGLE_LATITUDE_DM, kRefused},
      {"N-41 30", ANGLE_LATITUDE_DM, kRefused},
      // Decimal marks: one, in the last number, with digits after it.
      {"41.5 30", ANGLE_LATITUDE_DM, kRefused},
      {"12.5,3", ANGLE_SIGNED | ANGLE_DEGREES, kRefused},
      {"41 30.5.5", ANGLE_LATITUDE_DM, kRefused},
      {"41 30,5,5", ANGLE_LATITUDE_DM, kRefused},
      {"41 30.", ANGLE_LATITUDE_DM, kRefused},
      {"41 .5", ANGLE_LATITUDE_DM, kRefused},
      // Marks: each after its own number, once.
      {"41' 30", ANGLE_LATITUDE_DM, kRefused},
      {"41 30°", ANGLE_LATITUDE_DM, kRefused},
      {"41° 30'' N", ANGLE_LATITUDE_DM, kRefused},
      {"41 ° 30", ANGLE_LATITUDE_DM, kRefused},
      {"41\xC2 30", ANGLE_LATITUDE_DM, kRefused},
      {"100g 30", ANGLE_BEARING | ANGLE_DEGREES, kRefused},
      {"100°g", ANGLE_BEARING | ANGLE_DEGREES, kRefused},
      // Nothing to read.
      {"", ANGLE_LATITUDE_DM, kRefused},
      {"  ", ANGLE_LATITUDE_DM, kRefused},
      {"N", ANGLE_LATITUDE_DM, kRefused},
      {"abc", ANGLE_LATITUDE_DM, kRefused},
      {"-", ANGLE_SIGNED | ANGLE_DEGREES, kRefused},
  };
  for (const auto& c : cases) {
    const double r = ParseAngle(c.text, c.format);
    if (c.degrees == kRefused)
      EXPECT_EQ(r, kRefused) << Shown(c.text) << " format " << c.format;
    else
      EXPECT_NEAR(r, c.degrees * kAngleGrammarD2R, 1e-12)
          << Shown(c.text) << " format " << c.format;
    EXPECT_EQ(r, ReferenceRead(c.text, c.format, false)) << Shown(c.text);
  }
}

// A refused text is refused in words that name what is wrong, so that the
// user can mend it; a value beyond the limits is left to the range.
TEST(AngleGrammar, RefusalsSayWhatIsWrong) {
  const int lat = ANGLE_LATITUDE_DM, lon = ANGLE_LONGITUDE_DM, brg = ANGLE_BEARING | ANGLE_DEGREES;
  const struct {
    const char* text;
    int format;
    std::vector<std::string> words;  // all in the reason; none: no reason
  } cases[] = {
      {"41 3O.000N", lat, {"letter \"O\"", "no part of an angle", "digit 0"}},
      {"071 2o.000W", lon, {"letter \"o\"", "digit 0"}},
      {"4l 30.000N", lat, {"letter \"l\"", "digit 1"}},
      {"41 30.000x", lat, {"letter \"x\"", "no part of an angle"}},
      {"41 30 #", lat, {"character \"#\""}},
      {"41 30 \xE2\x82\xAC", lat, {"character \"\xE2\x82\xAC\""}},
      {"41 30 \xC2", lat, {"byte 0xC2"}},
      {"1e9", lat, {"\"1e9\"", "exponent"}},
      {"1e9", lon, {"\"1e9\"", "exponent"}},
      {"2.5E-3", brg, {"\"2.5E-3\"", "exponent"}},
      {"071 20.000W", lat, {"letter \"W\"", "belongs to a longitude", "latitude takes N or S"}},
      {"41 30.000N", lon, {"letter \"N\"", "belongs to a latitude", "longitude takes E or W"}},
      {"41 30 E", brg, {"letter \"E\"", "bearing", "no hemisphere letter"}},
      {"41 30 15 45N", lat, {"fourth number", "\"45\""}},
      {"5-5", lon, {"sign \"-\"", "inside"}},
      {"-41 30N", lat, {"sign and a hemisphere letter"}},
      {"S 41 30 N", lat, {"two hemisphere letters"}},
      {"--41", brg, {"two signs"}},
      {"41N 30", lat, {"before more numbers"}},
      {"41.5 30", lat, {"degrees have decimals", "last number"}},
      {"41 30.5.5", lat, {"second decimal mark \".\""}},
      {"41 30.", lat, {"no digits after it"}},
      {"41 .5", lat, {"no digits before it"}},
      {"41' 30", lat, {"minute mark follows the degrees"}},
      {"41 ° 30", lat, {"degree sign", "out of place"}},
      {"41\xE2\x80\xB2 30", lat, {"minute mark follows the degrees"}},
      {"41 30\xE2\x80\xB3", lat, {"second mark follows the minutes"}},
      {"41 \xCB\x9A 30", lat, {"degree sign", "out of place"}},
      {"41 \xE2\x80\xB2 30", lat, {"minute mark \"\xE2\x80\xB2\"", "out of place"}},
      // A no-break space is named as such, not quoted as a blank.
      {"41\xC2\xA0"
       "30.000N",
       lat,
       {"a no-break space", "plain space"}},
      {"41 30.000\xE2\x80\xAFN", lat, {"a narrow no-break space"}},
      {"", lat, {"no number"}},
      {"N", lat, {"no number"}},
      // Written as an angle, only beyond the limits: the range says it.
      {"95 N", lat, {}},
      {"41 60.000N", lat, {}},
      {"190 W", lon, {}},
      {"361", brg, {}},
      // Read: no reason.
      {"41 30.000N", lat, {}},
  };
  for (const auto& c : cases) {
    const std::string why = AngleRefusalReason(c.text, c.format);
    if (c.words.empty()) {
      EXPECT_EQ(why, "") << Shown(c.text);
    }
    for (const std::string& w : c.words)
      EXPECT_NE(why.find(w), std::string::npos) << Shown(c.text) << ": " << why;
    EXPECT_EQ(why.find("character \"\xC2\xA0\""), std::string::npos) << why;
  }
}

// A bearing typed into a field that states 0 to 360: no sign, and the
// letter of the field's own reference after it, as the program shows it
// ("045 °T").
TEST(AngleGrammar, BearingsTakeNoSignAndTheirOwnReferenceLetter) {
  constexpr double kRefused = kNoValue;
  const int deg = ANGLE_UNSIGNED_DEGREES | ANGLE_DEGREES, dms = ANGLE_BEARING | ANGLE_DMS;
  const int none = -1, trueRef = 0, magnetic = 1, compass = 2;
  const struct {
    const char* text;
    int format, reference;
    double degrees;
    const char* why;  // words of the reason; null when read, "" only out of range
  } cases[] = {
      {"045", deg, trueRef, 45, nullptr},
      {" 045 ", deg, none, 45, nullptr},
      {"360", deg, trueRef, 360, nullptr},
      {"0", deg, trueRef, 0, nullptr},
      {"045T", deg, trueRef, 45, nullptr},
      {"045t", deg, trueRef, 45, nullptr},
      {"045 T", deg, trueRef, 45, nullptr},
      {"045\xC2\xB0T", deg, trueRef, 45, nullptr},
      {"045 \xC2\xB0T", deg, trueRef, 45, nullptr},  // as the program shows it
      {"045 \xC2\xB0 T ", deg, trueRef, 45, nullptr},
      {"045 \xC2\xBAT", deg, trueRef, 45, nullptr},
      {"045.5 \xC2\xB0T", deg, trueRef, 45.5, nullptr},
      {"045M", deg, magnetic, 45, nullptr},
      {"045 \xC2\xB0"
       "C",
       deg, compass, 45, nullptr},
      {"045\xC2\xB0 30' T", dms, trueRef, 45.5, nullptr},
      {"045\xC2\xB0 30\xE2\x80\xB2T", dms, trueRef, 45.5, nullptr},
      // A sign is refused, never read as another bearing.
      {"-5", deg, trueRef, kRefused, "no sign"},
      {"-90", deg, trueRef, kRefused, "no sign"},
      {" -45", deg, none, kRefused, "no sign"},
      {"+5", deg, trueRef, kRefused, "no sign"},
      {"- 5", dms, magnetic, kRefused, "no sign"},
      {"-5T", deg, trueRef, kRefused, "no sign"},
      // Another reference's letter, or a letter where none is taken.
      {"045M", deg, trueRef, kRefused, "magnetic"},
      {"045T", deg, magnetic, kRefused, "true"},
      {"045C", deg, trueRef, kRefused, "compass"},
      {"045T", deg, none, kRefused, "no reference letter"},
      // The letter once, last, after a number.
      {"T", deg, trueRef, kRefused, "no part of"},
      {"T045", deg, trueRef, kRefused, "no part of"},
      {"045TT", deg, trueRef, kRefused, "no part of"},
      {"045 \xC2\xB0", deg, trueRef, kRefused, "out of place"},
      {"045\xC2\xB0\xC2\xB0T", deg, trueRef, kRefused, "out of place"},
      {"045 N", deg, trueRef, kRefused, "no hemisphere letter"},
      // Written as a bearing, only beyond 360: left to the range.
      {"361T", deg, trueRef, kRefused, ""},
      {"400", deg, trueRef, kRefused, ""},
  };
  for (const auto& c : cases) {
    std::string why = "unset";
    const double r = ParseBearing(c.text, c.format, c.reference, &why);
    if (c.degrees == kRefused) {
      EXPECT_EQ(r, kRefused) << Shown(c.text) << " reference " << c.reference;
      if (c.why) {
        EXPECT_NE(why.find(c.why), std::string::npos) << Shown(c.text) << ": " << why;
      }
      if (c.why && !*c.why) {
        EXPECT_EQ(why, "") << Shown(c.text);
      }
    } else {
      EXPECT_NEAR(r, c.degrees * kAngleGrammarD2R, 1e-12)
          << Shown(c.text) << " reference " << c.reference;
      EXPECT_EQ(why, "") << Shown(c.text);
    }
  }
  // The positions other readers take through ParseAngle are untouched: a
  // signed angle still reads its sign.
  EXPECT_NEAR(ParseAngle("-5", ANGLE_SIGNED | ANGLE_DEGREES), -5 * kAngleGrammarD2R, 1e-12);
}

// Every kind in every style, with any number of decimals, over random angles
// and the kinds' limits: the text reads back to the angle it shows (within
// half its last decimal), and what is read is written as the same text;
// with the degree sign as UTF-8 and as the single byte 0xB0.
TEST(AngleGrammar, EveryFormattedAngleReadsBack) {
  struct Kind {
    int kind;
    double limit;  // degrees
    bool negative;
  };
  // From the zenith a vertical angle is shown without a sign, 0 to 180.
  const Kind fromZenith = {ANGLE_VERTICAL, 180, false};
  const Kind kinds[] = {{ANGLE_SIGNED, 360, true},         {ANGLE_BEARING, 360, false},
                        {ANGLE_VERTICAL, 90, true},        {ANGLE_LATITUDE, 90, true},
                        {ANGLE_LONGITUDE, 180, true},      {ANGLE_UNSIGNED_DEGREES, 360, false},
                        {ANGLE_SIGNED_LATITUDE, 90, true}, {ANGLE_SIGNED_LONGITUDE, 180, true}};
  std::mt19937_64 engine(77);
  auto uniform = [&engine] { return double(engine() >> 11) * 0x1.0p-53; };
  for (int origin : {0, 1}) {
    ASSERT_EQ(WriteAngleSetting("Vertical Angle Origin", origin), 1);
    for (const Kind& kindOrZenith : kinds) {
      if (origin == 1 && kindOrZenith.kind != ANGLE_VERTICAL) continue;
      const Kind& k = origin == 1 ? fromZenith : kindOrZenith;
      std::vector<double> degrees = {0,       k.limit,    k.limit - 1e-9, k.limit - 0.0005,
                                     359.999, 359.9999999};
      if (k.negative) {
        degrees.push_back(-k.limit);
        degrees.push_back(-k.limit + 1e-9);
      }
      for (int i = 0; i < 60; ++i)
        degrees.push_back((k.negative ? 2 * uniform() - 1 : uniform()) * k.limit);
      for (int style : {ANGLE_DMS, ANGLE_DM, ANGLE_DEGREES, ANGLE_GRADS}) {
        const int word = k.kind | style;
        const double unit = style == ANGLE_DMS     ? 1 / 3600.0
                            : style == ANGLE_DM    ? 1 / 60.0
                            : style == ANGLE_GRADS ? 0.9
                                                   : 1.0;
        for (unsigned decimals : {0u, 1u, 2u, 3u, 4u, 6u, 8u, 12u}) {
          const double tolerance =
              (0.5 * std::pow(10.0, -double(decimals)) * unit + 1e-9) * kAngleGrammarD2R;
          for (double d : degrees) {
            if (std::fabs(d) > k.limit) continue;
            const double radians =
                origin ? kAngleGrammarPi / 2 - d * kAngleGrammarD2R : d * kAngleGrammarD2R;
            const std::string text = FormatAngleEx(radians, word, decimals);
            SCOPED_TRACE(::testing::Message()
                         << "word " << word << " origin " << origin << " decimals " << decimals
                         << " " << d << "° -> " << text);
            ASSERT_FALSE(text.empty());
            std::string byte = text;
            for (size_t p = byte.find("°"); p != std::string::npos; p = byte.find("°"))
              byte.replace(p, 2, "\xB0");
            const std::string* both[] = {&text, &byte};
            for (const std::string* t : both) {
              const double back = ParseAngle(t->c_str(), word);
              ASSERT_NE(back, kNoValue) << Shown(*t);
              EXPECT_EQ(back, ReferenceRead(*t, word, origin == 1)) << Shown(*t);
              // A longitude is the same meridian either side of 180.
              double diff = std::fabs(back - radians);
              if (k.kind == ANGLE_LONGITUDE || k.kind == ANGLE_SIGNED_LONGITUDE)
                diff = std::fabs(std::remainder(back - radians, 2 * kAngleGrammarPi));
              EXPECT_LE(diff, tolerance) << Shown(*t);
              // Written again as the same text, wherever the last decimal is
              // far coarser than the conversion to radians and back.
              // (A zero is written with the default sign or letter.)
              if (std::pow(10.0, -double(decimals)) * unit >= 1e-7 && back != 0) {
                EXPECT_EQ(FormatAngleEx(back, word, decimals), text) << Shown(*t);
              }
            }
          }
        }
      }
    }
  }
  ASSERT_EQ(WriteAngleSetting("Vertical Angle Origin", 0), 1);
}

}  // namespace
