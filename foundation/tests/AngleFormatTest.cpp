// Angle and position texts: formatting, parsing, the "Angle Format" settings,
// bearing references and the bearing and speed texts.
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <fstream>
#include <string>

#include "foundation/Angle.h"
#include "foundation/AngleFormat.h"
#include "foundation/AppInfo.h"
#include "foundation/AppServices.h"
#include "foundation/MagVar.h"
#include "foundation/NoValue.h"
#include "foundation/ProgramOptions.h"
#include "foundation/SettingsStore.h"
#include "platform/core/Registry.h"
#include "platform/core/Text.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kD2R = kPi / 180.0;
constexpr double kRefused = kNoValue;

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
  return s;
}

TEST(AngleFormat, KnownTexts) {
  struct {
    double radians;
    int format;
    unsigned decimals;
    const char* text;
  } cases[] = {
      {0.8814, 520, 3, "50° 30'.030N"},
      {0.8814, 528, 3, "050° 30'.030E"},
      {-0.8814, 520, 3, "50° 30'.030S"},
      {-0.8814, 528, 3, "050° 30'.030W"},
      {0.0, 520, 3, "00° 00'.000N"},
      {0.0, 528, 0, "000° 00'E"},
      {0.8814, 8 | 256, 2, "50° 30' 01\".80N"},
      {0.8814, 8 | 256, 0, "50° 30' 02\"N"},
      {45.5 * kD2R, 2 | 1024, 8, "045°.50000000"},
      {45.5 * kD2R, 2 | 1024, 0, "046°"},
      {-12.25 * kD2R, 1 | 1024, 2, "-012°.25"},
      {12.25 * kD2R, 18 | 1024, 2, "+12°.25"},
      {-100.5 * kD2R, 20 | 1024, 2, "-100°.50"},
      {90 * kD2R, 8 | 2048, 2, "100g.00N"},
      {-45 * kD2R, 16 | 2048, 1, "050g.0W"},
      {-5.5 * kD2R, 4 | 512, 1, "-05° 30'.0"},
      {5.25 * kD2R, 17 | 1024, 1, "005°.3"},
      // Seconds carry into the next minute.
      {(10 + 20 / 60.0 + 59.9996 / 3600) * kD2R, 8 | 256, 3, "10° 21' 00\".000N"},
      {(10 + 20 / 60.0 + 59.6 / 3600) * kD2R, 8 | 256, 0, "10° 21' 00\"N"},
      {(10 + 20 / 60.0 + 59.4 / 3600) * kD2R, 8 | 256, 0, "10° 20' 59\"N"},
      {(10 + 59 / 60.0 + 59.9999 / 3600) * kD2R, 16 | 256, 2, "011° 00' 00\".00E"},
      // Decimal minutes that would print as 60 carry into the degrees.
      {(10 + 59.99996 / 60) * kD2R, 520, 3, "11° 00'.000N"},
      {(10 + 59.9994 / 60) * kD2R, 520, 3, "10° 59'.999N"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatAngleEx(c.radians, c.format, c.decimals), c.text)
        << c.radians << " " << c.format;
  }
  EXPECT_EQ(FormatAngleEx(DBL_MAX, 520, 3), "");
  EXPECT_EQ(FormatAngleEx(0.5, 3 | 1024, 3), "");          // no such kind
  EXPECT_EQ(FormatAngleEx(0.5, 8 | 3072, 3), "");          // no such style
  EXPECT_EQ(FormatAngleEx(0.5, 8, 3), "");                 // no style
  EXPECT_EQ(FormatAngle(0.8814, 520), "50° 30'.030004N");  // 6 decimals by default
}

