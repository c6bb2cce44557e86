/*
 * Maps country texts to codes and draws a generic flag for each code, without image files.
 * DrawCountryFlag is the one source of flags: CCountryBitmap places them on poles in strips with
 * masks below, and CCountryImageList puts them in 16 by 16 cells. Code 0 means unknown, and
 * drawing a code outside 1 to COUNTRY_COUNT gives the question-mark flag. GetBitmap and
 * GetLocalIndex belong together: one gives the strip, the other the cell within it.
 */
#include "controls/CountryBitmap.h"

#include "foundation/CountryNames.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Colours of the generic flags.
const QColor kColours[8] = {QColor(200, 16, 46), QColor(0, 56, 168),   QColor(255, 255, 255),
                            QColor(0, 122, 61),  QColor(252, 209, 22), QColor(20, 20, 20),
                            QColor(0, 150, 214), QColor(230, 110, 0)};

}  // namespace

const char* CountryName(int code) {
  return code >= 0 && code <= COUNTRY_COUNT ? kFlagCountryNames[code] : "";
}

// Makes three passes, from the strictest to the loosest: the whole text as a name or nationality,
// then a country name inside the text, then a nationality inside it. Within a pass the lowest code
// wins, so a longer text holding two country names gives the one with the lower code.
int CountryCodeFromText(const std::string& text) {
  const std::string t = Lower(Trim(text));
  if (t.empty()) return 0;
  for (int i = 1; i <= COUNTRY_COUNT; ++i)
    if (t == Lower(kFlagCountryNames[i]) || t == Lower(kFlagNationalities[i])) return i;
  for (int i = 1; i <= COUNTRY_COUNT; ++i)
    if (t.find(Lower(kFlagCountryNames[i])) != std::string::npos) return i;
  for (int i = 1; i <= COUNTRY_COUNT; ++i)
    if (t.find(Lower(kFlagNationalities[i])) != std::string::npos) return i;
  return 0;
}

QImage DrawCountryFlag(int code, int width, int height) {
  QImage img(std::max(1, width), std::max(1, height), QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  const QRect r(0, 0, img.width(), img.height());
  if (code < 1 || code > COUNTRY_COUNT) {
    // The unknown flag: a grey field with a question mark.
    p.fillRect(r, QColor(190, 190, 190));
    QFont f("DejaVu Sans");
    f.setPixelSize(std::max(6, img.height() - 2));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(60, 60, 60));
    p.drawText(r, Qt::AlignCenter, "?");
  } else {
    // A pattern and three colours chosen from the code: a generic flag of
    // this library's own, told apart from its neighbours, not a likeness.
    const int pattern = code % 6;
    // The fallbacks below keep the three colours distinct. Code 2 takes entry 2 for a; b would be
    // entry 2 as well, so it moves to 5; c would then also be 5 and moves to (2 + 6) % 8 = 0. Had
    // that clashed with b, entry (code + 7) % 8 would be free.
    const QColor a = kColours[code % 8];
    QColor b = kColours[(code / 8 + 2) % 8];
    if (b == a) b = kColours[(code + 3) % 8];
    QColor c = kColours[(code / 3 + 5) % 8];
    if (c == a || c == b) c = kColours[(code + 6) % 8];
    if (c == a || c == b) c = kColours[(code + 7) % 8];
    const int w = img.width(), h = img.height();
    switch (pattern) {
      case 0:  // three horizontal bands
        p.fillRect(0, 0, w, h / 3, a);
        // The middle band takes the remainder of the division, so no row stays unpainted: a height
        // of 16 gives bands of 5, 6 and 5.
        p.fillRect(0, h / 3, w, h - 2 * (h / 3), b);
        p.fillRect(0, h - h / 3, w, h / 3, c);
        break;
      case 1:  // three vertical bands
        p.fillRect(0, 0, w / 3, h, a);
        p.fillRect(w / 3, 0, w - 2 * (w / 3), h, b);
        p.fillRect(w - w / 3, 0, w / 3, h, c);
        break;
      case 2:  // two horizontal halves and a disc
        p.fillRect(0, 0, w, h / 2, a);
        p.fillRect(0, h / 2, w, h - h / 2, b);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPoint(w / 2, h / 2), std::max(1, h / 4), std::max(1, h / 4));
        break;
      case 3:  // an off-centre cross
        p.fillRect(r, a);
        p.fillRect(w / 3 - std::max(1, w / 10), 0, std::max(2, w / 5), h, b);
        p.fillRect(0, h / 2 - std::max(1, h / 8), w, std::max(2, h / 4), b);
        break;
      case 4:  // a field with a canton
        p.fillRect(r, a);
        p.fillRect(0, 0, w / 2, h / 2, b);
        p.fillRect(w / 8, h / 8, std::max(1, w / 4), std::max(1, h / 4), c);
        break;
      default:  // a diagonal split with a triangle at the hoist
        p.setPen(Qt::NoPen);
        p.fillRect(r, a);
        p.setBrush(b);
        p.drawPolygon(QPolygon({QPoint(w, 0), QPoint(w, h), QPoint(0, h)}));
        p.setBrush(c);
        p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(w / 3, h / 2), QPoint(0, h)}));
        break;
    }
  }
  p.setPen(QColor(40, 40, 40));
  p.setBrush(Qt::NoBrush);
  // The pen draws one pixel beyond the given size, so without the shrink the right and bottom
  // edges would fall outside the image.
  p.drawRect(r.adjusted(0, 0, -1, -1));
  p.end();
  return img;
}

