#include "app/ui/PictureShift.h"

#include <cstdlib>
#include <cstring>

namespace pictureshift {

bool Move(const Place& from, const Place& to, QSize size, QPoint* by) {
  if (!from.known || !to.known || !from.oneToOne || !to.oneToOne || from.frame != to.frame)
    return false;
  const QPoint move = to.origin - from.origin;
  if (move.isNull() || std::abs(move.x()) * 2 >= size.width() ||
      std::abs(move.y()) * 2 >= size.height())
    return false;
  *by = move;
  return true;
}

void MoveImage(QImage& image, QPoint by) {
  const int width = image.width(), height = image.height();
  if (image.isNull() || by.isNull() || std::abs(by.x()) >= width || std::abs(by.y()) >= height)
    return;
  const size_t pixel = size_t(image.depth() / 8);
  // Columns: from sx to dx, count of them; rows from sy to dy.
  const int count = width - std::abs(by.x());
  const int sx = by.x() > 0 ? by.x() : 0, dx = by.x() > 0 ? 0 : -by.x();
  const int rows = height - std::abs(by.y());
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  // Rows in the order that never overwrites a row still to be read.
  for (int i = 0; i < rows; ++i) {
    const int y = by.y() > 0 ? i : rows - 1 - i;
    const int sy = by.y() > 0 ? y + by.y() : y;
    const int dy = by.y() > 0 ? y : y - by.y();
    std::memmove(bits + dy * stride + size_t(dx) * pixel, bits + sy * stride + size_t(sx) * pixel,
                 size_t(count) * pixel);
  }
}

std::vector<QRect> Uncovered(QSize size, QPoint by) {
  std::vector<QRect> parts;
  const int w = size.width(), h = size.height();
  // Rows uncovered, across the whole width; then columns, beside them.
  QRect rows;
  if (by.y() > 0) rows = QRect(0, h - by.y(), w, by.y());
  if (by.y() < 0) rows = QRect(0, 0, w, -by.y());
  if (!rows.isEmpty()) parts.push_back(rows);
  const int top = by.y() < 0 ? -by.y() : 0;
  const int tall = h - std::abs(by.y());
  if (by.x() > 0) parts.emplace_back(w - by.x(), top, by.x(), tall);
  if (by.x() < 0) parts.emplace_back(0, top, -by.x(), tall);
  return parts;
}

}  // namespace pictureshift
