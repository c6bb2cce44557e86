/*
 * Draws a fixed set of small pictures with QPainter, chosen by resource number, and converts
 * between Qt images and packed DIBs. A request by number runs from ResourceBitmapPath through
 * DrawResource to SaveImageAsBitmapFile, which turns the image into an 8-bit DIB, puts a file
 * header before it and writes it out. The paths written are kept in a map under a mutex, so a
 * picture is drawn again only if its file could not be written. LoadResourceBitmap256 and the
 * resolver from ChainResourceBitmaps both ask another source first and fall back on these files.
 */
#include "widgets/ResourceBitmaps.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "foundation/Dib.h"
#include "platform/core/FileIO.h"
#include "platform/core/Folders.h"

namespace {

// Stores the low 16 bits of v, low byte first as DIB headers need, whatever the byte order of the
// machine. The caller must have sized b to hold at + 2 bytes.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
// Low byte first: 1064 (0x428) is stored as 28 04 00 00. Like Put16 it writes into existing bytes
// and never grows the vector.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
// Reads byte by byte, so p needs no alignment. It checks no length: four readable bytes are the
// caller's duty.
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// A picture in ARGB reduced to an 8-bit image with its own colour table.
QImage ToIndexed(const QImage& argb) {
  // Drops the alpha channel, as the colour table written to the DIB has no use for it.
  QImage rgb = argb.convertToFormat(QImage::Format_RGB32);
  QVector<QRgb> table;
  // Maps a colour to its place in the table. Indices are given in the order colours are met, row
  // by row from the top left, so the first pixel's colour gets index 0.
  std::map<QRgb, int> index;
  QImage out(rgb.size(), QImage::Format_Indexed8);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    uchar* dst = out.scanLine(y);
    for (int x = 0; x < rgb.width(); ++x) {
      // The top byte of an RGB32 pixel carries no colour; setting it makes equal colours equal
      // keys.
      const QRgb c = src[x] | 0xFF000000u;
      auto it = index.find(c);
      if (it == index.end()) {
        if (table.size() >= 256) {
          dst[x] = 0;  // more colours than fit: never with the pictures drawn here
          continue;
        }
        it = index.emplace(c, int(table.size())).first;
        table.push_back(c);
      }
      dst[x] = uchar(it->second);
    }
  }
  // Black first, so that the unused rest of the table is not taken for colours.
  out.setColorTable(table);
  return out;
}

// --- the pictures --------------------------------------------------------

enum IconKind { Hand, Question, Exclamation, Asterisk };

// Image and mask are drawn with the same outline, so that MaskedImage keeps exactly the shape: the
// mask is black inside it and white outside, the image has its colours inside and black outside.
QImage DrawIconImage(IconKind kind, bool mask) {
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(mask ? Qt::white : Qt::black);
  QPainter p(&img);
  // Without smoothing the outline has no blended pixels, so the edges of image and mask agree.
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor fill = mask ? QColor(Qt::black)
                           : (kind == Hand          ? QColor(200, 30, 30)
                              : kind == Exclamation ? QColor(240, 200, 0)
                                                    : QColor(30, 80, 200));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  if (kind == Exclamation) {
    p.drawPolygon(QPolygon({QPoint(16, 1), QPoint(31, 29), QPoint(1, 29)}));
  } else {
    p.drawEllipse(QRect(1, 1, 29, 29));
  }
  // The sign lies inside the shape, where the mask is black already, so only the image needs it.
  if (!mask) {
    QColor ink = kind == Exclamation ? QColor(Qt::black) : QColor(Qt::white);
    p.setPen(QPen(ink, 3));
    QFont f("DejaVu Sans", 14, QFont::Bold);
    f.setPixelSize(18);
    p.setFont(f);
    switch (kind) {
      case Hand:
        p.drawLine(10, 10, 21, 21);
        p.drawLine(21, 10, 10, 21);
        break;
      case Question:
        p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, "?");
        break;
      case Exclamation:
        p.drawText(QRect(0, 6, 32, 24), Qt::AlignCenter, "!");
        break;
      case Asterisk:
        p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, "i");
        break;
    }
  }
  p.end();
  return img;
}

