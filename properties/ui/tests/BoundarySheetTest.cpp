// The boundary and boundary mark sheets on real boundaries with scripted
// edits: write-back only after a change, the Remove rule, the 3-mark
// question, name checks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <cmath>

#include "controls/ColourPickerComboEx.h"
#include "controls/EditAngle.h"
#include "controls/ListCtrl.h"
#include "controls/MyMessageBox.h"
#include "dialogs/ui/tests/DialogTestSupport.h"
#include "navigation/objects/Boundary.h"
#include "navigation/objects/BoundaryList.h"
#include "platform/core/Text.h"
#include "properties/ui/BoundaryMarkProperties.h"
#include "properties/ui/BoundaryProperties.h"
#include "properties/ui/tests/SheetTestSupport.h"

using namespace sheettest;

namespace {

CBoundary MakeBoundary(const std::string& name, int marks) {
  CBoundary b;
  b.m_sName = name;
  b.m_sDescription = "Anchorage";
  for (int i = 0; i < marks; ++i) {
    CBoundaryMark m;
    CBoundary::InitialiseMark(m);
    b.MakeUniqueMarkName(m.m_sName);
    m.m_Position = {(-1.0 - 0.01 * i) * M_PI / 180.0, (50.5 + 0.01 * (i % 2)) * M_PI / 180.0};
    b.AddMark(m);
  }
  return b;
}

bool SameBoundary(const CBoundary& a, const CBoundary& b) {
  if (a.m_sName != b.m_sName || a.m_sDescription != b.m_sDescription ||
      a.m_bFilled != b.m_bFilled || a.m_nHatchStyle != b.m_nHatchStyle ||
      a.GetColour() != b.GetColour() || a.GetAlarmOnEntry() != b.GetAlarmOnEntry() ||
      a.GetCount() != b.GetCount())
    return false;
  for (int i = 1; i <= a.GetCount(); ++i)
    if (a.GetMark(i)->m_sName != b.GetMark(i)->m_sName ||
        a.GetMark(i)->m_Position.x != b.GetMark(i)->m_Position.x)
      return false;
  return true;
}

void Select(CBoundaryMarksPP* page, std::vector<int> rows) {
  ClearAllListItemStates(page->GetList());
  for (int r : rows) SetListItemSelectedState(page->GetList(), r, true);
  page->OnSelectionChanged();
}

}  // namespace

TEST(BoundarySheet, OkWithoutEditsWritesNothingAndPagesAreShown) {
  CBoundaryList list;
  CBoundary boundary = MakeBoundary("Harbour", 4);
  const CBoundary before = boundary;
  OnSheet([](CPropertySheet* sheet) {
    qttest::SaveScreenshot(sheet, "BoundarySheet_General");
    sheet->SetActivePage(1);
    qttest::SaveScreenshot(sheet, "BoundarySheet_Marks");
    Press(sheet, IDOK);
  });
  uint8_t changed = 9;
  EXPECT_EQ(DisplayBoundaryProperties(&boundary, &list, &changed, nullptr), IDOK);
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(SameBoundary(boundary, before));
}

TEST(BoundarySheet, MarksPageShowsNameAndPositionsWhole) {
  CBoundaryList list;
  for (int marks : {4, 40}) {
    CBoundary boundary = MakeBoundary("Harbour", marks);
    OnSheet([marks](CPropertySheet* sheet) {
      sheet->SetActivePage(1);
      qttest::ProcessEvents(50);
      auto* page = PageOf<CBoundaryMarksPP>(sheet, 1);
      ExpectColumnsShowWhole(page->GetList(), Format("%d marks, default size", marks));
      if (marks == 4) qttest::SaveScreenshot(sheet, "BoundarySheet_MarksColumns");
      sheet->resize(sheet->width() + 150, sheet->height() + 40);
      qttest::ProcessEvents(50);
      ExpectColumnsShowWhole(page->GetList(), Format("%d marks, enlarged", marks));
      Press(sheet, IDCANCEL);
    });
    uint8_t changed = 0;
    EXPECT_EQ(DisplayBoundaryProperties(&boundary, &list, &changed, nullptr), IDCANCEL);
  }
}