TEST(AngleFormat, ParseKnownTexts) {
  const double lat = (50 + 30.030 / 60) * kD2R;
  struct {
    const char* text;
    int format;
    double radians;
  } cases[] = {
      {"50 30.030N", 520, lat},
      {"50° 30'.030N", 520, lat},
      {"50\xB0 30'.030N", 520, lat},  // degree sign as one Windows-1252 byte
      {"50 30.030S", 520, -lat},
      {"50 30.030s", 520, -lat},
      {"50°30'N", 520, (50 + 30 / 60.0) * kD2R},  // marks separate the numbers
      {"50 30,5 N", 520, (50 + 30.5 / 60) * kD2R},
      {"12.5,3", 1 | 1024, kRefused},              // a comma beside a point is no separator
      {"S 50 30", 520, -(50 + 30 / 60.0) * kD2R},  // a letter in front counts
      {"-1 30 0.5", 16 | 256, -(1 + 30 / 60.0 + 0.5 / 3600) * kD2R},
      {"-1 30 0.5 W", 16 | 256, kRefused},  // a sign and a letter
      {"1 30 E", 16 | 256, 1.5 * kD2R},
      {"1 30 W", 16 | 256, -1.5 * kD2R},
      {"1 30 S", 18 | 1024, -1.5 * kD2R},  // a signed latitude takes N and S ...
      {"1 30 W", 18 | 1024, kRefused},     // ... never E and W
      {"1 30 W", 0, -1.5 * kD2R},
      {"+12 15", 1 | 1024, 12.25 * kD2R},
      {"91", 520, kRefused},
      {"90", 520, 90 * kD2R},
      {"90 0 1", 8 | 256, kRefused},
      {"181", 528, kRefused},
      {"361", 2 | 1024, kRefused},
      {"359.5", 2 | 1024, 359.5 * kD2R},
      {"100g", 8 | 2048, kPi / 2},
      {"101g", 8 | 2048, kRefused},
      {"201g", 16 | 2048, kRefused},
      {"", 520, kRefused},
      {"N", 520, kRefused},
      {"0 00.000N", 520, 0.0},           // a real zero stays a value
      {"1 2 3 4 5", 2 | 256, kRefused},  // at most three numbers
  };
  for (const auto& c : cases) {
    const double r = ParseAngle(c.text, c.format);
    if (c.radians == kRefused)
      EXPECT_EQ(r, kRefused) << c.text;
    else
      EXPECT_NEAR(r, c.radians, 1e-12) << c.text;
  }
  EXPECT_EQ(ParseAngle(nullptr, 520), kRefused);
}

// Minutes and seconds stop below 60: a text with 60 or more in either is
// refused, never read as another angle (41 60.000N is not 41 00.000N), in
// every kind and style that has minutes.
TEST(AngleFormat, MinutesAndSecondsOfSixtyAreRefused) {
  struct {
    const char* text;
    int format;
    double degrees;  // kRefused when the text is refused
  } cases[] = {
      {"41 60.000N", 520, kRefused},
      {"41° 60'.000N", 520, kRefused},
      {"40 90.000N", 520, kRefused},
      {"41 30 60N", 8 | 256, kRefused},
      {"41 30 60N", 520, kRefused},  // seconds typed into a minutes field
      {"89 60 10", 520, kRefused},
      {"071 60.5W", 528, kRefused},
      {"071 20 75W", 16 | 256, kRefused},
      {"045 60", 2 | 512, kRefused},  // a bearing
      {"045 10 60", 2 | 256, kRefused},
      {"-1 60", 20 | 512, kRefused},  // signed longitude
      {"95 00.000N", 520, kRefused},
      {"190 W", 528, kRefused},
      {"190 00.000W", 16 | 4096, kRefused},
      {"41 59.999N", 520, 41 + 59.999 / 60},
      {"41 30 59.9N", 8 | 256, 41 + 30 / 60.0 + 59.9 / 3600},
      {"071 20.000W", 528, -(71 + 20 / 60.0)},
      {"045 30", 2 | 512, 45.5},
  };
  for (const auto& c : cases) {
    const double r = ParseAngle(c.text, c.format);
    if (c.degrees == kRefused)
      EXPECT_EQ(r, kRefused) << c.text << " format " << c.format;
    else
      EXPECT_NEAR(r, c.degrees * kD2R, 1e-12) << c.text << " format " << c.format;
  }
}

