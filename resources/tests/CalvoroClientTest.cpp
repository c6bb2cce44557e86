// The branding object: splash and terms texts, the program's strings winning
// over the library's, switches and the tool bar definitions.
#include <gtest/gtest.h>

#include "platform/core/Resources.h"
#include "platform/core/Text.h"
#include "platform/core/VersionRecord.h"
#include "resources/CalvoroClient.h"
#include "resources/CalvoroToolBars.h"

using Quorvane::Calvoro::CCalvoroClient;

namespace {

// The program's own table, as the program registers it.
class ProgramStrings : public ::testing::Test {
 protected:
  void SetUp() override {
    resources::RegisterStringTable(
        "ZARNTEST", {{128, "Program 128"}, {63447, "Version:"}, {63448, "Please read carefully!"}},
        true);
  }
  void TearDown() override { resources::UnregisterStringTable("ZARNTEST"); }
};

VersionRecord Record(bool prerelease) {
  return VersionRecord{"CalvoroClient", "ZARN",        "Branding library", "Tessaly Limited",
                       "(C) Tessaly",   {1, 10, 0, 3}, prerelease};
}

}  // namespace

TEST_F(ProgramStrings, SplashVersionTextForVersionRecords) {
  const VersionRecord release = Record(false), beta = Record(true);
  EXPECT_EQ(FormatSplashVersionText(&release), "ZARN\nVersion: 1.10.0.3\n(C) Tessaly");
  EXPECT_EQ(FormatSplashVersionText(&beta), "ZARN\nVersion: 1.10.0.3 (BETA)\n(C) Tessaly");
  EXPECT_EQ(FormatSplashVersionText(nullptr), "\nVersion: \n");
  // Numbers above 9 and a missing value in the record.
  VersionRecord wide{"X", nullptr, "", "", nullptr, {65535, 0, 12, 400}, false};
  EXPECT_EQ(FormatSplashVersionText(&wide), "\nVersion: 65535.0.12.400\n");
}

TEST_F(ProgramStrings, TheLibraryReportsItsOwnVersionRecord) {
  // Without its record (the core alone) the texts are empty; with it (as the
  // shared library carries one) they are the library's, not the program's.
  EXPECT_EQ(CCalvoroClient().GetSplashVersionText(), "\nVersion: \n");
  static const VersionRecord program{"ZARNTEST", "Other", "", "", "(C) Other", {9, 9, 9, 9}, false};
  static const VersionRecord own = Record(true);
  RegisterVersionRecord(program);
  SetProgramModule("ZARNTEST");
  RegisterVersionRecord(own);
  EXPECT_EQ(CCalvoroClient().GetSplashVersionText(), "ZARN\nVersion: 1.10.0.3 (BETA)\n(C) Tessaly");
}

TEST_F(ProgramStrings, ProgramStringsWinOverTheLibrarys) {
  EXPECT_EQ(LoadResString(128), "Program 128");
  EXPECT_EQ(LoadResString(63448), "Please read carefully!");
  std::string own;
  ASSERT_TRUE(resources::LoadModuleString(kCalvoroModule, 63448, &own));
  EXPECT_NE(own, "Please read carefully!");
  // A program with another wording of "Version:" shows its own.
  resources::RegisterStringTable("ZARNTEST", {{63447, "Release"}}, true);
  const VersionRecord release = Record(false);
  EXPECT_EQ(FormatSplashVersionText(&release), "ZARN\nRelease 1.10.0.3\n(C) Tessaly");
}

TEST_F(ProgramStrings, TermsInOrderWithTheProgramsHeading) {
  auto s = [](int id) {
    std::string t;
    EXPECT_TRUE(resources::LoadModuleString(kCalvoroModule, uint32_t(id), &t)) << id;
    EXPECT_FALSE(t.empty()) << id;
    return t;
  };
  // The heading on a line of its own: it never runs into the paragraph after it.
  const std::string expected = s(64351) + "\n" + "Please read carefully!" + "\n" + s(64353) + "\n" +
                               s(64354) + "\n" + s(64355) + "\n" + s(64356) + "\n";
  EXPECT_EQ(CCalvoroClient().GetTermsAndConditionsText(), expected);
}

