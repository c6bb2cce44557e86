// The check every dialog and property sheet makes of its number fields on
// OK: typed text that is no number of the field's kind and range is refused
// by a box that names the field (from its label) and what it takes, the
// dialog stays open and the field has the focus; a field the user did not
// type into passes with the program's value.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <vector>

#include "controls/EditAngle.h"
#include "controls/EditReal.h"
#include "controls/MyMessageBox.h"
#include "foundation/NoValue.h"
#include "platform/core/DialogIds.h"
#include "platform/qt/CheckedField.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/PropertySheet.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

// Answers the message boxes with OK while it lives, keeping their texts.
class Boxes {
 public:
  Boxes() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<CMyMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      texts.push_back(box->GetTextLabel()->text().toStdString());
      box->GetButton(IDOK)->click();
    });
    m_timer.start(5);
  }
  std::vector<std::string> texts;

 private:
  QTimer m_timer;
};

void TypeOver(QLineEdit* field, const char* text) {
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, text);
}

// A dialog of a radius (a grid row with its label), a count (in a form) and
// a latitude; OK counts.
class CTestDlg : public CDialog {
 public:
  CTestDlg() {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    radius = new CEditReal(this, 1001);
    radius->SetFormat(6, 1);
    radius->SetRange(0, 100, "NM");
    radius->SetReal(0.5);
    grid->addWidget(new QLabel("Arrival &Radius:", this), 0, 0);
    grid->addWidget(radius, 0, 1);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    count = new CEditInt(this, 1002);
    count->SetLength(3);
    count->SetRange(1, 999, "seconds");
    count->SetInteger(5);
    form->addRow("Timeout Interval", count);
    latitude = new CEditLat(this, 1003);
    latitude->SetAngle(0.7);
    form->addRow("Latitude:", latitude);
    bearing = new CEditGyro(this, 1004);
    bearing->SetAngle(45 * 0.017453292519943);
    form->addRow("Bows", bearing);
    AddOkCancel(layout);
  }
  CEditReal* radius;
  CEditInt* count;
  CEditLat* latitude;
  CEditGyro* bearing;
  int oks = 0;

 protected:
  void OnOK() override {
    ++oks;
    EndDialog(IDOK);
  }
};

}  // namespace

