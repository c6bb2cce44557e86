// The tidal stream loading dialog: a complete load ends with IDOK and every
// present stream computed; Cancel ends with IDCANCEL and the worker joined.
#include <gtest/gtest.h>

#include "controls/MyButton.h"
#include "controls/ProgressBar.h"
#include "foundation/AppInfo.h"
#include "testsupport/qt/QtTestSupport.h"
#include "tide/TidalDiamond.h"
#include "tide/TideEngine.h"
#include "tide/tests/TideFixtures.h"
#include "tide/ui/LoadTides.h"

using namespace tidetest;

namespace {
constexpr int kLoadTidesYear = 2024;

void WriteSolent(int count) {
  std::vector<DiamondRecord> list(static_cast<size_t>(count));
  for (size_t i = 0; i < list.size(); ++i) {
    list[i].rows = StreamRows();
    list[i].port = i % 2 ? 1 : 258;
  }
  WriteDiamondFile(GetTidesDataFolder() + "Solent.TDD", list);
}
}  // namespace

TEST(LoadTides, CompleteLoadComputesEveryStream) {
  WriteStreamYear(kLoadTidesYear, {Port("1", "DOVER"), Port("258", "Calais")});
  WriteSolent(12);
  CTideEngine engine;
  CTidalDiamond diamonds;
  diamonds.SetName("Solent");
  CLoadTides dlg;
  dlg.SetData(kLoadTidesYear, &engine, &diamonds);
  bool shot = false;
  qttest::OnNextModal([&](QWidget* w) {
    qttest::SaveScreenshot(w, "tide_load_tides");
    shot = true;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(shot);
  EXPECT_EQ(engine.GetYear(), kLoadTidesYear);
  ASSERT_EQ(diamonds.GetCount(), 12u);
  for (const auto& rec : diamonds.Records()) EXPECT_GT(rec.m_dRate, 0);
  EXPECT_EQ(dlg.GetProgressBar()->maximum(), 12);
  EXPECT_EQ(dlg.GetProgressBar()->value(), 12);
  EXPECT_EQ(dlg.GetButton()->text(), "OK");
  EXPECT_EQ(dlg.windowTitle(), "Loading Tidal Streams .....");
}

TEST(LoadTides, CancelEndsWithIdCancelBeforeTheLastDiamond) {
  WriteStreamYear(kLoadTidesYear, {Port("1", "DOVER"), Port("258", "Calais")});
  WriteSolent(2000);
  CTideEngine engine;
  CTidalDiamond diamonds;
  diamonds.SetName("Solent");
  CLoadTides dlg;
  dlg.SetData(kLoadTidesYear, &engine, &diamonds);
  qttest::OnNextModal([&](QWidget* w) {
    // Cancel once the worker is computing streams (the year and the file
    // are read by then).
    qttest::WaitFor([&] { return dlg.GetWorker().GetTotal() > 0; }, 20000);
    FindControl<QPushButton>(w, IDCANCEL)->click();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // The worker stopped between diamonds, not after the last one.
  EXPECT_LT(dlg.GetWorker().GetProgress(), dlg.GetWorker().GetTotal());
  EXPECT_TRUE(dlg.GetWorker().IsDone());
  EXPECT_TRUE(dlg.GetWorker().IsCancelled());
}
