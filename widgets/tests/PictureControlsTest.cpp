// Tests of the shared controls: the property sheet with its own buttons, the
// orientation, pen-style and waypoint-symbol combo boxes, and the palette
// tool bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "controls/ControlsStrings.h"
#include "foundation/ColourPalette.h"
#include "platform/qt/MDIFrameWnd.h"
#include "testsupport/qt/QtTestSupport.h"
#include "widgets/ButtonChoicePS.h"
#include "widgets/CardinalOrientComboEx.h"
#include "widgets/ExtToolBar.h"
#include "widgets/ResourceBitmaps.h"
#include "widgets/WptSymbolComboEx.h"
#include "widgets/ZARNPenStyleComboEx.h"

namespace {

void OnModal(std::function<void(QWidget*)> action) { qttest::OnNextModal(std::move(action)); }

class Page : public CPropertyPage {
 public:
  explicit Page(const std::string& caption) : CPropertyPage(caption) {}
  bool OnOK() override {
    ++oks;
    return true;
  }
  void OnCancel() override { ++cancels; }
  int oks = 0, cancels = 0;
};

class TestSheet : public CButtonChoicePS {
 public:
  using CButtonChoicePS::CButtonChoicePS;
  using CButtonChoicePS::OnInitDialog;
};

// Writes an image as an 8-bit BMP file and returns its path.
std::string WriteBmp(const QImage& image, const std::string& name) {
  const DIBBlock dib = QImageToDib(image);
  std::vector<uint8_t> file(14, 0);
  file[0] = 'B';
  file[1] = 'M';
  const uint32_t size = uint32_t(14 + dib.size()), offset = 14 + 40 + 256 * 4;
  for (int i = 0; i < 4; ++i) {
    file[2 + i] = uint8_t(size >> (8 * i));
    file[10 + i] = uint8_t(offset >> (8 * i));
  }
  file.insert(file.end(), dib.begin(), dib.end());
  const char* base = std::getenv("XDG_DATA_HOME");
  const std::string path = std::string(base ? base : "/tmp") + "/" + name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  return path;
}

// Extra bitmap resources for one test: number -> (module, file). The drawn
// pictures stay available behind them.
struct ExtraBitmaps {
  std::map<int, std::pair<std::string, std::string>> files;
  ExtraBitmaps() {
    SetPaletteBitmapResolver(
        ChainResourceBitmaps([this](const std::string& resource, const char* module) {
          const int number =
              resource.size() > 1 && resource[0] == '#' ? std::atoi(resource.c_str() + 1) : 0;
          auto it = files.find(number);
          if (it == files.end() || it->second.first != (module ? module : "")) return std::string();
          return it->second.second;
        }));
  }
  ~ExtraBitmaps() { SetPaletteBitmapResolver(ChainResourceBitmaps(nullptr)); }
};

bool Transparent(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) == 0; }

}  // namespace

TEST(ButtonChoicePS, OwnButtonsByFlags) {
  struct Case {
    int flags;
    bool ok, okEnabled, cancel, cancelEnabled;
  } cases[] = {{1, true, true, false, false},
               {2, false, false, true, true},
               {3, true, true, true, true},
               {7, true, false, true, true},
               {1 | 8, true, true, true, false}};
  for (const Case& c : cases) {
    TestSheet sheet("Options", c.flags);
    Page page("General");
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.OnInitDialog());
    sheet.show();
    QPushButton* ok = FindControl<QPushButton>(&sheet, IDOK);
    QPushButton* cancel = FindControl<QPushButton>(&sheet, IDCANCEL);
    ASSERT_EQ(ok != nullptr, c.ok) << c.flags;
    ASSERT_EQ(cancel != nullptr, c.cancel) << c.flags;
    if (ok) {
      EXPECT_EQ(ok, sheet.GetOkButton());
      EXPECT_TRUE(ok->isVisible());
      EXPECT_EQ(ok->isEnabled(), c.okEnabled) << c.flags;
      EXPECT_EQ(ok->text().toStdString(), controls::LoadControlsString(controls::IDS_OK));
    }
    if (cancel) {
      EXPECT_TRUE(cancel->isVisible());
      EXPECT_EQ(cancel->isEnabled(), c.cancelEnabled) << c.flags;
      EXPECT_EQ(cancel->text().toStdString(), controls::LoadControlsString(controls::IDS_CANCEL));
    }
    // Of the standard buttons none shows, Apply included.
    EXPECT_FALSE(sheet.GetApplyButton()->isVisible());
    int shown = 0;
    for (QPushButton* b : sheet.findChildren<QPushButton*>()) shown += b->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, int(c.ok) + int(c.cancel)) << c.flags;
    // Initialising again makes no second set.
    sheet.OnInitDialog();
    EXPECT_EQ(sheet.findChildren<QPushButton*>().size(), size_t(3 + int(c.ok) + int(c.cancel)));
  }
}

