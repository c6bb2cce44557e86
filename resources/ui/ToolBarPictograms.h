#pragma once
// The pictures of the tool bar buttons: one pictogram per command, drawn by
// our code in one style (dark blue outlines, a few flat colours, no
// smoothing, so that a strip keeps well under 256 colours and stays sharp at
// 16 pixels). The cell's background is left in the button face colour
// (192, 192, 192), which the tool bar shows as transparent.
#include <QPainter>
#include <QRect>
#include <cstdint>

// Draws the pictogram of the command into the cell; false (and nothing
// drawn) for a command without one.
bool DrawToolBarPictogram(QPainter& painter, const QRect& cell, uint32_t command);
