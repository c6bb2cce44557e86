#include "symbols/ui/SymbolPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "foundation/ColourPalette.h"
#include "symbols/SymbolTables.h"

namespace {

constexpr int kIconCell = 32;
constexpr int kMarkWidth = 32;
constexpr int kMarkHeight = 96;

struct StripKind {
  int cellWidth = 0;
  int cellHeight = 0;
  int count = 0;
  int family = 0;  // icon family (1..8), mark family (101..110), lights (200)
};

StripKind KindOf(int resource) {
  for (int f = 1; f <= 8; ++f)
    if (symbols::IconFamilyBitmapId(f) == resource)
      return {kIconCell, kIconCell, symbols::IconFamilyCount(f), f};
  for (int f = 1; f <= 10; ++f)
    if (symbols::MarkFamilyBitmapId(f) == resource)
      return {kMarkWidth, kMarkHeight, symbols::MarkFamilyCount(f), 100 + f};
  if (resource == symbols::kLightsBitmapId)
    return {kMarkWidth, kMarkHeight, symbols::kLightCount, 200};
  return {};
}

QColor MarkColour(int family) {
  switch (family) {
    case 1:
      return QColor(200, 30, 30);  // port
    case 2:
      return QColor(20, 140, 40);  // starboard
    case 3:
      return QColor(230, 200, 0);  // special
    case 4:
      return QColor(240, 120, 0);  // racing
    case 5:
      return QColor(200, 30, 30);  // red and white
    case 6:
      return QColor(20, 20, 20);
    case 7:
      return QColor(200, 30, 30);
    case 8:
      return QColor(230, 200, 0);
    case 9:
      return QColor(90, 60, 40);
    default:
      return QColor(60, 60, 60);
  }
}

// A chart icon: a rounded plate with a glyph that tells the icons apart.
void DrawIcon(QPainter& p, int family, int index) {
  const QRectF cell(2, 2, kIconCell - 4, kIconCell - 4);
  static const QColor plates[9] = {{},
                                   QColor(30, 90, 200),
                                   QColor(200, 40, 40),
                                   QColor(120, 120, 120),
                                   QColor(240, 240, 240),
                                   QColor(60, 60, 60),
                                   QColor(150, 90, 30),
                                   QColor(20, 110, 140),
                                   QColor(20, 150, 200)};
  p.setPen(QPen(Qt::black, 1));
  switch (family) {
    case ICON_FAMILY_POSITION_QUALITY: {
      // Rings: one more for a better position.
      p.setBrush(Qt::NoBrush);
      for (int r = 0; r <= index; ++r) p.drawEllipse(QPointF(16, 16), 4 + 3.5 * r, 4 + 3.5 * r);
      return;
    }
    case ICON_FAMILY_FLAGS: {
      // A flag on a staff from the lower left corner, in stripes of its own.
      p.drawLine(QPointF(3, 30), QPointF(3, 4));
      const QColor a = QColor::fromHsv((index * 40) % 360, 200, 220);
      const QColor b = QColor::fromHsv((index * 40 + 180) % 360, 120, 250);
      p.fillRect(QRectF(4, 4, 24, 8), a);
      p.fillRect(QRectF(4, 12, 24, 8), b);
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(4, 4, 24, 16));
      return;
    }
    case ICON_FAMILY_WRECK_CATEGORY:
    case ICON_FAMILY_WRECK_STATUS:
    case ICON_FAMILY_WRECK_SUBMERGED: {
      // A hull with masts, its waterline lower for a deeper wreck.
      p.setBrush(plates[family]);
      QPainterPath hull;
      const double y = 12 + (index % 5) * 2.5;
      hull.moveTo(4, y);
      hull.lineTo(28, y);
      hull.lineTo(24, y + 8);
      hull.lineTo(8, y + 8);
      hull.closeSubpath();
      p.drawPath(hull);
      for (int m = 0; m <= index / 5; ++m)
        p.drawLine(QPointF(12 + 8 * m, y), QPointF(12 + 8 * m, y - 8));
      p.setPen(QPen(QColor(20, 60, 160), 1, Qt::DashLine));
      p.drawLine(QPointF(1, 18), QPointF(31, 18));
      return;
    }
    default:
      break;
  }
  p.setBrush(plates[family]);
  p.drawRoundedRect(cell, 5, 5);
  p.setPen(Qt::white);
  QFont font = p.font();
  font.setPixelSize(11);
  font.setBold(true);
  p.setFont(font);
  const std::string name = family == ICON_FAMILY_CHARTING || family == ICON_FAMILY_DIVING
                               ? symbols::IconPrompt(family, unsigned(index))
                               : std::string(family == ICON_FAMILY_TIDE ? "T" : "?");
  QString glyph = QString::fromStdString(name.substr(0, 2)).toUpper();
  if (family == ICON_FAMILY_TIDE) glyph = index == 0 ? "HW" : "LW";
  p.drawText(cell, Qt::AlignCenter, glyph);
}