// Eight arrows, north first, clockwise by 45 degrees, black on white.
QImage DrawOrientationStrip() {
  QImage img(16 * 8, 16, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  for (int i = 0; i < 8; ++i) {
    p.save();
    // Moves the origin to the middle of cell i before turning, so that each arrow turns about its
    // own centre. For i = 2 the origin is (40, 8) and the upward arrow is turned by 90 degrees to
    // point right. The save and restore around it keep the turns from adding up.
    p.translate(i * 16 + 8, 8);
    p.rotate(45.0 * i);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.drawLine(0, 6, 0, -5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    p.drawPolygon(QPolygon({QPoint(0, -7), QPoint(4, -2), QPoint(-4, -2)}));
    p.restore();
  }
  p.end();
  return img;
}

// 27 waypoint symbols in the top 16 rows of a strip 34 rows high (the rows
// below are background), white background.
QImage DrawWaypointStrip() {
  QImage img(16 * 27, 34, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  QFont f("DejaVu Sans");
  f.setPixelSize(9);
  f.setBold(true);
  p.setFont(f);
  const QColor red(200, 0, 0), green(0, 150, 0), black(0, 0, 0), yellow(230, 200, 0),
      blue(0, 0, 200);
  for (int i = 0; i < 27; ++i) {
    // Symbol i fills the 16 pixels from x = 16 * i, and most shapes keep to the 10 x 10 square
    // inside it. The position is the symbol's number, so a new symbol belongs at the end and needs
    // a wider strip.
    const QRect cell(i * 16, 0, 16, 16);
    const QRect inner = cell.adjusted(3, 3, -3, -3);
    // Each symbol starts from a thin black pen and no brush; the restore after the switch undoes
    // what its case sets.
    p.save();
    p.setPen(QPen(black, 1));
    p.setBrush(Qt::NoBrush);
    switch (i) {
      case 0:
        break;  // no symbol
      case 1:
        p.drawRect(inner);
        break;
      case 2:
        p.drawEllipse(inner);
        p.drawPoint(cell.center());
        break;
      case 3:
        p.drawLine(cell.center().x(), inner.top(), cell.center().x(), inner.bottom());
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock: this
        // starts at the left and runs through the bottom, giving the lower half.
        p.drawArc(inner, 180 * 16, 180 * 16);
        break;
      case 4:
        p.setBrush(blue);
        p.drawRect(inner);
        break;
      case 5:
        p.setPen(QPen(red, 2));
        p.drawLine(inner.topLeft(), inner.bottomRight());
        p.drawLine(inner.topRight(), inner.bottomLeft());
        break;
      case 6:
        p.setBrush(red);
        p.drawEllipse(inner);
        break;
      case 7:
      case 8:
      case 9:
      case 10: {
        p.setBrush(yellow);
        p.drawRect(inner);
        p.setPen(black);
        // One letter for each case: 7 gives N, 8 E, 9 S and 10 W.
        p.drawText(cell, Qt::AlignCenter, QString("NESW").mid(i - 7, 1));
        break;
      }
      case 11:
      case 12:
        p.setBrush(yellow);
        p.drawPolygon(QPolygon(
            {QPoint(cell.center().x(), inner.top()), inner.bottomRight(), inner.bottomLeft()}));
        p.drawText(cell.adjusted(0, 4, 0, 0), Qt::AlignCenter, i == 11 ? "1" : "2");
        break;
      case 13:
        p.setBrush(yellow);
        p.drawEllipse(inner.adjusted(0, 4, 0, 0));
        break;
      case 14:
        p.setBrush(red);
        p.drawRect(inner.adjusted(2, 0, -2, 0));
        break;
      case 15:
        p.setBrush(green);
        p.drawRect(inner.adjusted(2, 0, -2, 0));
        break;
      case 16:
        p.setBrush(Qt::white);
        p.drawEllipse(inner);
        p.setPen(red);
        p.drawLine(cell.center().x(), inner.top(), cell.center().x(), inner.bottom());
        break;
      case 17:
        p.setBrush(yellow);
        p.drawPolygon(QPolygon(
            {QPoint(cell.center().x(), inner.top()), QPoint(inner.right(), cell.center().y()),
             QPoint(cell.center().x(), inner.bottom()), QPoint(inner.left(), cell.center().y())}));
        break;
      case 18:
        p.setPen(blue);
        p.drawText(cell, Qt::AlignCenter, "F");
        break;
      case 19:
        p.setPen(blue);
        p.drawText(cell, Qt::AlignCenter, "S");
        break;
      case 20:
        p.setBrush(red);
        p.drawRect(inner);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(inner.topLeft(), inner.bottomRight());
        break;
      case 21:
        p.setBrush(red);
        p.drawPolygon(QPolygon(
            {inner.topLeft(), inner.topRight(), QPoint(cell.center().x(), inner.bottom())}));
        break;
      case 22:
        p.setBrush(green);
        p.drawPolygon(QPolygon(
            {QPoint(cell.center().x(), inner.top()), inner.bottomRight(), inner.bottomLeft()}));
        break;
      case 23:
        p.setBrush(black);
        p.drawEllipse(QRect(cell.center() - QPoint(2, 2), QSize(5, 5)));
        break;
      case 24:
        p.setPen(QPen(red, 2));
        p.drawEllipse(inner);
        p.drawText(cell, Qt::AlignCenter, "M");
        break;
      case 25:
        p.setPen(QPen(blue, 2));
        p.drawLine(inner.left(), cell.center().y(), inner.right(), cell.center().y());
        p.drawLine(cell.center().x(), inner.top(), cell.center().x(), inner.bottom());
        break;
      case 26:
        p.setPen(QPen(black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(inner);
        p.drawLine(inner.topLeft(), inner.bottomRight());
        p.drawLine(inner.topRight(), inner.bottomLeft());
        break;
    }
    p.restore();
  }
  p.end();
  return img;
}

// The tidal port marker: a white disc ringed in blue holding a blue wave
// over a bar, 32 x 32 on white (the marker code shrinks it to 16 x 16).
QImage DrawTidePortIcon() {
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor blue(0, 0, 200);
  p.setPen(QPen(blue, 2));
  p.setBrush(Qt::white);
  p.drawEllipse(QRect(2, 2, 27, 27));
  QPainterPath wave;
  wave.moveTo(7, 15);
  // The control points on both sides of (16, 15) lie on one line through it, so the crest runs
  // into the trough without a kink.
  wave.cubicTo(10, 9, 13, 9, 16, 15);
  wave.cubicTo(19, 21, 22, 21, 25, 15);
  p.setBrush(Qt::NoBrush);
  p.drawPath(wave);
  p.drawLine(8, 22, 24, 22);
  return img;
}

constexpr int kTidePortIcon = 316;

// A number without a picture gives a null image, which ResourceBitmapPath turns into an empty
// path. From 233 to 240 the odd numbers are images and the even number after each is its mask.
QImage DrawResource(int resource) {
  switch (resource) {
    case kTidePortIcon:
      return DrawTidePortIcon();
    case 233:
      return DrawIconImage(Hand, false);
    case 234:
      return DrawIconImage(Hand, true);
    case 235:
      return DrawIconImage(Question, false);
    case 236:
      return DrawIconImage(Question, true);
    case 237:
      return DrawIconImage(Exclamation, false);
    case 238:
      return DrawIconImage(Exclamation, true);
    case 239:
      return DrawIconImage(Asterisk, false);
    case 240:
      return DrawIconImage(Asterisk, true);
    case IDB_CARDINAL_ORIENT:
      return DrawOrientationStrip();
    case IDB_WPT_SYMBOLS:
      return DrawWaypointStrip();
    default:
      return QImage();
  }
}

}  // namespace

// The block is a 40-byte header, a table of 256 entries of 4 bytes, then the rows, so the pixels
// start at byte 1064 however few colours are used. An empty image gives an empty block.
DIBBlock QImageToDib(const QImage& source) {
  // An 8-bit image keeps its indices and table; other formats, 1-bit ones included, are given new
  // ones.
  QImage image = source.format() == QImage::Format_Indexed8 ? source : ToIndexed(source);
  const int w = image.width(), h = image.height();
  if (w <= 0 || h <= 0) return {};
  // DIB rows are padded to a multiple of 4 bytes: a width of 17 gives (136 + 31) / 32 * 4 = 20.
  const uint32_t row = uint32_t((w * 8 + 31) / 32 * 4);
  // Zero filling also sets what is not written below: the remaining header fields, unused table
  // entries and the padding of the rows.
  DIBBlock dib(40 + 256 * 4 + size_t(row) * size_t(h), 0);
  Put32(dib, 0, 40);
  Put32(dib, 4, uint32_t(w));
  Put32(dib, 8, uint32_t(h));
  Put16(dib, 12, 1);
  Put16(dib, 14, 8);
  Put32(dib, 20, row * uint32_t(h));
  Put32(dib, 24, 2834);
  Put32(dib, 28, 2834);
  const QVector<QRgb> table = image.colorTable();
  for (int i = 0; i < table.size() && i < 256; ++i) {
    // Table entries are stored blue, green, red, with the fourth byte left at 0.
    dib[40 + 4 * size_t(i)] = uint8_t(qBlue(table[i]));
    dib[40 + 4 * size_t(i) + 1] = uint8_t(qGreen(table[i]));
    dib[40 + 4 * size_t(i) + 2] = uint8_t(qRed(table[i]));
  }
  uint8_t* bits = dib.data() + 40 + 256 * 4;
  // A positive height means the bottom row comes first, so image row 0 goes to the end of the
  // block. Only w bytes are copied, as the Qt row may have padding of its own.
  for (int y = 0; y < h; ++y)
    memcpy(bits + size_t(h - 1 - y) * row, image.constScanLine(y), size_t(w));
  return dib;
}

// Checks the header and the total size before it reads colours or pixels. The rows are taken to
// follow a full table of 2^bits entries, or the header directly at 24 bits.
QImage DibToQImage(const DIBBlock& block) {
  if (block.size() < 40) return QImage();
  const uint8_t* dib = block.data();
  if (Get32(dib) != 40) return QImage();
  const int w = int(Get32(dib + 4));
  const int hRaw = int(Get32(dib + 8));
  // A negative height marks a block whose top row comes first.
  const bool topDown = hRaw < 0;
  const int h = topDown ? -hRaw : hRaw;
  const int bits = dib[14] | (dib[15] << 8);
  if (w <= 0 || h <= 0 || w > 32768 || h > 32768) return QImage();
  const int colours = bits <= 8 ? (1 << bits) : 0;
  const size_t row = size_t((w * bits + 31) / 32 * 4);
  const size_t offset = 40 + size_t(colours) * 4;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return QImage();
  // The last byte of the last row must lie inside the block, or the loop would read past its end.
  if (block.size() < offset + row * size_t(h)) return QImage();
  QImage out(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = dib + offset + row * size_t(topDown ? y : h - 1 - y);
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      if (bits == 24) {
        dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        continue;
      }
      // Packed pixels start at the high end of a byte: at 4 bits pixel 0 is the upper half and
      // pixel 1 the lower, at 1 bit pixel 0 is bit 7.
      int index;
      if (bits == 8)
        index = src[x];
      else if (bits == 4)
        index = (src[x / 2] >> ((x % 2) ? 0 : 4)) & 0xF;
      else
        index = (src[x / 8] >> (7 - x % 8)) & 1;
      const uint8_t* e = dib + 40 + 4 * index;
      dst[x] = qRgb(e[2], e[1], e[0]);
    }
  }
  return out;
}

// The mask may differ in size: image pixels beyond its edges become transparent. A null mask
// leaves the image as it is, in ARGB32.
QImage MaskedImage(const QImage& image, const QImage& mask) {
  if (image.isNull()) return QImage();
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  if (mask.isNull()) return out;
  const QImage m = mask.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      // Where the mask is white the background shows; where black the image.
      const bool transparent = y >= m.height() || x >= m.width() || qGray(m.pixel(x, y)) >= 128;
      if (transparent) row[x] = 0;
    }
  }
  return out;
}

// The lock is held through drawing and writing, so two threads asking for one number cannot write
// its file at the same time.
std::string ResourceBitmapPath(int resource) {
  static std::mutex lock;
  static std::map<int, std::string> written;
  std::lock_guard<std::mutex> guard(lock);
  if (auto it = written.find(resource); it != written.end()) return it->second;
  const QImage picture = DrawResource(resource);
  if (picture.isNull()) return std::string();
  const std::string path =
      SaveImageAsBitmapFile(picture, "bitmaps", "bitmap" + std::to_string(resource));
  // A failed write is not remembered, so the next call tries again.
  if (!path.empty()) written[resource] = path;
  return path;
}

std::string SaveImageAsBitmapFile(const QImage& image, const std::string& tag,
                                  const std::string& name) {
  // The file name is appended to the folder as it stands, so the folder must end with a separator.
  const std::string folder = folders::ProcessTempFolder(tag);
  if (folder.empty() || name.empty()) return std::string();
  const DIBBlock dib = QImageToDib(image);
  if (dib.size() < 40) return std::string();
  std::vector<uint8_t> file(14, 0);
  file[0] = 'B';
  file[1] = 'M';
  // The file header holds the size of the whole file and, at byte 10, where the pixels start: 14 +
  // 1064 = 1078. That offset holds only because QImageToDib writes a table of 256 entries every
  // time.
  Put32(file, 2, uint32_t(14 + dib.size()));
  Put32(file, 10, 14 + 40 + 256 * 4);
  file.insert(file.end(), dib.begin(), dib.end());
  const std::string path = folder + name + ".bmp";
  if (!SaveFileAtomic(path, file)) return std::string();
  return path;
}

int LoadResourceBitmap256(tagPaletteBitmap256* record, int resource) {
  if (LoadPaletteBitmap256(record, resource, LR_LOADMAP3DCOLORS | LR_CREATEDIBSECTION) == 1)
    return 1;
  const std::string path = ResourceBitmapPath(resource);
  if (path.empty()) return 0;
  return LoadPaletteBitmap256ByName(record, path.c_str(),
                                    LR_LOADFROMFILE | LR_LOADMAP3DCOLORS | LR_CREATEDIBSECTION);
}

// The returned resolver holds its own copy of next, so the caller's may go. A resource "#233" that
// next leaves unanswered becomes number 233; a name without '#' gets an empty path.
PaletteBitmapResolver ChainResourceBitmaps(PaletteBitmapResolver next) {
  return [next](const std::string& resource, const char* module) -> std::string {
    if (next) {
      std::string path = next(resource, module);
      if (!path.empty()) return path;
    }
    if (resource.size() > 1 && resource[0] == '#')
      return ResourceBitmapPath(std::atoi(resource.c_str() + 1));
    return std::string();
  };
}
