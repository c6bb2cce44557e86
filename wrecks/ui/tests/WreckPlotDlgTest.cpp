// The list of wrecks found (clicks, double clicks, right clicks, a re-sorted
// list) and the plot options (the label boxes, the legend of each symbol
// scheme, the five stored settings), offscreen with mouse events on the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <vector>

#include "controls/ColourPickerComboEx.h"
#include "controls/ListCtrl.h"
#include "controls/MyPropertySheet.h"
#include "platform/core/Text.h"
#include "testsupport/qt/QtTestSupport.h"
#include "wrecks/Wreck.h"
#include "wrecks/WreckList.h"
#include "wrecks/ui/WreckPlotDlg.h"

namespace {

// A '|' in the text stands for the field separator, so a test record stays readable. The text is
// taken by value and one character replaces another, so the caller's string and the length are
// unchanged.
void AddRecord(CWreckList& list, std::string text) {
  for (char& c : text)
    if (c == '|') c = static_cast<char>(kWreckFieldSeparator);
  list.Decode(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// A fresh list reads the stored plot settings.
struct Stored {
  unsigned long colour;
  int size, weight, label, icon;
};
// The settings are read through a new list, so the tests compare what was stored and not what the
// dialog's own list holds in memory. The braces fill Stored by position: colour, size, weight,
// label, icon. Reordering the struct means reordering this line too.
Stored ReadStored() {
  CWreckList fresh;
  return {fresh.GetTextColour(), fresh.GetTextSize(), fresh.GetFontWeight(), fresh.GetLabelMode(),
          fresh.GetIconMode()};
}

// The events go to the viewport, because that is the widget that takes a list's mouse input, and
// its coordinates are those of visualItemRect. A row of -1 picks the empty space. sendEvent
// delivers at once, so a caller can check the result on its next line.
void Mouse(CListCtrl* list, int row, QEvent::Type type, Qt::MouseButton button) {
  // A row's first cell, or the empty space below the last row.
  const QPoint at = row >= 0 ? list->visualItemRect(list->item(row, 0)).center()
                             : QPoint(5, list->viewport()->height() - 3);
  QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), button, button, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &event);
  // A press or double click is completed with its release, as a real mouse would do, so the list
  // is not left with a button held down. On a release no button remains down, hence NoButton as
  // the state.
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), button,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
  }
}

// The list order (Zephyr, Anna, Maria) differs from the order by name and from the order by number
// (30, 10, 20), so a row taken for a list index shows up once the rows are sorted. Maria has no
// field 28.
void FillThree(CWreckList& list) {
  AddRecord(list, "FE30 Wreck|0851.10,1.35|26Zephyr|28British|");
  AddRecord(list, "FE10 Wreck|0851.20,1.40|26Anna|28German|");
  AddRecord(list, "FE20 Wreck|0851.30,1.45|26Maria|");
}

}  // namespace

TEST(WrecksDlg, ClickShowsOkAndDoubleClickReturnsTheWreck) {
  CWreckList list;
  FillThree(list);
  CWrecksDlg dlg;
  dlg.SetData(&list);
  // The starting values are the opposite of what is expected, and -2 is neither a row nor the -1
  // of no selection, so the test fails if the callback never runs.
  bool okAfterClick = false, okAfterEmpty = true;
  int selectedAfterEmpty = -2;
  const int r = [&] {
    // The callback has to be registered before DoModal, which does not return until the dialog
    // ends. The clicks therefore happen inside the callback, and what they showed is kept in the
    // outer variables.
    qttest::OnNextModal([&](QWidget*) {
      CMyListCtrl* ctrl = dlg.GetListCtrl();
      EXPECT_EQ(ctrl->GetItemCount(), 3);
      // Row 1 is the second record added: column 1 holds its name, and column 0 holds 10, the
      // number out of "FE10 Wreck".
      EXPECT_EQ(ctrl->GetItemText(1, 1), "Anna");
      EXPECT_EQ(ctrl->GetItemText(1, 0), "10");
      EXPECT_FALSE(dlg.GetOkButton()->isVisible());
      Mouse(ctrl, 1, QEvent::MouseButtonPress, Qt::LeftButton);
      okAfterClick = dlg.GetOkButton()->isVisible();
      EXPECT_EQ(dlg.GetSelected(), 1);
      qttest::ProcessEvents();
      qttest::SaveScreenshot(&dlg, "WrecksDlg_clicked");
      // A click below the last row hides OK again but leaves the selection at 1, so a visible OK
      // button, and not GetSelected, tells whether a choice can be confirmed.
      Mouse(ctrl, -1, QEvent::MouseButtonPress, Qt::LeftButton);
      okAfterEmpty = dlg.GetOkButton()->isVisible();
      selectedAfterEmpty = dlg.GetSelected();
      // The double click both selects row 2 and ends the dialog with IDOK, so it has to be the
      // last action here.
      Mouse(ctrl, 2, QEvent::MouseButtonDblClick, Qt::LeftButton);
    });
    return dlg.DoModal();
  }();
  EXPECT_TRUE(okAfterClick);
  EXPECT_FALSE(okAfterEmpty);
  EXPECT_EQ(selectedAfterEmpty, 1);  // kept, but OK cannot be pressed
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(dlg.GetSelected(), 2);
}

