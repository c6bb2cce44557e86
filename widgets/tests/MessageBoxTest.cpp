// The program's message box: buttons and layout by style, the button
// pressed as result, modeless boxes reporting their closing to the owner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "controls/ControlsStrings.h"
#include "platform/core/Messages.h"
#include "testsupport/qt/QtTestSupport.h"
#include "widgets/MessageBox.h"

namespace {

void PressLater(int id) { qttest::PressOnNextModal(id); }

// An owner window that records the messages posted to it and destroys its
// modeless box when the box's close message arrives.
class Owner : public CDialog {
 public:
  explicit Owner(uint32_t msg) {
    OnMessage(msg, [this](uintptr_t w, intptr_t l) {
      received.push_back({w, l});
      box.reset();
      return 0;
    });
  }
  struct Post {
    uintptr_t w;
    intptr_t l;
  };
  std::vector<Post> received;
  std::unique_ptr<CMessageBox> box;
};

}  // namespace

TEST(MessageBox, ReturnsTheButtonPressedForEverySet) {
  const struct {
    unsigned style;
    int press;
    int buttons;
  } cases[] = {{0x300010, IDOK, 1},
               {MB_OKCANCEL, IDCANCEL, 2},
               {MB_ABORTRETRYIGNORE, IDRETRY, 3},
               {MB_YESNOCANCEL, IDYES, 3},
               {MB_YESNO | 0x20, IDNO, 2},
               {MB_RETRYCANCEL | MB_HELP, IDRETRY, 3}};
  for (const auto& c : cases) {
    PressLater(c.press);
    EXPECT_EQ(DoMessageBox("Caption", "Text", nullptr, c.style), c.press) << c.style;
  }
  PressLater(IDYES);
  EXPECT_EQ(AppMessageBox("Save the route?", nullptr, MB_YESNO), IDYES);
}

TEST(MessageBox, LayoutFollowsStyleTextAndIcon) {
  CMessageBox box(nullptr, "Error", "one\ntwo\nthe longest line of the three", 0x300010);
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(box.HasIcon());
    EXPECT_EQ(box.GetButtonCount(), 1);
    EXPECT_EQ(box.GetLastBeep(), 0);
    QPushButton* ok = box.GetButton(0);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->objectName(), "1");
    EXPECT_EQ(ok->geometry().left(), box.width() / 2 - 37);  // centred
    const QFontMetrics fm(box.GetTextControl()->font());
    EXPECT_EQ(box.GetTextControl()->height(), 3 * fm.height());
    EXPECT_GE(box.GetTextControl()->width(), fm.horizontalAdvance("the longest line of the three"));
    // The text starts at the icon's middle, right of it.
    EXPECT_EQ(box.GetTextControl()->x(), box.GetIconControl()->width() + 20);
    qttest::SaveScreenshot(&box, "message_box_error");
    ok->click();
  });
  EXPECT_EQ(box.DoModal(), IDOK);

  CMessageBox help(nullptr, "Question", "Retry?", MB_RETRYCANCEL | MB_HELP);
  QTimer::singleShot(0, [&] {
    ASSERT_EQ(help.GetButtonCount(), 3);
    EXPECT_EQ(help.GetButtonId(0), IDRETRY);
    EXPECT_EQ(help.GetButtonId(1), IDCANCEL);
    EXPECT_EQ(help.GetButtonId(2), IDHELP);
    const int c = help.width() / 2;
    EXPECT_EQ(help.GetButton(0)->x(), c - 120);
    EXPECT_EQ(help.GetButton(1)->x(), c - 120 + 81);
    EXPECT_FALSE(help.HasIcon());
    EXPECT_EQ(help.GetLastBeep(), 48);
    help.GetButton(2)->click();  // Help does not close the box
    EXPECT_TRUE(help.isVisible());
    help.GetButton(1)->click();
  });
  EXPECT_EQ(help.DoModal(), IDCANCEL);
  EXPECT_EQ(CMessageBox::BeepType(9), -1);
}

