// The branding pictures: strips that match their tool bars, the splash
// picture, the icons, and the resolver's search order.
#include <gtest/gtest.h>

#include <QIcon>

#include "controls/BaseAboutDlg.h"
#include "foundation/ColourPalette.h"
#include "foundation/Dib.h"
#include "platform/core/Resources.h"
#include "platform/qt/MDIFrameWnd.h"
#include "resources/CalvoroClient.h"
#include "resources/CalvoroToolBars.h"
#include "resources/ui/CalvoroPictures.h"
#include "testsupport/qt/QtTestSupport.h"
#include "widgets/ExtToolBar.h"
#include "widgets/ResourceBitmaps.h"

namespace {

// Installs the client's branding for one test and takes it out in the destructor, so a failed
// ASSERT, which returns early, still leaves nothing behind for the next test. The tests declare
// the client first, because locals are destroyed in reverse order and the client then outlives the
// scope.
struct ResolverScope {
  explicit ResolverScope(const CClientBase* client) { InstallBrandingResources(client); }
  ~ResolverScope() {
    InstallBrandingResources(nullptr);
    SetPaletteBitmapResolver({});
  }
};

}  // namespace

TEST(CalvoroPictures, EveryToolBarHasAnEightBitStripOfItsCells) {
  const Quorvane::Calvoro::CCalvoroClient client;
  ResolverScope scope(&client);
  for (const auto& bar : CalvoroToolBars()) {
    tagPaletteBitmap256 record{};
    ASSERT_EQ(LoadPaletteBitmap256(&record, bar.id, LR_CREATEDIBSECTION, kCalvoroModule), 1)
        << bar.id;
    const QImage image = DibToQImage(record.bitmap);
    // The strip has no cell for the zero ids in a bar's button list, so the width follows from the
    // image count and not from the length of that list.
    EXPECT_EQ(image.width(), bar.width * ToolBarImageCount(bar)) << bar.id;
    EXPECT_EQ(image.height(), bar.height) << bar.id;
    EXPECT_EQ(GetDIBFullColourCount(record.bitmap.data()), 256) << bar.id;
  }
  // The splash picture by name.
  tagPaletteBitmap256 splash{};
  ASSERT_EQ(
      LoadPaletteBitmap256ByName(&splash, IDB_SPLASH_BITMAP, LR_CREATEDIBSECTION, kCalvoroModule),
      1);
  const QImage image = DibToQImage(splash.bitmap);
  EXPECT_EQ(image.size(), QSize(630, 400));
  image.save(QString::fromStdString(qttest::OutputDir() + "calvoro-splash.png"));
  // The name and the tagline (white) stay above y 110, where the splash
  // window writes the version line; they are there above it.
  auto whiteIn = [&](int top, int bottom) {
    // Counts exact white only, in columns 30 to 419 and from top up to but not including bottom; a
    // blended edge pixel does not count.
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 30; x < 420; ++x) n += image.pixelColor(x, y) == QColor(255, 255, 255) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(whiteIn(110, 150), 0);
  // Without this count a picture with no text at all would pass the check above.
  EXPECT_GT(whiteIn(0, 110), 100);
}

TEST(CalvoroPictures, ProgramPicturesComeFirstAndUnknownModulesGetNothing) {
  int programAsked = 0;
  // Stands in for the program's own resolver: it knows one picture, answers the rest with an empty
  // string and counts how often it is asked.
  const PaletteBitmapResolver program = [&](const std::string& resource,
                                            const char*) -> std::string {
    ++programAsked;
    return resource == "#301" ? "/program/301.bmp" : std::string();
  };
  const PaletteBitmapResolver chain = ChainCalvoroBitmaps(program);
  EXPECT_EQ(chain("#301", nullptr), "/program/301.bmp");
  EXPECT_NE(chain("#302", nullptr), "");  // the library's, after the program
  // The library's module is answered by the library only.
  const int before = programAsked;
  EXPECT_NE(chain("#301", kCalvoroModule), "/program/301.bmp");
  EXPECT_NE(chain("#301", "calvoroclient"), "");
  EXPECT_EQ(programAsked, before);
  EXPECT_EQ(chain("#999", kCalvoroModule), "");
  EXPECT_EQ(chain("#302", "Mapolin"), "");
}

TEST(CalvoroPictures, IconsAndToolBarPictureHook) {
  const Quorvane::Calvoro::CCalvoroClient client;
  ResolverScope scope(&client);
  EXPECT_FALSE(LoadIconHandle(client.GetDefaultIconHandle()).isNull());
  EXPECT_FALSE(CalvoroIcon(129).isNull());
  EXPECT_TRUE(CalvoroIcon(102).isNull());
  // The module name has to match too, not just the icon number.
  EXPECT_TRUE(LoadIconHandle(IconHandle{"Mapolin", 101}).isNull());

  // Declared after the scope, so the frame and its bar are gone before the branding is taken out.
  CMDIFrameWnd frame;
  auto* bar = new CExtToolBar(&frame);
  const auto* def = FindCalvoroToolBar(303);
  ASSERT_TRUE(bar->Create(&frame, 303, "Nav Aids", def->buttons, 16));
  EXPECT_EQ(bar->LoadTrueColourToolBar(303), 1);
  EXPECT_FALSE(bar->GetButtonImage(32847).isNull());
  EXPECT_FALSE(bar->GetButtonImage(32794).isNull());
  frame.resize(500, 120);
  frame.show();
  // Showing the frame leaves layout and paint events queued; they have to run before the
  // screenshot.
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_NE(qttest::SaveScreenshot(&frame, "calvoro-navaids-toolbar"), "");
}

// Needs no ResolverScope, as the box gets the client directly through SetContent.
TEST(CalvoroPictures, AboutBoxShowsTheBrandingNotices) {
  const Quorvane::Calvoro::CCalvoroClient client;
  CBaseAboutDlg box;
  const VersionRecord version{
      "ZARN", "ZARN", "Chart plotter", "Tessaly Limited", "(C) Tessaly", {1, 2, 3, 4}, false};
  box.SetContent(version, &client);
  const std::string text = box.GetText();
  EXPECT_NE(text.find("Version 1.2.3.4"), std::string::npos);
  EXPECT_NE(text.find(LoadResString(65362)), std::string::npos);
  EXPECT_NE(qttest::SaveScreenshot(&box, "calvoro-about"), "");
}