TEST(CalvoroClient, SplashBodyJoinsTheThreeNotices) {
  const std::string body = CCalvoroClient().GetSplashBodyText();
  EXPECT_EQ(body, LoadResString(65361) + LoadResString(65362) + "\n" + LoadResString(65363));
  // The first notice ends in two line breaks, the others in one each.
  EXPECT_EQ(LoadResString(65361).substr(LoadResString(65361).size() - 2), "\n\n");
  EXPECT_EQ(body.back(), '\n');
}

TEST(CalvoroClient, SwitchesNamesAndResourceStrings) {
  const CCalvoroClient client;
  const CClientBase& base = client;
  EXPECT_TRUE(base.Include2ndGps());
  EXPECT_TRUE(base.IncludeChartImport());
  EXPECT_EQ(base.GetLogoFileName(), "QuorvaneLogo");
  EXPECT_EQ(base.GetModuleHandleA(), "CalvoroClient");
  EXPECT_EQ(base.GetDefaultIconHandle().module, "CalvoroClient");
  EXPECT_EQ(base.GetDefaultIconHandle().resource, 101);
  for (int n : {0, -1, 1, 9, 10, 1 << 30, -(1 << 30)}) {
    EXPECT_EQ(base.GenInfoMenuItemText(n), "") << n;
    EXPECT_EQ(base.GenInfoFileName(n), "") << n;
  }
  EXPECT_EQ(LoadResString(129), "\nCalvoro\nCalvoro\n\n\nCalvoro.Document\nCalvoro Document");
  EXPECT_EQ(LoadResString(32920),
            "Display the navigational warning\nDisplay the navigational warning");
  EXPECT_EQ(LoadResString(32953), "Toggle Wrecks\nToggle Wrecks");
  EXPECT_FALSE(LoadResString(57344).empty());
  // Copies copy nothing and stay usable.
  CCalvoroClient copy(client);
  copy = client;
  EXPECT_EQ(copy.GetLogoFileName(), "QuorvaneLogo");
}

TEST(CalvoroToolBars, DumpOfTheTenDefinitions) {
  std::string dump;
  for (const auto& bar : CalvoroToolBars()) {
    dump += Format("%d %dx%d:", bar.id, bar.width, bar.height);
    for (uint32_t id : bar.buttons) dump += id ? Format(" %u", id) : std::string(" -");
    dump += "\n";
  }
  const char* standard =
      " 32839 - 32935 32936 32813 32845 - 32848 32849 - 32774 32771 32773 32772 - 32790 32791 "
      "32792 - 32856 "
      "57648 - 57664\n";
  const char* nav = " 32847 32775 32899 32867 32868 32869 32793 32794\n";
  const char* interfacing = " 32007 32005 32840 32836 32837\n";
  const char* tide = " 32932 32002 - 32939 32940 32881 32001\n";
  const char* wrecks = " 32953 32946 32947 32949 - 32951 32948 32950 - 32952\n";
  const std::string expected =
      std::string("301 16x15:") + standard + "302 32x32:" + standard + "303 16x15:" + nav +
      "304 32x32:" + nav + "305 16x15:" + interfacing + "306 32x32:" + interfacing +
      "309 16x16:" + tide + "310 32x32:" + tide + "311 32x32:" + wrecks + "312 16x15:" + wrecks;
  EXPECT_EQ(dump, expected);
  EXPECT_EQ(FindCalvoroToolBar(307), nullptr);
  ASSERT_NE(FindCalvoroToolBar(312), nullptr);
  EXPECT_EQ(ToolBarImageCount(*FindCalvoroToolBar(301)), 17);
}
