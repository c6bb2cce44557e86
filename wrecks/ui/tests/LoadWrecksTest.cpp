// The wreck loading dialog, offscreen: its bars and caption follow the
// worker, Cancel ends the loading with IDCANCEL, and a worker that cannot
// start still lets the dialog close.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "controls/MyButton.h"
#include "controls/ProgressBar.h"
#include "foundation/AppInfo.h"
#include "platform/core/Text.h"
#include "platform/qt/Wnd.h"
#include "testsupport/WreckData.h"
#include "testsupport/qt/QtTestSupport.h"
#include "widgets/MessageBox.h"
#include "wrecks/WreckList.h"
#include "wrecks/ui/LoadWrecks.h"

namespace {

// Every child with object name, class, text, value, enabled, checked, visible.
void SaveControlTree(QWidget* window, const std::string& name) {
  std::ofstream out(qttest::OutputDir() + name + ".txt");
  out << "window \"" << window->windowTitle().toStdString() << "\"\n";
  for (QWidget* w : window->findChildren<QWidget*>()) {
    std::string textValue, value;
    bool checked = false;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      textValue = b->text().toStdString();
      checked = b->isChecked();
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      textValue = l->text().toStdString();
    } else if (auto* p = qobject_cast<QProgressBar*>(w)) {
      value = Format("%d of %d..%d", p->value(), p->minimum(), p->maximum());
    }
    out << w->objectName().toStdString() << " " << w->metaObject()->className() << " text=\""
        << textValue << "\" value=\"" << value << "\" enabled=" << w->isEnabled()
        << " checked=" << checked << " visible=" << w->isVisible() << "\n";
  }
}

void CopyDemoSet() {
  const std::string demo = std::string(ZARN_SOURCE_DIR "/data/demo/Wrecks/");
  for (const char* name : {"Sep2026.WRK", "Oct2026.WKU", "Nov2026.WKU"}) {
    std::ifstream in(demo + name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    std::ofstream(GetWrecksDataFolder() + name, std::ios::binary) << in.rdbuf();
  }
}

// A dialog whose worker the test drives by hand.
class CManualLoad : public CLoadWrecks {
 public:
  using CLoadWrecks::CLoadWrecks;
  bool Init() { return OnInitDialog(); }
  void Tick() { OnTimer(); }
  void FinishWorker() { m_worker.Run(); }
  void SetProgress(int maximum, int position, int position2, const char* status) {
    m_progress.maximum = maximum;
    m_progress.position = position;
    m_progress.position2 = position2;
    m_progress.SetStatus(status);
  }
  bool m_bStart = true;

 protected:
  bool StartWorker() override { return m_bStart; }
};

}  // namespace

TEST(LoadWrecks, BarsAndCaptionFollowTheWorker) {
  CWreckList full, found;
  CManualLoad dlg;
  dlg.SetData(&full, &found);
  ASSERT_TRUE(dlg.Init());
  dlg.show();
  EXPECT_EQ(dlg.windowTitle().toStdString(), "Loading Wrecks .....");
  ASSERT_NE(FindControl<QProgressBar>(&dlg, 1001), nullptr);
  ASSERT_NE(FindControl<QProgressBar>(&dlg, 1173), nullptr);
  ASSERT_NE(FindControl<QAbstractButton>(&dlg, 2), nullptr);

  // Nothing to show yet: the caption stays.
  dlg.Tick();
  EXPECT_EQ(dlg.windowTitle().toStdString(), "Loading Wrecks .....");
  EXPECT_TRUE(dlg.isVisible());

  dlg.SetProgress(2000, 500, 500, "Loading Wrecks (Sep2026) ......");
  dlg.Tick();
  EXPECT_EQ(dlg.windowTitle().toStdString(), "Loading Wrecks (Sep2026) ......");
  EXPECT_EQ(dlg.GetFileBar()->maximum(), 2000);
  EXPECT_EQ(dlg.GetFileBar()->value(), 500);
  EXPECT_EQ(dlg.GetSecondBar()->value(), 500);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  qttest::SaveScreenshot(&dlg, "load_wrecks_reading");
  SaveControlTree(&dlg, "load_wrecks_reading");

  dlg.SetProgress(120, 90, 14, "Filtering Data...");
  dlg.Tick();
  EXPECT_EQ(dlg.windowTitle().toStdString(), "Filtering Data...");
  EXPECT_EQ(dlg.GetFileBar()->maximum(), 120);
  EXPECT_EQ(dlg.GetFileBar()->value(), 90);
  EXPECT_EQ(dlg.GetSecondBar()->value(), 14);
  EXPECT_TRUE(dlg.isVisible());

  // Done: the dialog ends itself with IDOK.
  dlg.FinishWorker();
  dlg.Tick();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), IDOK);
}