// Every kind in every style survives the trip to text and back, to the
// precision of the decimals it prints, with the degree sign in UTF-8 and as
// the single byte 0xB0.
TEST(AngleFormat, RoundTripEveryKindAndStyle) {
  struct Kind {
    int kind;
    double maxDeg;
    bool signedValues;
  } kinds[] = {{1, 359, true},    {2, 359, false},  {4, 89, true},    {8, 89.9, true},
               {16, 179.9, true}, {17, 359, false}, {18, 89.9, true}, {20, 179.9, true}};
  const double fractions[] = {0.0, 0.013, 0.2718, 0.5, 0.73219, 0.999};
  for (int origin : {0, 1}) {
    ASSERT_EQ(WriteAngleSetting("Vertical Angle Origin", origin), 1);
    for (const Kind& k : kinds) {
      if (origin == 1 && k.kind != 4) continue;
      for (int style : {256, 512, 1024, 2048}) {
        const int word = k.kind | style;
        const int n = GetAngleDecimals(word);
        const double unit = style == 256    ? 1 / 3600.0
                            : style == 512  ? 1 / 60.0
                            : style == 2048 ? 0.9
                                            : 1.0;
        const double tolerance = (0.5 * std::pow(10.0, -n) * unit + 1e-12) * kD2R;
        for (double f : fractions) {
          for (double sign : {1.0, -1.0}) {
            if (sign < 0 && (!k.signedValues || f == 0)) continue;
            const double radians = sign * f * k.maxDeg * kD2R;
            const std::string text = FormatAngle(radians, word);
            SCOPED_TRACE(::testing::Message() << "word " << word << " origin " << origin << " "
                                              << radians << " -> " << text);
            ASSERT_FALSE(text.empty());
            EXPECT_NEAR(ParseAngle(text.c_str(), word), radians, tolerance);
            const std::string byte = ReplaceAll(text, "°", "\xB0");
            EXPECT_NEAR(ParseAngle(byte.c_str(), word), radians, tolerance);
          }
        }
      }
    }
  }
  ASSERT_EQ(WriteAngleSetting("Vertical Angle Origin", 0), 1);
}

// Angles at their kind's limits, written with many decimals, read back as
// themselves: -180 degrees converted with the stored degree factor is a hair
// beyond 180 and must not come back as 0.
TEST(AngleFormat, LimitsRoundTripWithAnyDecimals) {
  const struct {
    int kind;
    double radians;
  } cases[] = {{16, -kPi},    {16, kPi},      {20, -kPi},    {20, kPi},   {8, kPi / 2},
               {8, -kPi / 2}, {18, -kPi / 2}, {1, -2 * kPi}, {2, 2 * kPi}};
  for (const auto& c : cases) {
    for (int style : {256, 512, 1024}) {
      for (unsigned decimals : {0u, 4u, 7u, 10u, 15u}) {
        const int word = c.kind | style;
        const std::string text = FormatAngleEx(c.radians, word, decimals);
        SCOPED_TRACE(::testing::Message()
                     << "word " << word << " decimals " << decimals << " -> " << text);
        ASSERT_FALSE(text.empty());
        EXPECT_NEAR(ParseAngle(text.c_str(), word), c.radians, 1e-9);
      }
    }
  }
  // A longitude beyond 180 is shown on the other side, as the same meridian.
  const std::string east190 = FormatAngle(190 * kD2R, 16 | 512);
  EXPECT_NEAR(ParseAngle(east190.c_str(), 16 | 512), -170 * kD2R, 1e-9) << east190;
}

// Values no angle can have give no text (as no value does); none of them is
// converted to an integer on the way.
TEST(AngleFormat, NonFiniteAndAbsurdValuesGiveNoText) {
  const double values[] = {std::nan(""), HUGE_VAL,  -HUGE_VAL, 23344044444444.0 * kD2R,
                           1e300,        100 * kD2R};
  for (double v : values) {
    for (int word : {8 | 256, 8 | 512, 8 | 1024, 18 | 1024, 16 | 256, 20 | 512, 1 | 256, 2 | 2048,
                     4 | 512, 17 | 1024}) {
      if (v == 100 * kD2R && !(word & 8) && (word & 0x1F) != 18 && (word & 0x1F) != 4)
        continue;  // 100 degrees is only beyond a latitude's range
      EXPECT_EQ(FormatAngle(v, word), "") << v << " word " << word;
    }
  }
  int d = 1, m = 1, sign = -1;
  double sec = 1;
  SplitDMS(std::nan(""), &d, &m, &sec, &sign, 4);
  EXPECT_EQ(d + m + sec, 0);
  EXPECT_EQ(sign, 1);
}

TEST(AngleFormat, VerticalAnglesFromTheZenith) {
  ASSERT_EQ(WriteAngleSetting("Vertical Angle Origin", 1), 1);
  EXPECT_EQ(FormatAngleEx(30 * kD2R, 4 | 1024, 1), "060°.0");  // no sign, 3 digits
  EXPECT_NEAR(ParseAngle("60", 4 | 1024), 30 * kD2R, 1e-12);
  EXPECT_NEAR(ParseAngle("120", 4 | 1024), -30 * kD2R, 1e-12);
  EXPECT_EQ(ParseAngle("181", 4 | 1024), kRefused);
  EXPECT_EQ(ParseAngle("", 4 | 1024), kRefused);
  ASSERT_EQ(WriteAngleSetting("Vertical Angle Origin", 0), 1);
  EXPECT_EQ(FormatAngleEx(30 * kD2R, 4 | 1024, 1), "+30°.0");
  EXPECT_EQ(ParseAngle("91", 4 | 1024), kRefused);
}