// A mark: the body on a waterline at (16, 64) with its topmark above it.
void DrawMark(QPainter& p, int family, int index) {
  const QColor colour = MarkColour(family);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(colour);
  const int shape = index % 7;
  QPainterPath body;
  switch (shape) {
    case 0:  // pillar
      body.addRect(11, 40, 10, 24);
      break;
    case 1:  // spherical
      body.addEllipse(QPointF(16, 54), 10, 10);
      break;
    case 2:  // conical
      body.moveTo(16, 38);
      body.lineTo(26, 64);
      body.lineTo(6, 64);
      body.closeSubpath();
      break;
    case 3:  // cylindrical
      body.addRect(8, 46, 16, 18);
      break;
    case 4:  // spar
      body.addRect(14, 30, 4, 34);
      break;
    case 5:  // barrel
      body.addRoundedRect(QRectF(6, 50, 20, 14), 6, 6);
      break;
    default:  // tower
      body.moveTo(12, 24);
      body.lineTo(20, 24);
      body.lineTo(24, 64);
      body.lineTo(8, 64);
      body.closeSubpath();
      break;
  }
  p.drawPath(body);
  if (family == 5 || family == 3) {
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(16, 42), QPointF(16, 62));
    p.setPen(QPen(Qt::black, 1));
  }
  // Topmark by the index within the shape's group.
  const int top = index / 7;
  p.setBrush(top % 2 ? Qt::black : colour);
  if (top == 1 || top == 4) {
    QPainterPath cone;
    cone.moveTo(16, 20);
    cone.lineTo(22, 30);
    cone.lineTo(10, 30);
    cone.closeSubpath();
    p.drawPath(cone);
  } else if (top == 2 || top == 5) {
    p.drawEllipse(QPointF(16, 26), 5, 5);
  } else if (top == 3 || top == 6) {
    p.drawRect(QRectF(12, 20, 8, 10));
  }
  p.setPen(QPen(QColor(20, 60, 160), 1));
  p.drawLine(QPointF(2, 64), QPointF(30, 64));
}

// A light: a flare towards the direction of the index (none for 0).
void DrawLight(QPainter& p, int index) {
  if (index == 0) return;
  static const double kDirections[6] = {0, 225, 45, 0, 135, 315};
  const double a = kDirections[(index - 1) % 5 + 1] * M_PI / 180.0;
  QPainterPath flare;
  const QPointF o(16, 64);
  const QPointF tip(o.x() + 28 * std::sin(a), o.y() - 28 * std::cos(a));
  const QPointF side(6 * std::cos(a), 6 * std::sin(a));
  flare.moveTo(o);
  flare.lineTo(tip + side);
  flare.lineTo(tip - side);
  flare.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(index > 5 ? QColor(20, 160, 40, 200) : QColor(220, 40, 200, 200));
  p.drawPath(flare);
}

}  // namespace

QImage DrawSymbolBitmap(int resource) {
  const StripKind kind = KindOf(resource);
  if (kind.count == 0) return QImage();
  QImage strip(kind.cellWidth * kind.count, kind.cellHeight, QImage::Format_ARGB32);
  strip.fill(Qt::transparent);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing, true);
  for (int i = 0; i < kind.count; ++i) {
    p.save();
    p.translate(i * kind.cellWidth, 0);
    p.setClipRect(0, 0, kind.cellWidth, kind.cellHeight);
    if (kind.family <= 8)
      DrawIcon(p, kind.family, i);
    else if (kind.family == 200)
      DrawLight(p, i);
    else
      DrawMark(p, kind.family - 100, i);
    p.restore();
  }
  return strip;
}

QImage LoadSymbolBitmap(int resource) {
  if (KindOf(resource).count == 0) return QImage();
  const std::string path = ResolveBitmapResource(resource);
  if (!path.empty()) {
    QImage image(QString::fromStdString(path));
    if (!image.isNull()) {
      image = image.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
          if ((line[x] & 0xFFFFFF) == 0xFFFFFF) line[x] = 0;
      }
      return image;
    }
  }
  return DrawSymbolBitmap(resource);
}
