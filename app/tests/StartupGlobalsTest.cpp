// The program-wide objects: creation order, the options' start values only on
// WGS 84, and the exit order with the branding object last.
#include <gtest/gtest.h>

#include <vector>

#include "app/StartupGlobals.h"
#include "console/ConsoleOptions.h"
#include "foundation/AngleFormat.h"
#include "foundation/AppServices.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/ClientBase.h"
#include "foundation/Geodesy.h"
#include "foundation/MagVar.h"
#include "foundation/ProgramOptions.h"
#include "testsupport/TestEnv.h"

namespace {

class FakeClient : public CClientBase {
 public:
  explicit FakeClient(std::vector<std::string>* log, bool second = false)
      : m_log(log), m_second(second) {}
  ~FakeClient() override { m_log->push_back("client destroyed"); }
  std::string GetModuleHandleA() const override { return "Fake"; }
  std::string GetSplashVersionText() const override { return ""; }
  std::string GetSplashBodyText() const override { return ""; }
  std::string GetTermsAndConditionsText() const override { return ""; }
  std::string GetLogoFileName() const override { return ""; }
  IconHandle GetDefaultIconHandle() const override { return {}; }
  bool Include2ndGps() const override { return m_second; }
  bool IncludeChartImport() const override { return false; }
  std::string GenInfoMenuItemText(int) const override { return ""; }
  std::string GenInfoFileName(int) const override { return ""; }

 private:
  std::vector<std::string>* m_log;
  bool m_second;
};

}  // namespace

TEST(StartupGlobals, CreatedInOrderAndFreedWithBrandingLast) {
  std::vector<std::string> log;
  tagStartupFactories f;
  f.makeClient = [&] { return new FakeClient(&log); };
  f.trace = [&](const std::string& step) { log.push_back(step); };
  g_nSailingMethod = 0;
  ASSERT_EQ(CreateStartupGlobals(f), 1);
  EXPECT_EQ(g_nSailingMethod, int(RHUMB_LINE));
  ASSERT_NE(g_pClient, nullptr);
  ASSERT_NE(g_pGeodesy, nullptr);
  EXPECT_EQ(GetProgramGeodesy(), g_pGeodesy);
  EXPECT_EQ(log, (std::vector<std::string>{"sailing method", "branding", "geodesy WGS 84",
                                           "program options", "magnetic variation"}));

  g_pChartCatalogue = new CGTIFFChartCatalogue(testenv::MakeDir("cat") + "charts.cat", true);
  log.clear();
  FreeStartupGlobals([&](const std::string& step) { log.push_back(step); });
  EXPECT_EQ(log,
            (std::vector<std::string>{"catalogue", "geodesy", "client destroyed", "branding"}));
  EXPECT_EQ(g_pClient, nullptr);
  EXPECT_EQ(g_pGeodesy, nullptr);
  EXPECT_EQ(g_pChartCatalogue, nullptr);
}

TEST(StartupGlobals, OptionStartValuesOnlyAfterWgs84IsSelected) {
  tagProgramOptions initial;
  SetInitialProgramOptions(&initial);
  for (int selected : {0, 1}) {
    std::vector<std::string> log;
    tagStartupFactories f;
    f.selectEllipsoid = [selected](CGeodesy*) { return selected; };
    f.trace = [&](const std::string& step) { log.push_back(step); };
    g_ProgramOptions.nVesselToCursorCmpMode = 77;  // a value the start does not give
    EXPECT_EQ(CreateStartupGlobals(f), selected);
    EXPECT_EQ(g_ProgramOptions.nVesselToCursorCmpMode,
              selected ? initial.nVesselToCursorCmpMode : 77)
        << selected;
    EXPECT_EQ(g_pClient, nullptr);  // no branding object: callers test the pointer
    EXPECT_EQ(log.back(), "magnetic variation") << selected;
    FreeStartupGlobals();
  }
}

// The model the start loads is the one bearings are given in magnetic and
// compass degrees with: a magnetic bearing is a number, not "no value".
TEST(StartupGlobals, TheLoadedMagneticModelGivesMagneticBearings) {
  GetAppMagVar().FreeModels();
  GetAppMagVar().SetFileName("");  // as before any start
  const int mode = g_ProgramOptions.nBearingMode;
  ASSERT_EQ(CreateStartupGlobals({}), 1);
  EXPECT_EQ(&GetMagVar(), &GetAppMagVar());
  g_ProgramOptions.nBearingMode = 1;  // magnetic
  const double toRadians = 3.14159265358979323846 / 180.0;
  const tagXY newport{-71.33 * toRadians, 41.47 * toRadians};
  const std::string bearing = FormatBearing(45.0, &newport, 0);
  g_ProgramOptions.nBearingMode = mode;
  FreeStartupGlobals();
  EXPECT_NE(bearing, GetNoValueText());
  // About 14 degrees West there: 45 True is about 59 Magnetic.
  EXPECT_NEAR(std::stod(bearing), 59.0, 3.0) << bearing;
}

// The console's second-GPS question is answered by the branding object the
// start made, and by nobody once it is freed.
TEST(StartupGlobals, TheConsoleAsksTheBrandingObjectForASecondGps) {
  std::vector<std::string> log;
  for (bool second : {false, true}) {
    tagStartupFactories f;
    f.makeClient = [&] { return new FakeClient(&log, second); };
    ASSERT_EQ(CreateStartupGlobals(f), 1);
    EXPECT_EQ(ConsoleInclude2ndGps(), second);
    FreeStartupGlobals();
    EXPECT_FALSE(ConsoleInclude2ndGps());
  }
  // No branding object: no second GPS.
  ASSERT_EQ(CreateStartupGlobals({}), 1);
  EXPECT_FALSE(ConsoleInclude2ndGps());
  FreeStartupGlobals();
}
