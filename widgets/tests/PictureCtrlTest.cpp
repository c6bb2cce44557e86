// Picture drawing from a file or a resource, and the resource pictures.
#include <gtest/gtest.h>

#include <QPainter>
#include <cstdlib>

#include "foundation/ColourPalette.h"
#include "widgets/PictureCtrl.h"
#include "widgets/ResourceBitmaps.h"

TEST(DrawPicture, FileOrResourceOrNothing) {
  QWidget w;
  w.resize(64, 64);
  QImage target(64, 64, QImage::Format_RGB32);
  target.fill(Qt::white);
  QPainter p(&target);
  EXPECT_FALSE(DrawPicture(&w, "/no/such/file.bmp", 0, true, &p));
  EXPECT_TRUE(DrawPicture(&w, "/no/such/file.bmp", IDB_MSGBOX_HAND, true, &p));
  p.end();
  EXPECT_NE(target.pixel(5, 5), qRgb(255, 255, 255));  // the picture was drawn
}

TEST(ResourceBitmaps, PicturesLoadAsPaletteBitmaps) {
  for (int id : {233, 234, 235, 236, 237, 238, 239, 240, IDB_CARDINAL_ORIENT, IDB_WPT_SYMBOLS}) {
    tagPaletteBitmap256 record;
    ASSERT_EQ(LoadResourceBitmap256(&record, id), 1) << id;
    EXPECT_EQ(record.header.biBitCount, 8);
    EXPECT_EQ(ApplyPaletteToBitmap256(&record), 1);
  }
  tagPaletteBitmap256 strip;
  LoadResourceBitmap256(&strip, IDB_WPT_SYMBOLS);
  EXPECT_EQ(strip.header.biWidth, 27 * 16);
  EXPECT_EQ(ResourceBitmapPath(4711), "");
}

// A picture of another library (or the program's own version of one of ours)
// comes through the resource chain: the installed resolver is asked first.
TEST(DrawPicture, ResolvesThroughTheResourceChain) {
  QImage red(16, 16, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  const char* base = std::getenv("XDG_DATA_HOME");
  const std::string path = std::string(base ? base : "/tmp") + "/chain-red.bmp";
  ASSERT_TRUE(red.save(QString::fromStdString(path), "BMP"));
  SetPaletteBitmapResolver(ChainResourceBitmaps([&](const std::string& resource, const char*) {
    return resource == "#4711" || resource == "#233" ? path : std::string();
  }));
  for (int resource : {4711, IDB_MSGBOX_HAND}) {
    QWidget w;
    w.resize(64, 64);
    QImage target(64, 64, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter p(&target);
    EXPECT_TRUE(DrawPicture(&w, nullptr, resource, true, &p)) << resource;
    p.end();
    EXPECT_EQ(target.pixel(32, 32), qRgb(255, 0, 0)) << resource;
  }
  SetPaletteBitmapResolver(ChainResourceBitmaps(nullptr));
  QWidget w;
  w.resize(64, 64);
  QImage target(64, 64, QImage::Format_RGB32);
  QPainter p(&target);
  EXPECT_FALSE(DrawPicture(&w, nullptr, 4711, true, &p));  // nobody knows it now
}