// Each wreck is listed at the position a search by area measures from,
// marked with its datum: the WGS 84 one where the record has it, else the
// one in the record's own datum; a record with neither shows none.
TEST(WrecksDlg, RowsShowThePositionSearchedAndItsDatum) {
  // In these records 06 carries the position in the record's own datum, 07 that datum, 08 the WGS
  // 84 position and 26 the name. The four records cover both positions, own position with datum,
  // own position without datum, and no position.
  CWreckList list;
  AddRecord(list, "FE1 Wreck|0650.30,-1.20|07OGB|0851.10,1.35|26Both|");
  AddRecord(list, "FE2 Wreck|0650.30,-1.20|07OGB|26Spirit|");
  AddRecord(list, "FE3 Wreck|0650.40,-1.30|26Undated|");
  AddRecord(list, "FE4 Wreck|26Nowhere|");
  CWrecksDlg dlg;
  dlg.SetData(&list);
  std::vector<std::vector<std::string>> rows;
  qttest::OnNextModal([&](QWidget*) {
    CMyListCtrl* ctrl = dlg.GetListCtrl();
    // Columns 1 to 4 are name, latitude, longitude and datum. They are copied out while the dialog
    // is open and compared after it has closed.
    for (int row = 0; row < ctrl->GetItemCount(); ++row)
      rows.push_back({ctrl->GetItemText(row, 1), ctrl->GetItemText(row, 2),
                      ctrl->GetItemText(row, 3), ctrl->GetItemText(row, 4)});
    qttest::SaveScreenshot(&dlg, "WrecksDlg_datums");
    dlg.EndDialog(IDCANCEL);
  });
  dlg.DoModal();
  // This has to be an ASSERT, since the checks below index rows 0 to 3.
  ASSERT_EQ(rows.size(), 4u);
  const CWreck& both = list.ElementAt(0);
  const CWreck& spirit = list.ElementAt(1);
  const CWreck& undated = list.ElementAt(2);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Both", both.GetWgs84PositionLatitudeStr(),
                                               both.GetWgs84PositionLongitudeStr(), "WGS84"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"Spirit", spirit.GetPositionLatitudeStr(),
                                               spirit.GetPositionLongitudeStr(),
                                               "ORDNANCE SURVEY OF GREAT BRITAIN (1936)"}));
  // The row is compared with the record's own strings, which would also match if both were empty.
  // This makes sure a latitude was really shown.
  EXPECT_FALSE(rows[1][1].empty());
  EXPECT_EQ(rows[2],
            (std::vector<std::string>{"Undated", undated.GetPositionLatitudeStr(),
                                      undated.GetPositionLongitudeStr(), "Datum unknown"}));
  EXPECT_EQ(rows[3], (std::vector<std::string>{"Nowhere", "", "", ""}));
}

