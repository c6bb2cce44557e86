// The tool bar pictures: every command has a pictogram of its own at both
// sizes, and a contact sheet of all buttons (both sizes, enabled and
// disabled, Day and Night) is written for the eye.
#include <gtest/gtest.h>

#include <QIcon>
#include <QPainter>
#include <map>

#include "foundation/ColourPalette.h"
#include "platform/qt/MDIFrameWnd.h"
#include "resources/CalvoroClient.h"
#include "resources/CalvoroToolBars.h"
#include "resources/ui/CalvoroPictures.h"
#include "resources/ui/ToolBarPictograms.h"
#include "testsupport/qt/QtTestSupport.h"
#include "widgets/ExtToolBar.h"

namespace {

const QRgb kFace = qRgb(192, 192, 192);

// The cell of each command in the strip of a bar.
std::map<uint32_t, QImage> Cells(const tagToolBarResource& bar) {
  const QImage strip = DrawCalvoroBitmap("#" + std::to_string(bar.id));
  std::map<uint32_t, QImage> cells;
  int x = 0;
  for (uint32_t id : bar.buttons) {
    if (id == 0) continue;
    cells[id] = strip.copy(x, 0, bar.width, bar.height);
    x += bar.width;
  }
  return cells;
}

int InkPixels(const QImage& cell) {
  int n = 0;
  for (int y = 0; y < cell.height(); ++y)
    for (int x = 0; x < cell.width(); ++x)
      if ((cell.pixel(x, y) | 0xFF000000u) != kFace) ++n;
  return n;
}

struct PaletteScope {
  ~PaletteScope() { ResetColourPalette(); }
};

}  // namespace

TEST(ToolBarPictograms, EveryCommandHasAPictureOfItsOwnAtBothSizes) {
  std::map<int, std::map<QByteArray, uint32_t>> seen;  // cell size -> picture -> command
  for (const auto& bar : CalvoroToolBars()) {
    const auto cells = Cells(bar);
    ASSERT_EQ(cells.size(), size_t(ToolBarImageCount(bar))) << bar.id;
    for (const auto& [id, cell] : cells) {
      QImage probe(8, 8, QImage::Format_RGB32);
      QPainter p(&probe);
      EXPECT_TRUE(DrawToolBarPictogram(p, probe.rect(), id)) << "no pictogram for " << id;
      p.end();
      // A picture, not a mark: a good share of the cell is drawn.
      EXPECT_GT(InkPixels(cell), cell.width() * cell.height() / 10) << id << " in bar " << bar.id;
      // No two commands share a picture of one size.
      const QByteArray bytes(reinterpret_cast<const char*>(cell.constBits()),
                             int(cell.sizeInBytes()));
      const int size = bar.width * 100 + bar.height;
      auto [it, fresh] = seen[size].emplace(bytes, id);
      EXPECT_TRUE(fresh || it->second == id)
          << id << " looks like " << it->second << " in bar " << bar.id;
    }
  }
  QImage none(8, 8, QImage::Format_RGB32);
  QPainter p(&none);
  EXPECT_FALSE(DrawToolBarPictogram(p, none.rect(), 1));
}

TEST(ToolBarPictograms, ContactSheetOfEveryButton) {
  const Quorvane::Calvoro::CCalvoroClient client;
  InstallBrandingResources(&client);
  PaletteScope palette;
  CMDIFrameWnd frame;
  // Rows: each bar, at Day and at Night; columns: enabled, then disabled.
  std::vector<std::vector<QImage>> rows;
  for (int mode : {0, 2}) {  // Day, Night
    if (mode == 0)
      ResetColourPalette();
    else
      SetColourPalette(mode);
    for (const auto& bar : CalvoroToolBars()) {
      auto* toolbar = new CExtToolBar(&frame);
      ASSERT_TRUE(toolbar->Create(&frame, bar.id, "bar", bar.buttons, bar.width));
      ASSERT_EQ(toolbar->LoadTrueColourToolBar(bar.id), 1) << bar.id;
      ASSERT_EQ(toolbar->ApplyPaletteMode(), 1) << bar.id;
      std::vector<QImage> row;
      for (QIcon::Mode state : {QIcon::Normal, QIcon::Disabled})
        for (uint32_t id : bar.buttons) {
          if (id == 0) continue;
          const QImage picture = toolbar->GetButtonImage(id);
          ASSERT_FALSE(picture.isNull()) << id;
          row.push_back(QIcon(QPixmap::fromImage(picture)).pixmap(picture.size(), state).toImage());
        }
      rows.push_back(row);
    }
  }
  InstallBrandingResources(nullptr);
  int width = 0, height = 0;
  for (const auto& row : rows) {
    int w = 0, h = 0;
    for (const QImage& cell : row) {
      w += cell.width() * 2 + 4;
      h = std::max(h, cell.height() * 2);
    }
    width = std::max(width, w);
    height += h + 6;
  }
  QImage sheet(width, height, QImage::Format_ARGB32);
  sheet.fill(QColor(236, 236, 236));
  QPainter p(&sheet);
  int y = 0;
  for (const auto& row : rows) {
    int x = 0, h = 0;
    for (const QImage& cell : row) {
      // Twice the size, pixel for pixel, so that the small bars can be judged.
      p.drawImage(QRect(x, y, cell.width() * 2, cell.height() * 2), cell);
      x += cell.width() * 2 + 4;
      h = std::max(h, cell.height() * 2);
    }
    y += h + 6;
  }
  p.end();
  const std::string path = qttest::OutputDir() + "toolbar-contact-sheet.png";
  EXPECT_TRUE(sheet.save(QString::fromStdString(path)));
}