TEST(AngleFormat, PreferencesFromTheSettings) {
  // Defaults are written back on first reading.
  EXPECT_EQ(GetLatLonPreference(), 512);
  EXPECT_EQ(GetAnglePreference(), 1024);
  EXPECT_EQ(GetNorthSouthDefault(), 'N');
  EXPECT_EQ(ReadAngleSetting("Test Value", 7), 7);  // missing: default written and returned
  EXPECT_EQ(ReadAngleSetting("Test Value", 9), 7);  // now stored

  EXPECT_EQ(FormatAngle(0.8814, 4104), FormatAngle(0.8814, 520));
  ASSERT_EQ(WriteAngleSetting("Lat/Lon Preference", 256), 1);
  EXPECT_EQ(ResolveAngleFormat(4104), 8 | 256);
  EXPECT_EQ(FormatAngle(0.8814, 4104), FormatAngleEx(0.8814, 8 | 256, 4));
  ASSERT_EQ(WriteAngleSetting("Angle Preference", 2048 | 7), 1);  // only style bits count
  EXPECT_EQ(ResolveAngleFormat(4096 | 2), 2 | 2048);
  EXPECT_EQ(ResolveAngleFormat(4096 | 20), 20 | 1024);
  EXPECT_EQ(ResolveAngleFormat(4096 | 3), 4096 | 3);
  EXPECT_EQ(FormatAngle(0.5, 4096 | 3), "");
  EXPECT_EQ(GetAngleDecimals(4096 | 2), 8);
  EXPECT_EQ(GetAngleDecimals(17 | 256), 1);
  EXPECT_EQ(GetAngleDecimals(18 | 256), 2);
  EXPECT_EQ(GetAngleDecimals(3 | 256), 0);

  ASSERT_EQ(WriteAngleSetting("North/South", 'S'), 1);
  ASSERT_EQ(WriteAngleSetting("East/West", 'W'), 1);
  EXPECT_EQ(FormatAngleEx(0.0, 520, 1), "00° 00'.0S");
  EXPECT_EQ(FormatAngleEx(0.0, 528, 1), "000° 00'.0W");

  // A value of another type reads as 0.
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER,
                         ("Software\\" + CSettingsStore::GetCompanyName() + "\\" +
                          CSettingsStore::GetAppName() + "\\Angle Format")
                             .c_str(),
                         0, KEY_ALL_ACCESS, &k),
            ERROR_SUCCESS);
  const char sz[] = "N";
  ASSERT_EQ(RegSetValueEx(k, "North/South", REG_SZ, sz, sizeof sz), ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_EQ(GetNorthSouthDefault(), 0);
  EXPECT_EQ(FormatAngleEx(0.0, 520, 1), "00° 00'.0");  // a letter of 0 adds nothing

  for (auto [name, value] : {std::pair<const char*, int>{"North/South", 'N'},
                             {"East/West", 'E'},
                             {"Lat/Lon Preference", 512},
                             {"Angle Preference", 1024}})
    ASSERT_EQ(WriteAngleSetting(name, value), 1);
}