TEST(WrecksDlg, SortedRowsStillGiveTheListIndex) {
  CWreckList list;
  FillThree(list);
  CWrecksDlg dlg;
  dlg.SetData(&list);
  qttest::OnNextModal([&](QWidget*) {
    // After sorting by name Zephyr stands in row 2 but is still element 0 of the list. A dialog
    // that returned the row would give 2, which is Maria.
    dlg.GetListCtrl()->SortByColumn(1, true);  // Anna, Maria, Zephyr
    EXPECT_EQ(dlg.GetListCtrl()->GetItemText(0, 1), "Anna");
    Mouse(dlg.GetListCtrl(), 2, QEvent::MouseButtonDblClick, Qt::LeftButton);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetSelected(), 0);  // Zephyr is the list's first wreck
  EXPECT_EQ(list.GetAt(dlg.GetSelected()).GetName(), "Zephyr");
}

TEST(WrecksDlg, RightClickShowsThePropertiesAndTheListStays) {
  CWreckList list;
  FillThree(list);
  CWrecksDlg dlg;
  dlg.SetData(&list);
  std::string sheetTitle;
  bool listOpen = false;
  qttest::OnNextModal([&](QWidget*) {
    // The inner callback is set before the right click, because the property sheet is modal and
    // the click does not return until something closes it. The sheet's title is the number of the
    // wreck in row 1, which is 10.
    qttest::OnNextModal([&](QWidget* sheet) {
      sheetTitle = sheet->windowTitle().toStdString();
      static_cast<CMyPropertySheet*>(sheet)->EndDialog(IDOK);
    });
    Mouse(dlg.GetListCtrl(), 1, QEvent::MouseButtonPress, Qt::RightButton);
    // Read after the sheet has closed, so it shows that the list dialog outlived the sheet.
    listOpen = dlg.isVisible();
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(sheetTitle, "10");
  EXPECT_TRUE(listOpen);
  // A right click only shows the properties: the selection is still the -1 it has before a left
  // click.
  EXPECT_EQ(dlg.GetSelected(), -1);
}

TEST(WrecksDlg, EmptyListNeverOffersOk) {
  CWreckList list;
  CWrecksDlg dlg;
  dlg.SetData(&list);
  qttest::OnNextModal([&](QWidget*) {
    // With no rows, the empty space is the only place to click. Closing the window then has to
    // count as a cancel.
    Mouse(dlg.GetListCtrl(), -1, QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_FALSE(dlg.GetOkButton()->isVisible());
    qttest::SaveScreenshot(&dlg, "WrecksDlg_empty");
    dlg.GetListCtrl()->window()->close();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.GetSelected(), -1);
}

TEST(LabelComboBoxes, FontWeightItemsAndValues) {
  CFontWeightComboBox weight;
  struct Case {
    int stored;
    const char* item;
    int read;
  };
  // A weight need not be a round value: 7 selects Bold and reads back as 700, and 950 selects
  // Heavy and reads back as 900. For 1000 and -5 there is no item, so the box shows nothing and
  // reads back as -1.
  const Case cases[] = {{400, "Normal", 400}, {7, "Bold", 700},    {700, "Bold", 700},
                        {0, "Don't Care", 0}, {950, "Heavy", 900}, {1000, "", -1},
                        {-5, "", -1}};
  for (const Case& c : cases) {
    weight.SelectFontWeight(c.stored);
    EXPECT_EQ(weight.currentText().toStdString(), c.item) << c.stored;
    EXPECT_EQ(weight.GetSelectedWeight(), c.read) << c.stored;
  }
  // The loop has selected a weight seven times on one box, so a box filled again at each selection
  // would hold more than 10 items.
  EXPECT_EQ(weight.count(), 10);  // filled once
  CLabelPositionComboBox position;
  position.SelectLabelPosition(LABEL_BOTTOM);
  EXPECT_EQ(position.currentText().toStdString(), "Bottom");
  // A value without an item has to clear the box; otherwise Bottom from the selection before would
  // still show.
  position.SelectLabelPosition(6);
  EXPECT_EQ(position.currentIndex(), -1);
  CLabelTextSizeComboBox size;
  size.SelectTextSize(4);
  EXPECT_EQ(size.currentText().toStdString(), "Extra Large");
}

TEST(WreckPlotDlg, OkWritesTheFiveSettingsAndWeight7BecomesBold700) {
  CWreckList list;
  // The old weight 7 is shown as Bold, and OK writes what the box reads back, so 700 replaces it.
  // Colour and size are not touched in the dialog and have to come back as set here.
  list.SetFontWeight(7);
  list.SetTextColour(0x0000FF);
  list.SetTextSize(TEXT_SIZE_2);
  list.SetLabelMode(LABEL_RIGHT);
  list.SetIconMode(1);
  CWreckPlotDlg dlg;
  dlg.SetData(&list);
  qttest::OnNextModal([&](QWidget*) {
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Wreck Icons");
    EXPECT_EQ(dlg.findChild<QComboBox*>("32505")->currentText().toStdString(), "Bold");
    EXPECT_TRUE(dlg.GetRadio(1)->isChecked());
    dlg.GetRadio(3)->click();  // State
    // The enum value serves as the item index, so the items of this box have to stay in the order
    // of LABEL_MODE.
    dlg.findChild<QComboBox*>("32516")->setCurrentIndex(LABEL_TOP);
    dlg.findChild<QPushButton*>(QString::number(IDOK))->click();
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  const Stored s = ReadStored();
  EXPECT_EQ(s.colour, 0x0000FFu);
  EXPECT_EQ(s.size, TEXT_SIZE_2);
  EXPECT_EQ(s.weight, 700);
  EXPECT_EQ(s.label, LABEL_TOP);
  EXPECT_EQ(s.icon, 3);
}

TEST(WreckPlotDlg, StoredValuesWithoutAnItemAreKeptAndCancelChangesNothing) {
  CWreckList list;
  list.SetFontWeight(1200);
  list.SetTextColour(0x123456);  // not a colour of the picker
  list.SetTextSize(static_cast<TEXT_SIZE>(9));
  list.SetLabelMode(static_cast<LABEL_MODE>(8));
  list.SetIconMode(7);
  // Cancel comes first and the same list serves both rounds: if Cancel changed a setting, the OK
  // round would start from wrong values and fail as well.
  for (int button : {IDCANCEL, IDOK}) {
    CWreckPlotDlg dlg;
    dlg.SetData(&list);
    qttest::OnNextModal([&](QWidget*) {
      // Icon mode 7 matches none of the schemes 0 to 5, so no radio button is checked and the
      // legend texts stay empty.
      for (int mode = 0; mode < 6; ++mode) EXPECT_FALSE(dlg.GetRadio(mode)->isChecked());
      for (int cell = 0; cell < CWreckPlotDlg::kLegendCells; ++cell)
        EXPECT_TRUE(dlg.GetLegendText(cell)->text().isEmpty());
      EXPECT_EQ(dlg.findChild<QComboBox*>("32517")->currentIndex(), -1);
      dlg.findChild<QPushButton*>(QString::number(button))->click();
    });
    EXPECT_EQ(dlg.DoModal(), button);
    const Stored s = ReadStored();
    // A box without a selection reads back as -1, which OK must not write over the stored value:
    // 1200 has to survive both buttons.
    EXPECT_EQ(s.weight, 1200) << button;
    EXPECT_EQ(s.colour, 0x123456u) << button;
    EXPECT_EQ(s.size, 9) << button;
    EXPECT_EQ(s.label, 8) << button;
    EXPECT_EQ(s.icon, 7) << button;
  }
}

TEST(WreckPlotDlg, LegendOfEachSymbolScheme) {
  CWreckList list;
  list.SetIconMode(0);
  CWreckPlotDlg dlg;
  dlg.SetData(&list);
  // Texts of the nine cells in reading order, per mode.
  const std::vector<std::vector<std::string>> legends = {
      {"British", "German", "French", "Dutch", "Spanish", "Norwegian", "Swedish", "Irish",
       "Faeroese"},
      {"Non Dangerous", "Dangerous", "Diffuser", "Distributed Remains", "Mast(s) Showing",
       "Snag/Stump", "Hull Showing", "Foul Ground", "Ground Tackle"},
      {"Historic", "Existence Doubtful", "", "Military", "Military Historic", "", "", "", ""},
      {"Live", "Dead", "", "Lift", "Abeyance", "", "", "", ""},
      {"Always Dry", "Partly Submerged", "Always Under Water", "", "", "", "", "", ""},
      {"Poor", "Good", "", "Reported", "Information", "", "", "", ""}};
  // In the order of the radio buttons, 0 to 5, and used only to name the screenshots.
  const char* names[6] = {"Country", "Wreck", "Status", "State", "Depth", "Quality"};
  qttest::OnNextModal([&](QWidget*) {
    for (int mode = 0; mode < 6; ++mode) {
      dlg.GetRadio(mode)->click();
      for (int other = 0; other < 6; ++other)
        EXPECT_EQ(dlg.GetRadio(other)->isChecked(), other == mode);
      // The rows of the table above hold nine texts, so kLegendCells must not grow beyond nine
      // without the table growing too.
      for (int cell = 0; cell < CWreckPlotDlg::kLegendCells; ++cell) {
        EXPECT_EQ(dlg.GetLegendText(cell)->text().toStdString(), legends[mode][cell])
            << mode << " " << cell;
        // The icon is expected in cells with an empty text as well, such as cell 2 of Status.
        EXPECT_FALSE(dlg.GetLegendIcon(cell)->pixmap().isNull()) << mode << " " << cell;
      }
      qttest::ProcessEvents();
      qttest::SaveScreenshot(&dlg, std::string("WreckPlotDlg_") + names[mode]);
    }
    dlg.findChild<QPushButton*>(QString::number(IDCANCEL))->click();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // The last click chose mode 5, but the dialog was cancelled, so the stored mode is still the 0
  // set at the start.
  EXPECT_EQ(ReadStored().icon, 0);
}
