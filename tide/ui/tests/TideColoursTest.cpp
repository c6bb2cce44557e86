// The colours dialog (each choice applied and saved at once) and the tidal
// data notice (OK only while its box is ticked).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "controls/MyButton.h"
#include "foundation/SettingsStore.h"
#include "testsupport/qt/QtTestSupport.h"
#include "tide/ui/TideColoursDlg.h"
#include "tide/ui/TideWnd.h"

TEST(TideColoursDlg, ChoicesAreAppliedAndSavedAtOnce) {
  CTideView view;
  EXPECT_EQ(view.GetGridColour(), 0xFFFFFFu);
  EXPECT_EQ(view.GetTideCurveColour(), 0xFFFF00u);
  CTideColoursDlg dlg;
  dlg.m_pView = &view;
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.GetButton(19485)->GetColour(), 0xFFFFFFu);
  EXPECT_EQ(dlg.GetButton(19484)->GetColour(), 0x0000FFu);
  dlg.SendMessage(CColourSelect::Message(), 19485, 0x123456);
  EXPECT_EQ(view.GetGridColour(), 0x123456u);
  EXPECT_EQ(CSettingsStore::GetUInt("TideWnd", "GridColour", 0), 0x123456u);
  dlg.OnColourSelect(19483, 0x202020);
  EXPECT_EQ(view.GetBackgroundColour(), 0x202020u);
  dlg.OnColourSelect(4242, 0x1);  // not a colour button
  dlg.show();
  qttest::SaveScreenshot(&dlg, "tide_colours");
  CTideView again;
  EXPECT_EQ(again.GetGridColour(), 0x123456u);
}

TEST(TideDisclaimer, OkOnlyWhileTicked) {
  CTideDisclaimer dlg;
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.m_pTitle->text(), "Tides");
  EXPECT_FALSE(dlg.m_pOk->isVisibleTo(&dlg));
  EXPECT_TRUE(dlg.m_pCancel->isVisibleTo(&dlg));
  EXPECT_FALSE(dlg.m_pNotice->toPlainText().isEmpty());
  dlg.m_pAccept->click();
  EXPECT_TRUE(dlg.m_pOk->isVisibleTo(&dlg));
  dlg.m_pAccept->click();
  EXPECT_FALSE(dlg.m_pOk->isVisibleTo(&dlg));
  dlg.show();
  qttest::SaveScreenshot(&dlg, "tide_disclaimer");

  CTideDisclaimer titled;
  titled.SetTitle("ZARN Tides");
  qttest::OnNextModal([](QWidget* w) {
    auto* d = static_cast<CTideDisclaimer*>(w);
    EXPECT_EQ(d->m_pTitle->text(), "ZARN Tides");
    d->m_pAccept->click();
    d->m_pOk->click();
  });
  EXPECT_EQ(titled.DoModal(), IDOK);
  CTideDisclaimer cancelled;
  qttest::PressOnNextModal(IDCANCEL);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}
