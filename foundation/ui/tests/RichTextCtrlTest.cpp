// Rich text conversion, the bounded tracker, the scroll bar's shown flag,
// the picture drawing and the rich text control's notifications.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include "foundation/ui/ResourceBitmaps.h"
#include "foundation/ui/RichTextCtrl.h"
#include "platform/qt/Dialog.h"
#include "testsupport/qt/QtTestSupport.h"

TEST(RichText, SubsetBecomesQtRichText) {
  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "\\pard Plain \\b bold\\b0  \\cf1 red\\cf0\\par a \\{brace\\} \\\\ 50\\'b0 \\i it\\i0}";
  const std::string html = RtfToHtml(rtf);
  SCOPED_TRACE(html);
  // The font table group must leave no trace in the output.
  EXPECT_EQ(html.find("Arial"), std::string::npos);
  EXPECT_NE(html.find("Plain "), std::string::npos);
  EXPECT_NE(html.find("<b>bold</b>"), std::string::npos);
  // The colour table opens with an empty entry 0, so \cf1 selects red 255, green 0, blue 0,
  // written as #ff0000.
  EXPECT_NE(html.find("color:#ff0000;\">red"), std::string::npos);
  EXPECT_NE(html.find("<br>"), std::string::npos);
  // Byte b0 is the degree sign in Windows-1252, U+00B0, which becomes the two bytes C2 B0 in
  // UTF-8.
  EXPECT_NE(html.find("{brace} \\ 50\xC2\xB0"), std::string::npos);
  EXPECT_NE(html.find("<i>it</i>"), std::string::npos);
  CRichTextCtrl ctrl;
  ctrl.SetRtf(rtf);
  EXPECT_TRUE(ctrl.toPlainText().startsWith("Plain bold red"));
  // Without the leading "{\rtf" the text is taken as plain, so the tag shows literally instead of
  // turning on bold.
  ctrl.SetRtf("no rich text <b>");
  EXPECT_EQ(ctrl.toPlainText(), "no rich text <b>");
}

TEST(RichText, KeyAndClickAreReported) {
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
  CRichTextCtrl ctrl(&parent, 1234);
  ctrl.SetNotify(&parent);
  QTest::keyClick(&ctrl, Qt::Key_A);
  // The click goes to the viewport because a QTextEdit receives its mouse events there, while keys
  // go to the control itself.
  QTest::mouseClick(ctrl.viewport(), Qt::LeftButton);
  // Waiting lets the event loop run in case the messages arrive later. The assertion also guards
  // the access to words[0] below.
  ASSERT_TRUE(qttest::WaitFor([&] { return parent.kinds.size() == 2; }));
  EXPECT_EQ(parent.kinds, (std::vector<intptr_t>{1, 2}));
  // The first message argument packs the control id into the low word and the message number into
  // the high word.
  EXPECT_EQ(LOWORD(parent.words[0]), 1234);
  EXPECT_EQ(HIWORD(parent.words[0]), CRichTextCtrl::Message());
}

TEST(BoundedRectTracker, StaysInsideItsBounds) {
  CBoundedRectTracker tracker;
  tracker.SetBounds(0, 0, 100, 100);
  // The cases are a rectangle cut on two sides, one wholly outside that collapses onto the nearest
  // corner (-50 and -20 both become 0), and one inside that stays unchanged.
  const struct { CRect in, out; } cases[] = {
      {{-10, 20, 150, 80}, {0, 20, 100, 80}}, {{-50, -50, -20, -20}, {0, 0, 0, 0}}, {{10, 10, 20, 20}, {10, 10, 20, 20}}};
  for (const auto& c : cases) {
    CRect r = c.in;
    tracker.AdjustRect(0, &r);
    EXPECT_EQ(r, c.out);
  }
  QWidget view;
  view.resize(200, 200);
  // The corners are first put in order, giving 50, 40, 150, 150, and the right and bottom edges
  // are then limited to 100.
  tracker.Track(&view, CPoint(150, 150), CPoint(50, 40));  // dragged up and left
  EXPECT_EQ(tracker.End(), CRect(50, 40, 100, 100));
}

TEST(ExtScrollBar, ShownFlagOnlyForShow) {
  QWidget host;
  CExtScrollBar bar(Qt::Vertical, &host);
  // A child widget counts as visible only while its parent is shown, so the host must be shown
  // before isVisible is checked.
  host.show();
  // SW_SHOWNA makes the bar visible yet returns 0, because the flag records only SW_SHOW and not
  // the actual visibility.
  EXPECT_EQ(bar.ShowWindow(SW_SHOWNA), 0);
  EXPECT_TRUE(bar.isVisible());
  EXPECT_EQ(bar.ShowWindow(SW_SHOW), 1);
  EXPECT_EQ(bar.ShowWindow(SW_HIDE), 0);
  EXPECT_FALSE(bar.isVisible());
}

TEST(DrawPicture, FileOrResourceOrNothing) {
  QWidget w;
  w.resize(64, 64);
  QImage target(64, 64, QImage::Format_RGB32);
  target.fill(Qt::white);
  QPainter p(&target);
  // Resource 0 names no picture, so with the file missing there is nothing to draw.
  EXPECT_FALSE(DrawPicture(&w, "/no/such/file.bmp", 0, true, &p));
  EXPECT_TRUE(DrawPicture(&w, "/no/such/file.bmp", IDB_MSGBOX_HAND, true, &p));
  p.end();
  EXPECT_NE(target.pixel(5, 5), qRgb(255, 255, 255));  // the picture was drawn
  // Starting from 1 makes the zero sum below prove that all three outputs were written.
  int a = 1, b = 1, c = 1;
  EXPECT_EQ(GetInternetExplorerVersion(&a, &b, &c), E_FAIL);
  EXPECT_EQ(a + b + c, 0);
  EXPECT_EQ(GetInternetExplorerVersion(nullptr, &b, &c), E_INVALIDARG);
}

TEST(ResourceBitmaps, PicturesLoadAsPaletteBitmaps) {
  for (int id : {233, 234, 235, 236, 237, 238, 239, 240, IDB_CARDINAL_ORIENT, IDB_WPT_SYMBOLS}) {
    tagPaletteBitmap256 record;
    // The id is added to the failure message, since the loop runs over many pictures.
    ASSERT_EQ(LoadResourceBitmap256(&record, id), 1) << id;
    EXPECT_EQ(record.header.biBitCount, 8);
    EXPECT_EQ(ApplyPaletteToBitmap256(&record), 1);
  }
  tagPaletteBitmap256 strip;
  LoadResourceBitmap256(&strip, IDB_WPT_SYMBOLS);
  // One 16 pixel column for each of the 27 waypoint symbols.
  EXPECT_EQ(strip.header.biWidth, 27 * 16);
  EXPECT_EQ(ResourceBitmapPath(4711), "");
}