TEST(LoadWrecks, LoadsTheDemoSetModally) {
  CopyDemoSet();
  CWreckList full, found;
  found.SetLatitude(41.4 * 0.017453292519943);
  found.SetLongitude(-71.3 * 0.017453292519943);
  found.SetRadius(10.0);
  CLoadWrecks dlg;
  dlg.SetData(&full, &found);
  dlg.SetSearchAreaOnly(true);
  dlg.GetWorker().SetToday(12, 2026);
  std::string caption;
  qttest::OnNextModal(
      [&caption](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        qttest::SaveScreenshot(modal, "load_wrecks_demo");
        SaveControlTree(modal, "load_wrecks_demo");
      },
      50);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(caption, "Loading Wrecks .....");
  EXPECT_EQ(full.GetSize(), 5101);
  EXPECT_GT(found.GetSize(), 500);
  // The last poll showed the filtering complete.
  EXPECT_EQ(dlg.windowTitle().toStdString(), "Filtering Data...");
  EXPECT_EQ(dlg.GetFileBar()->maximum(), 5101);
  EXPECT_EQ(dlg.GetFileBar()->value(), 5101);
  EXPECT_EQ(dlg.GetSecondBar()->value(), found.GetSize());
}

TEST(LoadWrecks, CancelEndsTheLoadingWithIdCancel) {
  wreckdata::Random random(11);
  ASSERT_TRUE(wreckdata::WriteWreckFile(
      GetWrecksDataFolder() + "Apr2005.WRK", 4, 2005,
      wreckdata::MakeRecords(random, 30000, 1, wreckdata::WreckArea::Demo)));
  CWreckList full, found;
  found.SetLatitude(41.4 * 0.017453292519943);
  found.SetLongitude(-71.3 * 0.017453292519943);
  found.SetRadius(5.0);
  CLoadWrecks dlg;
  dlg.SetData(&full, &found);
  dlg.GetWorker().SetToday(4, 2005);
  // The reading waits at its first progress report until Cancel is pressed,
  // so that the press comes in the middle of the file however fast it reads.
  dlg.GetWorker().SetProgressHook([&dlg] {
    for (int i = 0; i < 10000 && !dlg.GetWorker().IsCancelled(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  qttest::PressOnNextModal(2);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(dlg.GetWorker().IsDone());
  EXPECT_LT(full.GetSize(), 30000);
  // What was read is still filtered.
  CWreckList expected;
  expected.SetGeog(tagXY{found.GetLongitude(), found.GetLatitude()});
  expected.SetRadius(5.0);
  for (const CWreck& w : full.GetData()) expected.AddByPosition(w);
  EXPECT_EQ(found.GetSize(), expected.GetSize());
}

// Closing the window (Escape, the close box) cancels as the button does. The
// worker is held, so a loaded machine cannot let it finish first.
TEST(LoadWrecks, EscapeCancelsToo) {
  CopyDemoSet();
  CWreckList full, found;
  CManualLoad dlg;
  dlg.SetData(&full, &found);
  dlg.GetWorker().SetToday(12, 2026);
  // The worker runs only once the window has been closed: it finds the
  // loading cancelled.
  qttest::OnNextModal([&dlg](QWidget* modal) {
    modal->close();
    dlg.FinishWorker();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(dlg.GetWorker().IsCancelled());
  EXPECT_LT(full.GetSize(), 5101);
}

// A damaged database loads its good lines; what was left out is told in one
// warning before the dialog closes.
TEST(LoadWrecks, DamagedLinesAreToldOnceAfterLoading) {
  const std::string folder = GetWrecksDataFolder();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    std::filesystem::remove_all(entry.path(), error);
  std::string file = wreckdata::PackLine(wreckdata::HeaderText(4, 2005)) + "\r";
  for (int i = 1; i <= 3; ++i)
    file += wreckdata::PackLine(Format("FE%d Wreck\x0F"
                                       "26Ship %d\x0F",
                                       i, i)) +
            "\r";
  file += wreckdata::PackLine(
              "FE4 Wreck\x0F"
              "26Cut short\x0F")
              .substr(0, 9);
  std::ofstream(folder + "Apr2005.WRK", std::ios::binary) << file;

  CWreckList full, found;
  CLoadWrecks dlg;
  dlg.SetData(&full, &found);
  dlg.GetWorker().SetToday(4, 2005);
  std::vector<std::string> boxes;
  std::function<void(QWidget*)> answer = [&](QWidget* modal) {
    if (modal == &dlg) {  // still loading: wait for the box
      qttest::OnNextModal(answer, 20);
      return;
    }
    auto* box = dynamic_cast<CMessageBox*>(modal);
    boxes.push_back(box ? box->GetText() : modal->windowTitle().toStdString());
    qttest::SaveScreenshot(modal, "load_wrecks_damaged");
    qttest::SaveControlTree(modal, "load_wrecks_damaged");
    modal->close();
  };
  qttest::OnNextModal(answer);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(full.GetSize(), 3);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "Parts of the wreck database could not be read and were left out: 1 damaged line was "
            "skipped.");
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    std::filesystem::remove_all(entry.path(), error);
}

TEST(LoadWrecks, ClosesWhenTheWorkerCannotStart) {
  CopyDemoSet();
  CWreckList full, found;
  CManualLoad dlg;
  dlg.m_bStart = false;
  dlg.SetData(&full, &found);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(full.GetSize(), 0);
  EXPECT_EQ(found.GetSize(), 0);
}
