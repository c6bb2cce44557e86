#pragma once
// Moving a kept picture with the part of the chart shown. At 1:1 a pan
// moves the chart and everything drawn on it by whole window pixels, so a
// picture kept at one place serves the next once its pixels are moved and
// the strips the move uncovers are drawn: a chart window following the
// vessel draws a strip of the chart at each fix, not the whole window.
//
// Threads: any (plain values and the image handed in).
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

namespace pictureshift {

// Where a picture shows the chart: its view but for where (the chart, its
// colours, the window and the palette), the scaled chart pixel at its top
// left corner, and whether one chart pixel is one window pixel.
struct Place {
  bool known = false;
  uint64_t frame = 0;
  QPoint origin;
  bool oneToOne = false;
};

// The move (in chart pixels; a picture's pixels move the other way) after
// which a picture kept at `from` serves `to`: the same frame at 1:1, moved,
// by less than half the picture's size each way. False when none serves.
bool Move(const Place& from, const Place& to, QSize size, QPoint* by);

// Moves an image's pixels by -by in place: what stood at p stands at p - by.
// The pixels uncovered keep what they held.
void MoveImage(QImage& image, QPoint by);

// The parts of a picture of that size uncovered by a move by `by` (at most
// two, not overlapping).
std::vector<QRect> Uncovered(QSize size, QPoint by);

}  // namespace pictureshift
