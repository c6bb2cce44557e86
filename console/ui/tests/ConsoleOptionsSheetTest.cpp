// The console options sheet: its pages by the branding library, the write
// back only after a click and OK, and a screenshot of every page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>

#include "console/ui/ConsoleOptionsSheet.h"
#include "platform/core/DialogIds.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

QTabWidget* Tabs(QWidget* w) { return w->findChild<QTabWidget*>(); }

// Finds the button by its object name, which is the id in decimal. It returns right after the
// click, since that may close the dialog the buttons belong to. A missing id is recorded as a
// failure without ending the test.
void Press(QWidget* w, int id) {
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->objectName() == QString::number(id)) {
      b->click();
      return;
    }
  ADD_FAILURE() << "no button " << id;
}

}  // namespace

TEST(ConsoleOptionsSheet, SevenPagesWithASecondGpsAndEachPageShot) {
  // The program's question: its branding includes a second GPS.
  SetConsoleInclude2ndGpsFunction([] { return true; });
  tagConsoleOptions o;
  o.secondGpsMask = 1;
  uint8_t changed = 0;
  int pages = 0;
  // Registered before the call because EditConsoleOptions runs the dialog modally: it returns only
  // once this handler has pressed a button.
  qttest::OnNextModal([&](QWidget* w) {
    QTabWidget* tabs = Tabs(w);
    pages = tabs->count();
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      ASSERT_TRUE(qttest::DeliverPostedEvents());
      qttest::SaveScreenshot(w, "console_options_page_" + std::to_string(i + 1));
    }
    // isVisible() is true only if the parents are shown too, and a tab widget hides all but its
    // current page, so the page must be brought up before its boxes are counted.
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    QWidget* page = tabs->widget(1);
    EXPECT_EQ(tabs->tabText(1).toStdString(), "2nd GPS");
    int shown = 0;
    for (QCheckBox* c : page->findChildren<QCheckBox*>()) shown += c->isVisible();
    EXPECT_EQ(shown, 1);
    Press(w, IDCANCEL);
  });
  EXPECT_EQ(EditConsoleOptions(&o, &changed), IDCANCEL);
  EXPECT_EQ(pages, 7);
  // The function is program-wide state; left set, it would change the pages seen by later tests.
  SetConsoleInclude2ndGpsFunction({});
}

TEST(ConsoleOptionsSheet, SixPagesWithoutASecondGps) {
  SetConsoleInclude2ndGpsFunction([] { return false; });
  tagConsoleOptions o;
  uint8_t changed = 0;
  QStringList titles;
  qttest::OnNextModal([&](QWidget* w) {
    for (int i = 0; i < Tabs(w)->count(); ++i) titles << Tabs(w)->tabText(i);
    Press(w, IDOK);
  });
  EXPECT_EQ(EditConsoleOptions(&o, &changed), IDOK);
  EXPECT_EQ(titles.join(",").toStdString(),
            "Vessel,Vessel Cursor,Active Waypoint,Tide,Active Target,AIS Target");
  EXPECT_EQ(changed, 0);
  SetConsoleInclude2ndGpsFunction({});
}

TEST(ConsoleOptionsSheet, OkAfterClicksWritesBackAndCancelDoesNot) {
  tagConsoleOptions o;
  o.alignment = 0x4000;
  uint8_t changed = 0;
  // Tide page: Drift off.
  qttest::OnNextModal([&](QWidget* w) {
    // Tide has index 3 in the six-page layout; a 2nd GPS page at index 1 would move it to 4.
    Tabs(w)->setCurrentIndex(3);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    QCheckBox* drift = Tabs(w)->widget(3)->findChild<QCheckBox*>("222");
    ASSERT_TRUE(drift);
    EXPECT_TRUE(drift->isChecked());
    drift->click();
    Press(w, IDOK);
  });
  EXPECT_EQ(EditConsoleOptions(&o, &changed), IDOK);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(o.tideMask, 1);
  // No control is touched for this value, so it must come through the write-back intact.
  EXPECT_EQ(o.alignment, 0x4000);

  // A click and Cancel: nothing changes.
  changed = 0;
  qttest::OnNextModal([&](QWidget* w) {
    Tabs(w)->widget(0)->findChild<QCheckBox*>("8092")->click();
    Press(w, IDCANCEL);
  });
  EXPECT_EQ(EditConsoleOptions(&o, &changed), IDCANCEL);
  EXPECT_EQ(o.vesselMask, 0x3F);

  // Twice the same box and OK: written back, values unchanged, flag set.
  changed = 0;
  qttest::OnNextModal([&](QWidget* w) {
    QCheckBox* pos = Tabs(w)->widget(0)->findChild<QCheckBox*>("8092");
    // The second click undoes the first, so the mask is 0x3F again; the raised flag shows that
    // clicks count, not a comparison of values.
    pos->click();
    pos->click();
    Press(w, IDOK);
  });
  EXPECT_EQ(EditConsoleOptions(&o, &changed), IDOK);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(o.vesselMask, 0x3F);
}