// Numbers are formatted and read the same whatever the user's locale.
TEST(AngleFormat, IndependentOfTheLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no decimal-comma locale";
  EXPECT_EQ(FormatAngleEx(0.8814, 520, 3), "50° 30'.030N");
  EXPECT_NEAR(ParseAngle("50 30.030N", 520), (50 + 30.030 / 60) * kD2R, 1e-12);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(AngleFormat, AngleValue) {
  CAngle a;
  a.SetDegrees(30.0);
  EXPECT_NEAR(a.m_radians, 0.5235987755982988, 1e-12);
  EXPECT_NEAR(a.m_sine, 0.5, 1e-12);
  a.m_value1 = 7;
  a.m_value2 = -3;
  CAngle b(a);
  EXPECT_EQ(b.m_value1, 7);
  EXPECT_EQ(b.m_value2, -3);
  EXPECT_NEAR(b.m_degrees, 30.0, 1e-9);
  b.SetRadians(kPi);
  EXPECT_NEAR(b.m_degrees, 180.0, 1e-8);
  EXPECT_NEAR(b.m_cosine, -1.0, 1e-12);
  a = b;
  EXPECT_EQ(a.m_radians, kPi);
}

// The application's model replaced by a file whose field at 0 N 0 E has the
// given declination (degrees) now and for a century.
void UseDeclination(double declination) {
  const double g10 = -30000.0;
  const double h11 = g10 * std::tan(declination * kD2R);  // D = atan2(-h11, -g10)
  std::string header = Format("   %-10s%7.2f%3d%3d  0%8.2f%8.2f   -1.0  600.0", "TEST", 2000.0, 1,
                              0, 2000.0, 2100.0);
  header.resize(80, ' ');
  std::ofstream out(GetGlobalDataFolder() + "declination.cof", std::ios::binary);
  out << header << "\n"
      << Format("%2d%2d%10.2f%10.2f%10.2f%10.2f", 1, 0, g10, 0.0, 0.0, 0.0) << "\n"
      << Format("%2d%2d%10.2f%10.2f%10.2f%10.2f", 1, 1, 0.0, h11, 0.0, 0.0) << "\n";
  out.close();
  GetAppMagVar().SetFileName("declination.cof");
  ASSERT_TRUE(GetAppMagVar().LoadModels());
}

class Bearings : public ::testing::Test {
 protected:
  void SetUp() override { SetInitialProgramOptions(&g_ProgramOptions); }
  void TearDown() override {
    SetDeviationLookup(nullptr);
    SetInitialProgramOptions(&g_ProgramOptions);
  }
  const tagXY origin{0.0, 0.0};
};

TEST_F(Bearings, MagneticBearings) {
  UseDeclination(15.0);
  EXPECT_NEAR(ConvertTrueBearing(350, &origin, 1), 335, 1e-3);
  EXPECT_NEAR(ConvertTrueBearing(350, &origin, 0), 350, 1e-12);
  EXPECT_NEAR(ConvertTrueBearing(-10, &origin, 0), 350, 1e-12);
  g_ProgramOptions.nBearingMode = 1;
  EXPECT_NEAR(DisplayToTrueBearing(335, &origin), 350, 1e-3);
  EXPECT_NEAR(DisplayToTrueBearing(350, &origin), 5, 1e-3);
  UseDeclination(-15.0);
  EXPECT_NEAR(ConvertTrueBearing(350, &origin, 1), 5, 1e-3);
  EXPECT_NEAR(DisplayToTrueBearing(5, &origin), 350, 1e-3);
  EXPECT_EQ(FormatBearing(350, &origin, 1), "005 °M");
  EXPECT_EQ(ConvertTrueBearing(DBL_MAX, &origin, 1), DBL_MAX);
}

TEST_F(Bearings, CompassBearingsRoundTrip) {
  UseDeclination(-4.0);
  // Deviation +2 everywhere: compass = true + 4 + 2.
  SetDeviationLookup([](int) { return 2.0; });
  EXPECT_NEAR(ConvertTrueBearing(100, &origin, 2), 106, 1e-3);
  // A deviation that changes with the heading, taken between the table's
  // entries on the straight line.
  SetDeviationLookup([](int h) { return 5.0 * std::sin(h * kD2R); });
  EXPECT_NEAR(GetDeviationAt(45), 5.0 * (std::sin(40 * kD2R) + std::sin(50 * kD2R)) / 2, 1e-12);
  g_ProgramOptions.nBearingMode = 2;
  for (double t : {0.0, 37.0, 90.0, 123.0, 200.0, 271.0, 359.0}) {
    const double compass = ConvertTrueBearing(t, &origin, 2);
    const double magnetic = std::fmod(t + 4.0 + 360.0, 360.0);
    EXPECT_NEAR(
        compass,
        std::fmod(magnetic + GetDeviationAt(int(std::lround(magnetic)) % 360) + 360.0, 360.0), 1e-3)
        << t;
    EXPECT_NEAR(std::fabs(std::remainder(DisplayToTrueBearing(compass, &origin) - t, 360.0)), 0.0,
                1e-3)
        << t;
  }
}

// When the variation cannot be computed, magnetic and compass bearings have no
// value: they are not shown as if the variation were 0.
TEST_F(Bearings, NoVariationMeansNoBearing) {
  GetAppMagVar().SetFileName("missing.cof");
  GetAppMagVar().FreeModels();
  EXPECT_EQ(ConvertTrueBearing(123, &origin, 1), DBL_MAX);
  EXPECT_EQ(ConvertTrueBearing(123, &origin, 2), DBL_MAX);
  EXPECT_NEAR(ConvertTrueBearing(123, &origin, 0), 123, 1e-12);
  g_ProgramOptions.nBearingMode = 1;
  EXPECT_EQ(FormatBearing(123, &origin, 1), GetNoValueText());
  EXPECT_EQ(DisplayToTrueBearing(123, &origin), DBL_MAX);

  // Typed in magnetic or compass mode without the variation: the input
  // direction says it cannot convert and leaves the stored bearing alone.
  for (int mode : {1, 2}) {
    g_ProgramOptions.nBearingMode = mode;
    double stored = 42.0;
    EXPECT_FALSE(TryDisplayToTrueBearing(123, &origin, &stored)) << mode;
    EXPECT_EQ(stored, 42.0);
  }

  UseDeclination(10.0);
  const tagXY unset{DBL_MAX, 0.0};
  for (int mode : {1, 2}) {
    g_ProgramOptions.nBearingMode = mode;
    double stored = 42.0;
    EXPECT_FALSE(TryDisplayToTrueBearing(123, &unset, &stored)) << mode;
    EXPECT_FALSE(TryDisplayToTrueBearing(123, nullptr, &stored)) << mode;
    EXPECT_EQ(stored, 42.0);
    ASSERT_TRUE(TryDisplayToTrueBearing(123, &origin, &stored)) << mode;  // position known
    EXPECT_NE(stored, 42.0);
  }
  g_ProgramOptions.nBearingMode = 0;
  double stored = 0;
  ASSERT_TRUE(TryDisplayToTrueBearing(123, &unset, &stored));  // true needs no position
  EXPECT_EQ(stored, 123.0);
  EXPECT_FALSE(TryDisplayToTrueBearing(DBL_MAX, &origin, &stored));
  EXPECT_EQ(ConvertTrueBearing(123, &unset, 1), DBL_MAX);
  EXPECT_EQ(ConvertTrueBearing(123, nullptr, 1), DBL_MAX);
  EXPECT_NEAR(ConvertTrueBearing(123, &unset, 0), 123, 1e-12);
}

TEST_F(Bearings, BearingAndSpeedTexts) {
  g_ProgramOptions.nBearingMode = 0;
  struct {
    double bearing;
    int decimals;
    const char* text;
  } cases[] = {{359.6, 0, "000"},
               {359.4, 0, "359"},
               {45.0, 0, "045"},
               {-0.4, 0, "000"},
               {5.27, 1, "05.3"},
               {123.44, 1, "123.4"},
               // rounded first, then wrapped: never "360.0"
               {359.97, 1, "00.0"},
               {359.95, 1, "00.0"},
               {359.94, 1, "359.9"},
               {-0.04, 1, "00.0"},
               {719.99, 1, "00.0"}};
  for (const auto& c : cases) {
    g_ProgramOptions.nBearingsDP = c.decimals;
    EXPECT_EQ(FormatBearing(c.bearing, &origin, 0), c.text) << c.bearing;
  }
  g_ProgramOptions.nBearingsDP = 0;
  EXPECT_EQ(FormatBearing(45.0, &origin, 1), "045 °T");
  EXPECT_EQ(FormatBearing(DBL_MAX, &origin, 1), GetNoValueText());
  EXPECT_EQ(FormatBearing(std::nan(""), &origin, 1), GetNoValueText());
  EXPECT_EQ(FormatBearing(HUGE_VAL, &origin, 1), GetNoValueText());
  EXPECT_EQ(GetBearingModeSuffix(2, 0), "C");
  EXPECT_EQ(GetBearingModeSuffix(1, 1), "°M");
  EXPECT_EQ(GetBearingModeSuffix(5, 0), "");

  EXPECT_EQ(FormatSpeed(5.04, 0, nullptr), "5.0");
  EXPECT_EQ(FormatSpeed(5.04, 1, nullptr), "5.0 Kts");
  EXPECT_EQ(FormatSpeed(DBL_MAX, 1, nullptr), GetNoValueText());
  g_ProgramOptions.nSpeedUnits = 2;
  const double lat = 0.0;
  EXPECT_EQ(FormatSpeed(10.0, 1, &lat), "18.4 KPH");  // 10 x 1842.9 m
  g_ProgramOptions.nSpeedUnits = 1;
  EXPECT_EQ(FormatSpeed(10.0, 1, &lat), "11.5 MPH");
}

}  // namespace