TEST(BoundarySheet, RemoveNeedsThreeMarksLeft) {
  for (int count : {4, 3}) {
    CBoundaryList list;
    CBoundary boundary = MakeBoundary("Harbour", count);
    OnSheet([count](CPropertySheet* sheet) {
      sheet->SetActivePage(1);
      auto* marks = PageOf<CBoundaryMarksPP>(sheet, 1);
      auto* remove = marks->Item<QPushButton>(IDC_BDY_REMOVE);
      auto* props = marks->Item<QPushButton>(IDC_BDY_PROPERTIES);
      // Opened with the first row selected.
      EXPECT_EQ(remove->isEnabled(), count == 4);
      Select(marks, {1});
      EXPECT_EQ(remove->isEnabled(), count == 4);
      EXPECT_TRUE(props->isEnabled());
      std::unique_ptr<QMenu> menu(marks->CreateContextMenu());
      EXPECT_EQ(menu->actions()[2]->isEnabled(), count == 4);
      Select(marks, {1, 2});
      EXPECT_FALSE(remove->isEnabled());
      EXPECT_FALSE(props->isEnabled());
      menu.reset(marks->CreateContextMenu());
      EXPECT_TRUE(menu->actions()[0]->isEnabled());
      EXPECT_FALSE(menu->actions()[1]->isEnabled());
      EXPECT_FALSE(menu->actions()[2]->isEnabled());
      if (count == 4) {
        // Removing one mark (Yes) leaves 3: the list follows, Remove goes off.
        Select(marks, {2});
        AnswerNextBox(IDYES);
        marks->OnRemove();
        EXPECT_EQ(marks->GetList()->GetItemCount(), 3);
        EXPECT_EQ(marks->GetList()->GetItemText(2, 0), "00003");
        EXPECT_FALSE(remove->isEnabled());
      }
      Press(sheet, IDOK);
    });
    uint8_t changed = 0;
    Boxes().clear();
    EXPECT_EQ(DisplayBoundaryProperties(&boundary, &list, &changed, nullptr), IDOK);
    EXPECT_EQ(changed, count == 4 ? 1 : 0);
    EXPECT_EQ(boundary.GetCount(), 3);
    if (count == 4) {
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_EQ(Boxes()[0], "Are you sure you want to remove the selected mark?");
      EXPECT_EQ(boundary.GetMark(3)->m_sName, "BM3");
    }
  }
}

TEST(BoundarySheet, FewerThanThreeMarksAsksAndReopensOnMarks) {
  CBoundaryList list;
  CBoundary boundary = MakeBoundary("New Area", 0);
  Boxes().clear();
  // First run: OK at once; the question is answered Yes.
  OnSheet([](CPropertySheet* sheet) {
    AnswerNextBox(IDYES);
    // Second run: on the Marks page; three marks added, each through the
    // mark sheet: it opens without a position, one is typed and confirmed.
    OnSheet([](CPropertySheet* again) {
      EXPECT_EQ(again->GetActiveIndex(), 1);
      auto* marks = PageOf<CBoundaryMarksPP>(again, 1);
      for (int i = 0; i < 3; ++i) {
        OnSheet([i](CPropertySheet* markSheet) {
          EXPECT_NE(markSheet->windowTitle().indexOf("Mark - BM"), -1);
          auto* lat = markSheet->findChild<CEditAngle*>(QString::number(IDC_BM_LATITUDE));
          auto* lon = markSheet->findChild<CEditAngle*>(QString::number(IDC_BM_LONGITUDE));
          ASSERT_TRUE(lat && lon);
          EXPECT_EQ(lat->GetText(), "");
          EXPECT_EQ(lon->GetText(), "");
          for (auto [edit, text] : {std::pair{lat, Format("41 %02d.000N", 10 * i)},
                                    std::pair{lon, Format("071 %02d.000W", 5 * (i % 2))}}) {
            edit->setText(QString::fromStdString(text));
            emit edit->textEdited(edit->text());
          }
          Press(markSheet, IDOK);
        });
        marks->OnAdd();
      }
      EXPECT_EQ(marks->GetList()->GetItemCount(), 3);
      Press(again, IDOK);
    });
    Press(sheet, IDOK);
  });
  uint8_t changed = 0;
  EXPECT_EQ(DisplayBoundaryProperties(&boundary, &list, &changed, nullptr), IDOK);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0],
            "Boundary -\"New Area\" doesn't contain any marks. A Boundary must consist of at least "
            "3 marks.\nDo you want to add the required mark(s)?");
  EXPECT_EQ(changed, 1);
  ASSERT_EQ(boundary.GetCount(), 3);
  EXPECT_EQ(boundary.GetMark(1)->m_sName, "BM1");
  EXPECT_NEAR(boundary.GetMark(3)->m_Position.y, (41 + 20 / 60.0) * 0.017453292519943295, 1e-9);

  // Two marks, answered No: nothing written, IDCANCEL.
  CBoundary two = MakeBoundary("Two", 2);
  Boxes().clear();
  OnSheet([](CPropertySheet* sheet) {
    AnswerNextBox(IDNO);
    Press(sheet, IDOK);
  });
  EXPECT_EQ(DisplayBoundaryProperties(&two, &list, &changed, nullptr), IDCANCEL);
  EXPECT_EQ(changed, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].rfind("Boundary - \"Two\" only consists of 2 mark(s). ", 0), 0u);
}

