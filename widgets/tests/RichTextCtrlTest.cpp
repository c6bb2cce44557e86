// The rich text control: rich or plain content and its notifications.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/qt/Dialog.h"
#include "testsupport/qt/QtTestSupport.h"
#include "widgets/RichTextCtrl.h"

TEST(RichTextCtrl, ShowsRichOrPlainText) {
  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "\\pard Plain \\b bold\\b0  \\cf1 red\\cf0\\par a \\{brace\\} \\\\ 50\\'b0 \\i it\\i0}";
  CRichTextCtrl ctrl;
  ctrl.SetRtf(rtf);
  EXPECT_TRUE(ctrl.toPlainText().startsWith("Plain bold red"));
  ctrl.SetRtf("no rich text <b>");
  EXPECT_EQ(ctrl.toPlainText(), "no rich text <b>");
}

TEST(RichTextCtrl, KeyAndClickAreReported) {
  class Parent : public CDialog {
   public:
    Parent() {
      OnMessage(CRichTextCtrl::Message(), [this](uintptr_t w, intptr_t l) {
        words.push_back(w);
        kinds.push_back(l);
        return 0;
      });
    }
    std::vector<uintptr_t> words;
    std::vector<intptr_t> kinds;
  } parent;
  // No SetNotify: the parent window is told, also through a plain container.
  QWidget* container = new QWidget(&parent);
  CRichTextCtrl ctrl(container, 1234);
  QTest::keyClick(&ctrl, Qt::Key_A);
  QTest::mouseClick(ctrl.viewport(), Qt::LeftButton);
  ASSERT_TRUE(qttest::WaitFor([&] { return parent.kinds.size() == 2; }, 10000));
  EXPECT_EQ(parent.kinds, (std::vector<intptr_t>{1, 2}));
  EXPECT_EQ(LOWORD(parent.words[0]), 1234);
  EXPECT_EQ(HIWORD(parent.words[0]), CRichTextCtrl::Message());
}
