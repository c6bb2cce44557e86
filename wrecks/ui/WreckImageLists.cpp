/*
 * Paints small pixmaps in code and adds them to image lists in which the position of a picture is
 * the code it stands for. The helpers pass a paint routine to Draw, which supplies the transparent
 * canvas and the painter, and the constructors add the results in ascending code order. Removing
 * or inserting one Add therefore shifts the pictures of all later codes in that list.
 */
#include "wrecks/ui/WreckImageLists.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <functional>
#include <string>

namespace {

constexpr int kSize = 16;

QPixmap Draw(const std::function<void(QPainter&)>& paint) {
  QPixmap pixmap(kSize, kSize);
  // A new pixmap holds undefined pixels, so it is cleared before anything is painted.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  paint(painter);
  return pixmap;
}

QPixmap Blank() {
  // Paints nothing: the picture just keeps the place of an unused code in a list.
  return Draw([](QPainter&) {});
}

// A pennant on a pole in the colour.
QPixmap Pennant(const QColor& colour) {
  return Draw([&](QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(3, 1, 3, 15);
    p.setBrush(colour);
    p.drawPolygon(QPolygon({QPoint(4, 2), QPoint(14, 5), QPoint(4, 9)}));
  });
}

// A disc with a letter.
QPixmap Disc(const QColor& colour, const char* letter) {
  return Draw([&](QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colour);
    p.drawEllipse(1, 1, 14, 14);
    QFont font("DejaVu Sans");
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, letter);
  });
}

// A hull outline; masts when sunk with masts showing.
QPixmap Hull(const QColor& colour, int kind) {
  return Draw([&](QPainter& p) {
    p.setPen(QPen(colour, 1.5));
    p.drawLine(1, 9, 15, 9);
    p.drawLine(3, 6, 13, 6);
    p.drawLine(8, 3, 8, 12);
    // The details add up: kinds 0 and 1 show the three base lines, 2 adds an upright at x 5, 3
    // another at x 11, and 4 has both plus a line along the bottom.
    if (kind >= 2) p.drawLine(5, 4, 5, 11);
    if (kind >= 3) p.drawLine(11, 4, 11, 11);
    if (kind == 4) p.drawLine(2, 13, 14, 13);
  });
}

// Water line and a hull above, at or below it.
QPixmap Water(int level) {
  return Draw([&](QPainter& p) {
    p.setPen(QPen(QColor(0, 90, 200), 1.5));
    p.drawLine(0, 8, 15, 8);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(120, 80, 40));
    if (level == 0) {
      p.setBrush(Qt::NoBrush);
      p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, "?");
    } else {
      // With the water line at y 8 and a box 4 high, level 1 spans y 2 to 6, level 2 spans 5 to 9
      // across the line, and level 3 spans 10 to 14 below it.
      const int top = level == 1 ? 2 : level == 2 ? 5 : 10;
      p.drawRect(4, top, 8, 4);
    }
  });
}

}  // namespace

CFlagImageList::CFlagImageList() {
  Create(kSize, kSize);
  Add(Blank());                         // 0
  Add(Pennant(QColor(40, 40, 40)));     // 1 dead
  Add(Pennant(QColor(240, 200, 0)));    // 2 abeyance
  Add(Pennant(QColor(0, 170, 0)));      // 3 live
  Add(Blank());                         // 4
  Add(Pennant(QColor(0, 120, 255)));    // 5 lifted
  Add(Blank());                         // 6
  Add(Pennant(QColor(160, 160, 160)));  // 7 other
  Add(Blank());                         // 8
}

CWreckStatusImageList::CWreckStatusImageList() {
  Create(kSize, kSize);
  const QColor colours[5] = {QColor(160, 160, 160), QColor(0, 150, 0), QColor(230, 150, 0),
                             QColor(200, 0, 0), QColor(0, 90, 200)};
  const char* letters[5] = {"", "1", "2", "3", "4"};
  // Code 0 has an empty letter and so shows as a plain grey disc.
  for (int i = 0; i < 5; ++i) Add(Disc(colours[i], letters[i]));
}

CWreckObstructionImageList::CWreckObstructionImageList() {
  Create(kSize, kSize);
  Add(Blank());
  // Category i is drawn as hull kind i - 1, so categories 1 and 2 look alike and category 5 gets
  // every line.
  for (int i = 1; i <= 5; ++i) Add(Hull(QColor(40, 40, 40), i - 1));
  const char* letters[4] = {"F", "O", "W", "R"};
  // These follow the blank and the five hulls, so F, O, W and R become images 6 to 9.
  for (const char* l : letters) Add(Disc(QColor(100, 60, 150), l));
}

CStatusImageList::CStatusImageList() {
  Create(kSize, kSize);
  const QColor colours[4] = {QColor(0, 160, 0), QColor(120, 200, 0), QColor(240, 180, 0),
                             QColor(210, 0, 0)};
  const char* letters[4] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) Add(Disc(colours[i], letters[i]));
}

CWreckSubmergedImageList::CWreckSubmergedImageList() {
  Create(kSize, kSize);
  for (int i = 0; i < 4; ++i) Add(Water(i));
  // 4..8: the water-level effects beyond the three states (covers and
  // uncovers, awash, floods, floating), as the plot legend shows them.
  for (int i = 4; i < 9; ++i) Add(Disc(QColor(0, 90, 200), std::to_string(i).c_str()));
}