TEST(ButtonChoicePS, OwnButtonsEndTheSheet) {
  for (int id : {IDOK, IDCANCEL}) {
    CButtonChoicePS sheet("Options", 3);
    Page page("General");
    sheet.AddPage(&page);
    OnModal([id](QWidget* w) { FindControl<QPushButton>(w, id)->click(); });
    EXPECT_EQ(sheet.DoModal(), id);
    EXPECT_EQ(page.oks, id == IDOK ? 1 : 0);
    EXPECT_EQ(page.cancels, id == IDCANCEL ? 1 : 0);
  }
}

TEST(PictureCombos, OrientationAndPenStyleItems) {
  CCardinalOrientComboEx orient;
  orient.FillItems();
  orient.FillItems();  // filling again replaces the items
  ASSERT_EQ(orient.count(), 8);
  EXPECT_EQ(orient.itemText(0), "North");
  EXPECT_EQ(orient.itemText(3), "South East");
  EXPECT_EQ(orient.itemText(7), "North West");
  EXPECT_EQ(orient.GetImageList().GetImageCount(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(orient.itemIcon(i).isNull()) << i;
  // White is transparent: the arrow shows, the corners do not.
  const QImage north = orient.GetImageList().GetImage(0).toImage();
  EXPECT_TRUE(Transparent(north, 0, 0));
  EXPECT_FALSE(Transparent(north, 8, 4));

  CZARNPenStyleComboEx pens;
  pens.FillItems();
  ASSERT_EQ(pens.count(), 6);
  EXPECT_EQ(pens.itemText(0).toStdString(), controls::LoadControlsString(controls::IDS_PEN_SOLID));
  EXPECT_EQ(pens.itemText(5), "Solid Thicker");
  int style = -1, width = -1;
  ASSERT_TRUE(CZARNPenStyleComboEx::GetItemPen(5, &style, &width));
  EXPECT_EQ(style, PS_SOLID);
  EXPECT_EQ(width, 3);
  EXPECT_FALSE(CZARNPenStyleComboEx::GetItemPen(6, &style, &width));
  const CImageList& images = pens.GetImageList();
  ASSERT_EQ(images.GetImageCount(), 6);
  auto inked = [](const QImage& img, int y) {
    int n = 0;
    for (int x = 0; x < img.width(); ++x) n += Transparent(img, x, y) ? 0 : 1;
    return n;
  };
  const QImage solid = images.GetImage(0).toImage(), dotted = images.GetImage(2).toImage(),
               thicker = images.GetImage(5).toImage();
  EXPECT_EQ(solid.size(), QSize(32, 16));
  EXPECT_EQ(inked(solid, 8), 32);
  EXPECT_EQ(inked(solid, 2), 0);
  EXPECT_GT(inked(dotted, 8), 4);
  EXPECT_LT(inked(dotted, 8), 32);
  int rows = 0;
  for (int y = 0; y < 16; ++y) rows += inked(thicker, y) == 32 ? 1 : 0;
  EXPECT_EQ(rows, 3);

  // At night the background is dimmed too, so it is no longer transparent.
  SetColourPalette(2);
  pens.FillItems();
  EXPECT_EQ(inked(pens.GetImageList().GetImage(0).toImage(), 2), 32);
  ResetColourPalette();
}

TEST(PictureCombos, WaypointSymbolsOrFailureKeepingTheItems) {
  CWptSymbolComboEx symbols;
  ASSERT_TRUE(symbols.FillItems());
  ASSERT_EQ(symbols.count(), 27);
  EXPECT_EQ(symbols.itemText(0).toStdString(),
            controls::LoadControlsString(controls::IDS_SYMBOL_NONE));
  EXPECT_EQ(symbols.itemText(1).toStdString(),
            controls::LoadControlsString(controls::IDS_SYMBOL_DEFAULT));
  EXPECT_EQ(symbols.itemText(2), "Estimated Position");
  EXPECT_EQ(symbols.itemText(11), "Lit Structure 1");
  EXPECT_EQ(symbols.itemText(12), "Lit Structure 2");
  EXPECT_EQ(symbols.itemText(20), "Diver Down");
  EXPECT_EQ(symbols.itemText(26), "Waypoint");
  ASSERT_EQ(symbols.GetImageList().GetImageCount(), 27);
  // Symbol 4 (a filled square) shows in its cell, white around it is clear.
  const QImage marina = symbols.GetImageList().GetImage(4).toImage();
  EXPECT_FALSE(Transparent(marina, 8, 8));
  EXPECT_TRUE(Transparent(marina, 0, 0));

  // A strip too short to hold the symbol row: false, the items stay.
  ExtraBitmaps extra;
  QImage shortStrip(27 * 16, 16, QImage::Format_RGB32);
  shortStrip.fill(Qt::white);
  extra.files[IDB_WPT_SYMBOLS] = {"", WriteBmp(shortStrip, "short195.bmp")};
  EXPECT_FALSE(symbols.FillItems());
  EXPECT_EQ(symbols.count(), 27);
  EXPECT_EQ(symbols.GetImageList().GetImageCount(), 27);
}

TEST(ExtToolBar, PictureCellsPerButtonFollowThePalette) {
  ExtraBitmaps extra;
  // Three 16 x 16 cells: red, green, blue squares on the button face grey.
  QImage strip(48, 16, QImage::Format_RGB32);
  strip.fill(QColor(192, 192, 192));
  const QColor colours[3] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200)};
  for (int i = 0; i < 3; ++i)
    for (int y = 4; y < 12; ++y)
      for (int x = 4; x < 12; ++x) strip.setPixel(i * 16 + x, y, colours[i].rgb());
  extra.files[30001] = {"Calvoro", WriteBmp(strip, "bar30001.bmp")};

  CMDIFrameWnd frame;
  CExtToolBar bar;
  EXPECT_EQ(bar.LoadTrueColourToolBar(30001), 0);  // no buttons yet
  ASSERT_TRUE(bar.Create(&frame, 30001, "Chart", {32771, 0, 32772, 32773}, 16));

  // Without the branding module the program's own resources hold no such
  // picture: the failure is returned and the buttons keep what they had.
  EXPECT_EQ(bar.LoadTrueColourToolBar(30001), 0);
  EXPECT_TRUE(bar.GetButtonImage(32772).isNull());

  CExtToolBar::SetPictureModule([] { return std::string("Calvoro"); });
  ASSERT_EQ(bar.LoadTrueColourToolBar(30001), 1);
  EXPECT_EQ(bar.GetResourceId(), 30001);
  // The separator takes no cell: the second button shows the second cell.
  const QImage second = bar.GetButtonImage(32772);
  ASSERT_EQ(second.size(), QSize(16, 16));
  EXPECT_EQ(QColor(second.pixel(8, 8)), colours[1]);
  EXPECT_TRUE(Transparent(second, 1, 1));
  EXPECT_EQ(QColor(bar.GetButtonImage(32773).pixel(8, 8)), colours[2]);

  // Night: the picture is recoloured, the face stays see-through.
  SetColourPalette(2);
  ASSERT_EQ(bar.ApplyPaletteMode(), 1);
  const QImage night = bar.GetButtonImage(32771);
  EXPECT_LT(qRed(night.pixel(8, 8)), 200);
  EXPECT_GT(qRed(night.pixel(8, 8)), 0);
  EXPECT_TRUE(Transparent(night, 1, 1));
  ResetColourPalette();
  ASSERT_EQ(bar.ApplyPaletteMode(), 1);
  EXPECT_EQ(QColor(bar.GetButtonImage(32771).pixel(8, 8)), colours[0]);

  // A number with no picture: the load fails, the last pictures stay.
  EXPECT_EQ(bar.LoadTrueColourToolBar(30999), 0);
  EXPECT_EQ(QColor(bar.GetButtonImage(32771).pixel(8, 8)), colours[0]);
  CExtToolBar::SetPictureModule(nullptr);
}

// The program's own pictures answer for resources no branding library
// holds: the tidal port marker is a 32 x 32 picture of 256 colours.
TEST(ResourceBitmaps, TidePortMarkerIsAPaletteBitmap) {
  SetPaletteBitmapResolver(ChainResourceBitmaps(nullptr));
  tagPaletteBitmap256 icon{};
  ASSERT_EQ(LoadPaletteBitmap256(&icon, 316, 0x3000), 1);
  EXPECT_EQ(icon.header.biWidth, 32);
  EXPECT_EQ(std::abs(icon.header.biHeight), 32);
  EXPECT_EQ(icon.header.biBitCount, 8);
  tagPaletteBitmap256 none{};
  EXPECT_NE(LoadPaletteBitmap256(&none, 31999, 0x3000), 1);
}