// ---------------------------------------------------------------------------
// CCountryBitmap

CSize CCountryBitmap::m_Size{32, 32};
// The hot spot within a cell, at the foot of the pole: with these values the pole covers columns 2
// and 3 and rows 1 to 30.
CPoint CCountryBitmap::m_Offset{3, 30};

CCountryBitmap::CCountryBitmap() {
  const int w = m_Size.cx, h = m_Size.cy;
  const int strips = (COUNTRY_COUNT + kFlagsPerStrip - 1) / kFlagsPerStrip;
  // Cell 0 of each strip repeats the unknown flag, so the codes start at cell 1.
  const int cells = kFlagsPerStrip + 1;
  for (int s = 0; s < strips; ++s) {
    // Pictures in row 0 on white, masks in row 1.
    QImage strip(w * cells, 2 * h, QImage::Format_ARGB32);
    strip.fill(Qt::white);
    QPainter p(&strip);
    for (int cell = 0; cell < cells; ++cell) {
      const int code = cell == 0 ? 0 : s * kFlagsPerStrip + cell;
      if (cell > 0 && code > COUNTRY_COUNT) break;
      const int x = cell * w;
      // A pole from the top to the hot spot, the flag at its head.
      const QRect flag(x + m_Offset.x + 1, 2, w - m_Offset.x - 3, std::max(4, h / 2));
      const QImage picture = DrawCountryFlag(code, flag.width(), flag.height());
      p.fillRect(QRect(x + m_Offset.x - 1, 1, 2, m_Offset.y), QColor(90, 60, 30));
      p.drawImage(flag.topLeft(), picture);
      // The mask is black where the picture has pole or flag and stays white elsewhere; it repeats
      // the same shapes one cell height lower.
      p.fillRect(QRect(x + m_Offset.x - 1, h + 1, 2, m_Offset.y), Qt::black);
      p.fillRect(flag.translated(0, h), Qt::black);
    }
    p.end();
    auto data = std::make_unique<CDCImageData>(strip.width(), strip.height(), CDCImage::Argb32);
    for (int y = 0; y < strip.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
      for (int x = 0; x < strip.width(); ++x) data->SetPixel(x, y, row[x] | 0xFF000000u);
    }
    m_strips.push_back(std::move(data));
  }
}

// The strip belongs to this object, so the pointer is good only while the object lives.
const CDCImage* CCountryBitmap::GetBitmap(int countryCode) const {
  if (m_strips.empty()) return nullptr;
  if (countryCode < 1 || countryCode > COUNTRY_COUNT) return &m_strips.front()->Image();
  return &m_strips[static_cast<size_t>((countryCode - 1) / kFlagsPerStrip)]->Image();
}

int CCountryBitmap::GetLocalIndex(int countryCode) const {
  if (countryCode < 1 || countryCode > COUNTRY_COUNT) return 0;
  // Undoes the constructor's numbering. With 10 flags to a strip, say, code 23 would be in strip
  // 22 / 10 = 2 at cell 22 % 10 + 1 = 3, and 2 * 10 + 3 is 23 again.
  return (countryCode - 1) % kFlagsPerStrip + 1;
}

// ---------------------------------------------------------------------------
// CCountryImageList

CCountryImageList::CCountryImageList() {
  Create(16, 16);
  // Images are added in code order starting with the unknown flag, so the image index equals the
  // code; GetImage relies on this when it returns the code as it is.
  for (int code = 0; code <= COUNTRY_COUNT; ++code) {
    QImage cell(16, 16, QImage::Format_ARGB32);
    cell.fill(Qt::transparent);
    QPainter p(&cell);
    // A flag 12 high placed at row 2 leaves two transparent rows above and below it in the cell.
    p.drawImage(QPoint(0, 2), DrawCountryFlag(code, 16, 12));
    p.end();
    CImageList::Add(QPixmap::fromImage(cell));
  }
}

int CCountryImageList::GetImage(const std::string& flagOrCountry) const {
  return CountryCodeFromText(flagOrCountry);
}