TEST(BoundarySheet, DuplicateNamePutsOldNameBackAndFillPatternIsKept) {
  CBoundaryList list;
  list.AddBoundary(MakeBoundary("Harbour", 3));
  list.AddBoundary(MakeBoundary("Bay", 3));
  CBoundary boundary = *list.GetBoundary(1);
  Boxes().clear();
  OnSheet([](CPropertySheet* sheet) {
    auto* general = PageOf<CBoundaryGeneralPP>(sheet, 0);
    auto* name = general->Item<QLineEdit>(IDC_BDY_NAME);
    name->setText("Bay");
    AnswerNextBox(IDOK);
    general->OnKillFocusName();
    EXPECT_EQ(name->text(), "Harbour");
    name->setText("");
    AnswerNextBox(IDOK);
    general->OnKillFocusName();
    EXPECT_EQ(name->text(), "");
    name->setText("Harbour");
    // Filled on, another pattern, filled off again: the pattern is stored.
    auto* filled = general->Item<QCheckBox>(IDC_BDY_FILLED);
    filled->setChecked(false);
    general->OnFilled();
    EXPECT_FALSE(general->Control(IDC_BDY_PATTERN)->isEnabled());
    filled->setChecked(true);
    general->OnFilled();
    general->Item<CPatternComboEx>(IDC_BDY_PATTERN)->SetStyle(HS_HORIZONTAL);
    filled->setChecked(false);
    general->OnFilled();
    Press(sheet, IDOK);
  });
  uint8_t changed = 0;
  EXPECT_EQ(DisplayBoundaryProperties(&boundary, &list, &changed, nullptr), IDOK);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0],
            "A boundary with this name already exists\nPlease specify a different name.");
  EXPECT_EQ(Boxes()[1], "You must specify a boundary name.");
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(boundary.m_sName, "Harbour");
  EXPECT_EQ(boundary.m_bFilled, 0);
  EXPECT_EQ(boundary.m_nHatchStyle, HS_HORIZONTAL);
}

TEST(BoundaryMarkSheet, EmptyOrDuplicateNameKeepsThePageOpen) {
  CBoundary boundary = MakeBoundary("Harbour", 3);
  CBoundaryMark mark = *boundary.GetMark(2);
  Boxes().clear();
  OnSheet([](CPropertySheet* sheet) {
    qttest::SaveScreenshot(sheet, "BoundaryMarkSheet_General");
    auto* general = PageOf<CBoundaryMarkGeneralPP>(sheet, 0);
    auto* name = general->Item<QLineEdit>(IDC_BM_NAME);
    for (const char* bad : {"BM1", ""}) {
      name->setText(bad);
      AnswerNextBox(IDOK);
      Press(sheet, IDOK);
      EXPECT_TRUE(sheet->isVisible()) << bad;
      EXPECT_EQ(name->text(), "BM2");
      // Nor can the tab be changed.
      name->setText(bad);
      AnswerNextBox(IDOK);
      EXPECT_FALSE(sheet->SetActivePage(1));
      EXPECT_EQ(sheet->GetActiveIndex(), 0);
    }
    // Its own name is fine; an invalid latitude is refused on OK with the
    // field named, back on the General page, and the old one stays.
    name->setText("BM2");
    auto* lat = general->Item<CEditLat>(IDC_BM_LATITUDE);
    const QString kept = lat->text();
    lat->setText("abc");
    ASSERT_TRUE(sheet->SetActivePage(1));
    qttest::SaveScreenshot(sheet, "BoundaryMarkSheet_Description");
    std::string refusal;
    qttest::OnNextModal([&refusal](QWidget* w) {
      if (auto* box = qobject_cast<CMyMessageBox*>(w))
        refusal = box->GetTextLabel()->text().toStdString();
      w->close();
    });
    Press(sheet, IDOK);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_EQ(refusal.rfind("Latitude: \"abc\"", 0), 0u) << refusal;
    lat->setText(kept);
    Press(sheet, IDOK);
  });
  uint8_t changed = 9;
  EXPECT_EQ(DisplayBoundaryMarkProperties(&boundary, &mark, &changed), IDOK);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(mark.m_sName, "BM2");
  EXPECT_EQ(mark.m_Position.y, boundary.GetMark(2)->m_Position.y);
  ASSERT_EQ(Boxes().size(), 4u);
  EXPECT_EQ(Boxes()[0], "A mark with this name already exists.\nPlease specify a different name.");
  EXPECT_EQ(Boxes()[2], "You must specify a mark name.");

  // A real edit is written back.
  OnSheet([](CPropertySheet* sheet) {
    PageOf<CBoundaryMarkGeneralPP>(sheet, 0)->Item<QLineEdit>(IDC_BM_NAME)->setText("Pier");
    Press(sheet, IDOK);
  });
  EXPECT_EQ(DisplayBoundaryMarkProperties(&boundary, &mark, &changed), IDOK);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(mark.m_sName, "Pier");
}