// A box with text wider and taller than the screen, owned by a small window
// at the screen's left edge: its lines wrap (a long path within itself), its
// text scrolls, and the whole box lies on the screen.
TEST(MessageBox, LongTextWrapsAndTheBoxFitsOnTheScreen) {
  CDialog owner;
  owner.setGeometry(0, 0, 300, 200);
  owner.show();
  std::string path = "/home/skipper/.local/share/zarn/Charts";
  while (path.size() < 600) path += "/Approaches_to_the_harbour_of_refuge";
  std::string text = "Chart - \"1234\" cannot be opened: it is not a valid chart file.\n\"" + path +
                     "/1234.GTX\" is damaged: strip 2 of 36 cannot be read. (chart error -130)\n";
  const std::string tall = text + std::string(200, 'x') + "\n" + [] {
    std::string lines;
    for (int i = 0; i < 120; ++i) lines += "Chart " + std::to_string(i) + " cannot be opened.\n";
    return lines;
  }();
  for (const std::string& message : {text, tall}) {
    CMessageBox box(&owner, "Error", message, 0x300010);
    QTimer::singleShot(0, [&] {
      const QRect screen = box.screen()->availableGeometry();
      EXPECT_TRUE(screen.contains(box.frameGeometry()))
          << box.frameGeometry().x() << "," << box.frameGeometry().width();
      EXPECT_LE(box.width(), screen.width());
      EXPECT_LE(box.height(), screen.height());
      QLabel* label = box.GetTextControl();
      const QFontMetrics fm(label->font());
      int widest = 0;
      const QString wrapped = label->property("wrappedText").toString();
      for (const QString& line : wrapped.split('\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
      EXPECT_LE(widest, screen.width());
      // Nothing of the text is lost in the wrapping, and it is all reached.
      EXPECT_EQ(label->text().toStdString(), message);
      QString shown = wrapped, given = QString::fromStdString(message);
      shown.remove(QRegularExpression("\\s"));
      given.remove(QRegularExpression("\\s"));
      EXPECT_EQ(shown, given);
      EXPECT_EQ(box.GetText(), message);
      EXPECT_TRUE(label->visibleRegion().boundingRect().height() < label->height() ||
                  message == text);
      if (message != text) {
        auto* area = box.findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->verticalScrollBar()->isVisible());
        EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
      }
      EXPECT_TRUE(box.GetButton(0)->isVisible());
      EXPECT_TRUE(screen.contains(box.GetButton(0)->mapToGlobal(QPoint(0, 0))));
      qttest::SaveScreenshot(&box, message == text ? "message_box_long_path" : "message_box_tall");
      box.GetButton(0)->click();
    });
    EXPECT_EQ(box.DoModal(), IDOK);
  }
}

TEST(MessageBox, ModelessBoxClosesThroughItsMessage) {
  const uint32_t msg = RegisterWindowMessage("UM_TEST_ALARM_CLOSED-{1B2C}");
  Owner owner(msg);
  owner.show();
  owner.box = std::make_unique<CMessageBox>(&owner);
  ASSERT_TRUE(owner.box->CreateModeless(&owner, "Alarm", "Anchor dragging",
                                        MB_OK | MB_ICONEXCLAMATION | 0x100000, msg));
  EXPECT_FALSE(owner.box->IsModal());
  EXPECT_TRUE(owner.box->isVisible());
  EXPECT_EQ(owner.box->windowModality(), Qt::WindowModal);  // the owner is blocked meanwhile
  owner.box->UpdateMessage(nullptr, "Anchor dragging\nDistance 0.12 NM");
  EXPECT_EQ(owner.box->GetText(), "Anchor dragging\nDistance 0.12 NM");
  EXPECT_EQ(owner.box->GetCaption(), "Alarm");
  owner.box->GetButton(0)->click();
  ASSERT_TRUE(qttest::WaitFor([&] { return !owner.received.empty(); }, 10000));
  EXPECT_EQ(owner.received[0].w, (uintptr_t(msg) << 16) | IDOK);
  EXPECT_EQ(owner.received[0].l, MAKELPARAM(0, msg));
  EXPECT_EQ(owner.box, nullptr);  // the owner destroyed it on the message

  // Closed by its close box, a Yes/No box reports No.
  owner.received.clear();
  owner.box = std::make_unique<CMessageBox>(&owner);
  owner.box->CreateModeless(&owner, "Warning", "Route ends", MB_YESNO, msg);
  owner.box->close();
  ASSERT_TRUE(qttest::WaitFor([&] { return !owner.received.empty(); }, 10000));
  EXPECT_EQ(owner.received[0].w, (uintptr_t(msg) << 16) | IDNO);
  EXPECT_EQ(owner.received[0].l, 0);
}

// An alarm's box refreshed at each fix: whatever comes again or changes,
// the box shows the message as it is now, sized for it.
TEST(MessageBox, ARefreshedBoxShowsTheMessageAsItIsNow) {
  const uint32_t msg = RegisterWindowMessage("UM_TEST_ALARM_REFRESHED-{5D1E}");
  Owner owner(msg);
  owner.show();
  owner.box = std::make_unique<CMessageBox>(&owner);
  ASSERT_TRUE(owner.box->CreateModeless(&owner, "XTE Alarm", "Off track", MB_OK, msg));
  const struct {
    const char* what;
    const char* caption;  // null: kept
    const char* text;     // null: kept
    const char* shownCaption;
    const char* shownText;
  } steps[] = {
      {"the same again", "XTE Alarm", "Off track", "XTE Alarm", "Off track"},
      {"a longer text", nullptr, "Off track\nXTE 0.31 NM\nSteer 045", "XTE Alarm",
       "Off track\nXTE 0.31 NM\nSteer 045"},
      {"that text again", nullptr, "Off track\nXTE 0.31 NM\nSteer 045", "XTE Alarm",
       "Off track\nXTE 0.31 NM\nSteer 045"},
      {"the caption only", "Projected XTE Alarm", nullptr, "Projected XTE Alarm",
       "Off track\nXTE 0.31 NM\nSteer 045"},
      {"a short text again", nullptr, "Off track", "Projected XTE Alarm", "Off track"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    owner.box->UpdateMessage(s.caption, s.text);
    EXPECT_EQ(owner.box->windowTitle().toStdString(), s.shownCaption);
    EXPECT_EQ(owner.box->GetTextControl()->text().toStdString(), s.shownText);
    // Sized for the text shown: all of its lines fit.
    const QLabel* label = owner.box->GetTextControl();
    EXPECT_GE(label->height(), label->heightForWidth(label->width()) - 1);
    EXPECT_EQ(owner.box->GetLastBeep(), CMessageBox::BeepType(MB_OK));
  }
}

TEST(MessageBox, ErrorReportsUseTheirTexts) {
  // The text of the box a report shows (closed at once).
  auto shown = [](const std::function<void()>& report) {
    QString text = "(no box)";
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<CMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      text = box->GetTextControl()->text();
      box->GetButton(0)->click();
    });
    report();
    return text.toStdString();
  };
  EXPECT_EQ(shown([] { ReportThreadStartError(-7, nullptr); }),
            "A required process could not be started.");
  EXPECT_EQ(shown([] { ReportErrorCode(-1, nullptr); }), controls::LoadControlsString(25833));
  // Codes no table lists: a generic text with the code, never an empty box.
  EXPECT_EQ(shown([] { ReportThreadStartError(-3, nullptr); }),
            "The operation failed (error code -3).");
  EXPECT_EQ(shown([] { ReportErrorCode(-121, nullptr); }),
            "The operation failed (error code -121).");
}
