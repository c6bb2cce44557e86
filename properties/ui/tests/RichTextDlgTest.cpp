// The rich text window: title, loaded document, minimum size.
#include <gtest/gtest.h>

#include "properties/RichTextDocument.h"
#include "properties/tests/UnrtfText.h"
#include "properties/ui/RichTextDlg.h"
#include "properties/ui/tests/SheetTestSupport.h"
#include "widgets/RichTextCtrl.h"

TEST(RichTextDlg, TitleTextAndNeverSmallerThanItsFirstSize) {
  CRichTextDlg dlg;
  dlg.SetTitle("{\\b Wreck} 12[30");
  dlg.SetText("Charted depth 5m\r\nReported {2003}\r\nPath c:\\ 2}");
  std::string title, shown;
  int w0 = 0, h0 = 0;
  QSize shrunk, grown;
  qttest::OnNextModal([&](QWidget*) {
    title = dlg.windowTitle().toStdString();
    shown = dlg.GetControl()->toPlainText().toStdString();
    w0 = dlg.GetInitialWidth();
    h0 = dlg.GetInitialHeight();
    qttest::SaveScreenshot(&dlg, "RichTextDlg");
    dlg.resize(w0 / 2, h0 / 2);
    qttest::ProcessEvents(10);
    shrunk = dlg.size();
    dlg.resize(w0 + 100, h0 + 80);
    qttest::ProcessEvents(10);
    grown = dlg.GetControl()->size();
    dlg.EndDialog(IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(title,
            "Wreck 12\xC2\xB0"
            "30");
  EXPECT_EQ(dlg.GetTitle(), title);
  EXPECT_EQ(shown, "Charted depth 5m\nReported 2003\nPath c:\\ 2}\n");
  EXPECT_EQ(
      dlg.GetDocument(),
      RichTextHeader() + "Charted depth 5m\\par Reported {2003}\\par Path c:\\\\ 2\\}\\par }");
  EXPECT_EQ(Unrtf(dlg.GetDocument()), "Charted depth 5m\nReported 2003\nPath c:\\ 2}\n");
  EXPECT_GT(w0, 0);
  EXPECT_GE(shrunk.width(), w0);
  EXPECT_GE(shrunk.height(), h0);
  EXPECT_GT(grown.width(), w0 - 10);
  // An empty text is a document without a paragraph.
  CRichTextDlg empty;
  empty.SetText("");
  empty.OnInitDialog();
  EXPECT_EQ(empty.GetDocument(), RichTextHeader() + "}");
}
