// Picture drawing from a file or a resource, and the resource pictures.
#include <gtest/gtest.h>

#include <QPainter>

#include "foundation/ui/PictureCtrl.h"
#include "foundation/ui/ResourceBitmaps.h"

TEST(DrawPicture, FileOrResourceOrNothing) {
  // The widget only supplies the 64 x 64 client area; drawing goes through the painter into an
  // image in memory, whose pixels can be read back.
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
    // Stops the test on failure, since the checks below read the loaded record.
    ASSERT_EQ(LoadResourceBitmap256(&record, id), 1) << id;
    EXPECT_EQ(record.header.biBitCount, 8);
    EXPECT_EQ(ApplyPaletteToBitmap256(&record), 1);
  }
  tagPaletteBitmap256 strip;
  LoadResourceBitmap256(&strip, IDB_WPT_SYMBOLS);
  // 27 * 16 = 432, the least width CWptSymbolComboEx::FillItems accepts.
  EXPECT_EQ(strip.header.biWidth, 27 * 16);
  // An id without a picture gives an empty path.
  EXPECT_EQ(ResourceBitmapPath(4711), "");
}

