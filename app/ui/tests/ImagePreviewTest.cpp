// The picture preview: zoom steps and drawn sizes of BMP and TIFF pictures,
// damaged files, and the window fitted to an injected work area.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <QApplication>
#include <QKeyEvent>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/ui/ImagePreviewDlg.h"
#include "app/ui/ImageScrollView.h"
#include "platform/core/DialogIds.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

void Put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A 24-bit BMP file of w x h: a red left half, a blue right half.
std::string WriteBmp(const std::string& path, int w, int h) {
  const uint32_t row = uint32_t((w * 3 + 3) / 4 * 4);
  std::string s = "BM";
  Put32(s, 54 + row * h);
  Put32(s, 0);
  Put32(s, 54);
  Put32(s, 40);
  Put32(s, uint32_t(w));
  Put32(s, uint32_t(h));
  Put16(s, 1);
  Put16(s, 24);
  for (int i = 0; i < 6; ++i) Put32(s, 0);
  for (int y = 0; y < h; ++y) {
    std::string line;
    for (int x = 0; x < w; ++x)
      line += x < w / 2 ? std::string("\x00\x00\xff", 3) : std::string("\xff\x00\x00", 3);
    line.resize(row, '\0');
    s += line;
  }
  std::ofstream(path, std::ios::binary) << s;
  return path;
}

// An 8-bit RGB TIFF file of w x h in one strip per row.
std::string WriteTiff(const std::string& path, int w, int h) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
  std::vector<uint8_t> line(size_t(w) * 3);
  for (int x = 0; x < w; ++x) line[size_t(x) * 3 + (x < w / 2 ? 0 : 2)] = 255;
  for (int y = 0; y < h; ++y) TIFFWriteScanline(tif, line.data(), uint32_t(y), 0);
  TIFFClose(tif);
  return path;
}

struct ImagePreview : ::testing::Test {
  void TearDown() override { CImagePreviewDlg::SetWorkAreaOverride(QRect()); }
  std::string dir = testenv::MakeDir("pictures");
};

}  // namespace

TEST_F(ImagePreview, ZoomStepsAndDrawnSizesForBothKinds) {
  for (const std::string& path :
       {WriteBmp(dir + "p.bmp", 300, 400), WriteTiff(dir + "p.tiff", 300, 400)}) {
    CImageScrollView view;
    ASSERT_EQ(view.LoadImageFile(path), 1) << path;
    EXPECT_EQ(view.GetImageSize(false), QSize(300, 400));
    EXPECT_EQ(view.GetImageSize(true), QSize(300, 400));
    view.ZoomIn();  // zooming not enabled
    EXPECT_EQ(view.GetZoomIndex(), 1);
    view.EnableZoom(true);
    std::vector<int> up;
    for (int i = 0; i < 5; ++i) {
      view.ZoomIn();
      up.push_back(view.GetZoomIndex());
    }
    EXPECT_EQ(up, (std::vector<int>{2, 3, 4, 5, 5})) << path;
    view.ZoomHome();
    view.ZoomIn();
    EXPECT_EQ(view.GetImageSize(true), QSize(600, 800)) << path;
    // The picture is drawn at the zoomed size, a bitmap as well as a TIFF.
    const QImage drawn = view.GetDrawnImage();
    EXPECT_EQ(drawn.size(), QSize(600, 800));
    EXPECT_EQ(QColor(drawn.pixel(10, 10)), QColor(Qt::red)) << path;
    EXPECT_EQ(QColor(drawn.pixel(590, 790)), QColor(Qt::blue)) << path;
    view.ZoomHome();
    std::vector<int> down;
    for (int i = 0; i < 5; ++i) {
      view.ZoomOut();
      down.push_back(view.GetZoomIndex());
    }
    EXPECT_EQ(down, (std::vector<int>{-2, -3, -4, -5, -5})) << path;
    view.ZoomHome();
    view.ZoomOut();
    EXPECT_EQ(view.GetImageSize(true), QSize(150, 200)) << path;
    view.ZoomIn();
    EXPECT_EQ(view.GetZoomIndex(), 1);
    // Keys do the same.
    QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(&view, &pageUp);
    EXPECT_EQ(view.GetZoomIndex(), 2);
  }
}

TEST_F(ImagePreview, BadPathsAndDamagedFilesFailWithTheirCodes) {
  CImageScrollView view;
  EXPECT_EQ(view.LoadImageFile(""), -20);
  EXPECT_EQ(view.LoadImageFile(dir + "x.jpg"), -21);
  EXPECT_EQ(view.LoadImageFile(dir + "missing.bmp"), -11);
  EXPECT_EQ(view.LoadImageFile(dir + "missing.tif"), -11);
  // A bitmap cut short and a TIFF with its data cut away.
  std::string bmp;
  {
    std::ifstream in(WriteBmp(dir + "cut.bmp", 30, 40), std::ios::binary);
    bmp.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::ofstream(dir + "cut.bmp", std::ios::binary) << bmp.substr(0, 100);
  EXPECT_LT(view.LoadImageFile(dir + "cut.bmp"), 0);
  std::ofstream(dir + "junk.bmp", std::ios::binary) << "BM";
  EXPECT_LT(view.LoadImageFile(dir + "junk.bmp"), 0);
  std::ofstream(dir + "junk.tif", std::ios::binary) << "II*\0garbage garbage";
  EXPECT_LT(view.LoadImageFile(dir + "junk.tif"), 0);
  EXPECT_TRUE(view.GetDrawnImage().isNull());
}

TEST_F(ImagePreview, TheWindowFitsThePictureOrTheWorkArea) {
  CImagePreviewDlg::SetWorkAreaOverride(QRect(0, 0, 800, 600));
  {
    CImagePreviewDlg dialog("Small", WriteBmp(dir + "small.bmp", 300, 400), true);
    ASSERT_TRUE(dialog.Initialise());
    EXPECT_FALSE(dialog.ShowsMaximised());
    EXPECT_EQ(dialog.GetView()->GetZoomIndex(), 1);
    EXPECT_LE(dialog.width(), 300 + 4);
    EXPECT_LE(dialog.height(), 400 + 4);
    EXPECT_EQ(dialog.maximumSize(), dialog.GetLargestSize());
    dialog.show();
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    EXPECT_NE(qttest::SaveScreenshot(&dialog, "zarn-image-preview"), "");
  }
  {
    // Larger than the work area both ways: maximised, zoomed out to fit.
    CImagePreviewDlg dialog("Large", WriteTiff(dir + "large.tif", 1200, 1600), true);
    ASSERT_TRUE(dialog.Initialise());
    EXPECT_TRUE(dialog.ShowsMaximised());
    EXPECT_EQ(dialog.GetView()->GetZoomIndex(), -3);
    EXPECT_LE(dialog.GetView()->GetImageSize(true).height(), 600);
  }
  {
    // Wider only: as wide as the work area; without zoom it stays 1:1.
    CImagePreviewDlg dialog("Wide", WriteBmp(dir + "wide.bmp", 1000, 200), false);
    ASSERT_TRUE(dialog.Initialise());
    EXPECT_FALSE(dialog.ShowsMaximised());
    EXPECT_EQ(dialog.width(), 800);
    EXPECT_GT(dialog.height(), 200);
    EXPECT_EQ(dialog.GetView()->GetZoomIndex(), 1);
  }
  // A file that cannot be shown: no window, 0.
  qttest::PressOnNextModal(IDOK);
  EXPECT_EQ(ShowImagePreviewDlg("Bad", dir + "none.jpg", true), 0);
}