TEST(CheckedFields, OkRefusesTextThatIsNoNumberOfTheFieldNamingItAndItsRange) {
  struct Case {
    const char* radius;
    const char* count;
    const char* refused;  // what the box says; null: taken
  };
  const Case cases[] = {
      {"abc", nullptr, "Arrival Radius: \"abc\" is not valid; enter a number from 0 to 100 NM."},
      {"1e9", nullptr, "Arrival Radius: \"1e9\" is not valid"},
      {"-5", nullptr, "Arrival Radius: \"-5\" is not valid"},
      {"100.1", nullptr, "from 0 to 100 NM"},
      {"41 3O.000N", nullptr, "Arrival Radius: \"41 3O.000N\""},
      {"", nullptr, "Arrival Radius: no value entered; enter a number from 0 to 100 NM."},
      {nullptr, "0",
       "Timeout Interval: \"0\" is not valid; enter a whole number from 1 to 999 "
       "seconds."},
      {nullptr, "2.5", "Timeout Interval"},
      {nullptr, "-1", "Timeout Interval"},
      {"2,5", nullptr, nullptr},  // a decimal comma is a decimal mark
      {"100", "999", nullptr},
      {nullptr, nullptr, nullptr},  // nothing typed: the program's values
  };
  for (const Case& c : cases) {
    Boxes boxes;
    CTestDlg dlg;
    bool open = false;
    QWidget* focus = nullptr;
    qttest::OnNextModal([&](QWidget*) {
      if (c.radius) TypeOver(dlg.radius, c.radius);
      if (c.count) TypeOver(dlg.count, c.count);
      dlg.findChild<QPushButton*>("1")->click();
      qttest::WaitFor([&] { return !boxes.texts.empty() || !dlg.isVisible(); });
      open = dlg.isVisible();
      focus = dlg.focusWidget();
      if (open) dlg.findChild<QPushButton*>("2")->click();
    });
    const int rc = dlg.DoModal();
    const std::string what =
        std::string(c.radius ? c.radius : "-") + " / " + std::string(c.count ? c.count : "-");
    if (!c.refused) {
      EXPECT_EQ(rc, IDOK) << what;
      EXPECT_EQ(dlg.oks, 1) << what;
      EXPECT_TRUE(boxes.texts.empty()) << what;
      continue;
    }
    EXPECT_EQ(rc, IDCANCEL) << what;
    EXPECT_TRUE(open) << what;
    EXPECT_EQ(dlg.oks, 0) << what;
    ASSERT_EQ(boxes.texts.size(), 1u) << what;
    EXPECT_NE(boxes.texts[0].find(c.refused), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(focus, c.radius ? static_cast<QWidget*>(dlg.radius) : dlg.count) << what;
  }
}

TEST(CheckedFields, AnAngleFieldRefusesTypedTextThatIsNoAngleOfItsKind) {
  // What the box says: what is wrong, in words the user can act on, and
  // the range; a latitude beyond 90 degrees is told by its range alone.
  const struct {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"95 00.000N",
       {"Latitude: \"95 00.000N\" is not valid; a latitude lies between 90S and 90N"}},
      {"41 3O.000N",
       {"Latitude: \"41 3O.000N\" is not valid: the letter \"O\" is no part of an angle "
        "(a zero is the digit 0); enter a latitude between 90S and 90N."}},
      {"1e9", {"\"1e9\" is written with an exponent", "enter a latitude"}},
      {"41 30 15 45N", {"a fourth number (\"45\")"}},
      {"071 20.000W", {"the letter \"W\" belongs to a longitude; a latitude takes N or S"}},
      {"41 30.000N x", {"the letter \"x\" is no part of an angle"}},
  };
  for (const auto& c : cases) {
    Boxes boxes;
    CTestDlg dlg;
    qttest::OnNextModal([&](QWidget*) {
      TypeOver(dlg.latitude, c.text);
      dlg.findChild<QPushButton*>("1")->click();
      qttest::WaitFor([&] { return !boxes.texts.empty(); });
      dlg.findChild<QPushButton*>("2")->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.text;
    EXPECT_EQ(dlg.oks, 0) << c.text;
    ASSERT_EQ(boxes.texts.size(), 1u) << c.text;
    for (const std::string& w : c.words)
      EXPECT_NE(boxes.texts[0].find(w), std::string::npos) << boxes.texts[0];
  }
}

TEST(CheckedFields, ARefusedFieldOnAnotherPageBringsThatPageForwardAndApplyRefusesToo) {
  struct Page : CPropertyPage {
    explicit Page(const char* caption) : CPropertyPage(caption) {
      auto* grid = new QGridLayout(this);
      grid->addWidget(new QLabel("Drift", this), 0, 0);
      field = new CEditSpeed(this, 1074);
      field->SetRange(0, 20, "Kts");
      field->SetReal(1);
      grid->addWidget(field, 0, 1);
    }
    bool OnOK() override {
      ++oks;
      return true;
    }
    CEditReal* field;
    int oks = 0;
  };
  Page first("First"), second("Second");
  Boxes boxes;
  CPropertySheet sheet("Sheet");
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  int activeAfterOk = -1;
  bool applyRefused = false;
  qttest::OnNextModal([&](QWidget*) {
    TypeOver(first.field, "1e9");
    ASSERT_TRUE(sheet.SetActivePage(1));
    second.SetModified(true);
    applyRefused = !sheet.Apply();
    ASSERT_TRUE(sheet.SetActivePage(1));
    sheet.findChild<QPushButton*>("1")->click();
    qttest::WaitFor([&] { return boxes.texts.size() == 2; });
    activeAfterOk = sheet.GetActiveIndex();
    sheet.findChild<QPushButton*>("2")->click();
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_TRUE(applyRefused);
  EXPECT_EQ(activeAfterOk, 0);
  EXPECT_EQ(first.oks + second.oks, 0);
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_NE(boxes.texts[1].find("Drift: \"1e9\" is not valid; enter a number from 0 to 20 Kts."),
            std::string::npos)
      << boxes.texts[1];
}

TEST(CheckedFields, OnlyFieldsThatTakeTextAreAsked) {
  CTestDlg dlg;
  TypeOver(dlg.radius, "abc");
  TypeOver(dlg.count, "abc");
  EXPECT_EQ(FindRefusedField(&dlg), dlg.radius);
  dlg.radius->setEnabled(false);
  EXPECT_EQ(FindRefusedField(&dlg), dlg.count);
  dlg.count->SetReadOnly(true);
  EXPECT_EQ(FindRefusedField(&dlg), nullptr);
  dlg.count->SetReadOnly(false);
  dlg.count->hide();
  EXPECT_EQ(FindRefusedField(&dlg), nullptr);
  // Emptied, a field that takes "no value" passes.
  dlg.radius->setEnabled(true);
  TypeOver(dlg.radius, "");
  EXPECT_EQ(FindRefusedField(&dlg), dlg.radius);
  dlg.radius->SetEmptyAllowed(true);
  EXPECT_EQ(FindRefusedField(&dlg), nullptr);
}

// A bearing field and a whole number, typed key by key: a field emptied on
// the way is refused (or, where the dialog takes "no value", holds none),
// never the angle of a text typed on the way; a sign is refused; the
// reference letter is taken; a number longer than the field's digits stays
// whole and is refused with the range.
TEST(CheckedFields, EmptiedSignedAndOverLongTextsAreRefusedNotCutOrTakenOnTheWay) {
  constexpr double kDeg = 0.017453292519943;
  const struct {
    const char* bearing;  // null: untouched; "": emptied key by key
    const char* count;
    bool emptyAllowed;
    const char* refused;  // what the box says; null: taken
    double degrees;       // the bearing's angle after typing (kNoValue: none)
  } cases[] = {
      {"", nullptr, false, "Bows: no value entered; enter a bearing from 0 to 360.", kNoValue},
      {"", nullptr, true, nullptr, kNoValue},
      {"-5", nullptr, false, "Bows: \"-5\" is not valid: a bearing takes no sign", kNoValue},
      {"+5", nullptr, false, "a bearing takes no sign", kNoValue},
      {"361", nullptr, false, "enter a bearing from 0 to 360 degrees", kNoValue},
      {"090T", nullptr, false, nullptr, 90},
      {"090 \xC2\xB0T", nullptr, false, nullptr, 90},
      {"090\xE2\x80\xB2", nullptr, false, "minute mark", kNoValue},
      {"090\xC2\xA0T", nullptr, false, "a no-break space", kNoValue},
      {nullptr, "1200", false,
       "Timeout Interval: \"1200\" is not valid; enter a whole number from 1 to 999 seconds.", 45},
      {nullptr, "12345", false, "\"12345\"", 45},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.bearing ? c.bearing : "-") + " / " +
                             (c.count ? c.count : "-") + (c.emptyAllowed ? " (empty allowed)" : "");
    Boxes boxes;
    CTestDlg dlg;
    dlg.bearing->SetEmptyAllowed(c.emptyAllowed);
    std::string countText;
    double angle = 0;
    qttest::OnNextModal([&](QWidget*) {
      if (c.bearing) {
        dlg.bearing->setFocus();
        dlg.bearing->end(false);
        // "045" emptied backspace by backspace passes "04" and "0", angles.
        while (!dlg.bearing->text().isEmpty()) QTest::keyClick(dlg.bearing, Qt::Key_Backspace);
        // Marks and blanks beyond ASCII are pasted, as no key types them.
        const std::string text = c.bearing;
        const size_t ascii =
            std::find_if(text.begin(), text.end(), [](char ch) { return ch & 0x80; }) -
            text.begin();
        QTest::keyClicks(dlg.bearing, QString::fromStdString(text.substr(0, ascii)));
        dlg.bearing->insert(QString::fromUtf8(text.substr(ascii)));
      }
      if (c.count) TypeOver(dlg.count, c.count);
      countText = dlg.count->GetText();
      angle = dlg.bearing->GetAngle();
      dlg.findChild<QPushButton*>("1")->click();
      qttest::WaitFor([&] { return !boxes.texts.empty() || !dlg.isVisible(); });
      if (dlg.isVisible()) dlg.findChild<QPushButton*>("2")->click();
    });
    const int rc = dlg.DoModal();
    if (c.count) {
      EXPECT_EQ(countText, c.count) << what << ": the text was cut";
    }
    if (c.degrees == kNoValue) {
      EXPECT_EQ(angle, kNoValue) << what;
    } else {
      EXPECT_NEAR(angle, c.degrees * kDeg, 1e-12) << what;
    }
    if (!c.refused) {
      EXPECT_EQ(rc, IDOK) << what;
      EXPECT_TRUE(boxes.texts.empty()) << what;
      continue;
    }
    EXPECT_EQ(rc, IDCANCEL) << what;
    EXPECT_EQ(dlg.oks, 0) << what;
    ASSERT_EQ(boxes.texts.size(), 1u) << what;
    EXPECT_NE(boxes.texts[0].find(c.refused), std::string::npos) << boxes.texts[0];
  }
}
