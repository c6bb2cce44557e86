/*
 * Fills three combo boxes whose rows pair a small picture with a text. Each fill routine first
 * builds an image list, from a resource bitmap or by drawing lines with QPainter, then passes it
 * to a shared helper that rebuilds the rows, giving row i image i and the text of entry i in a
 * constant table. Table order must therefore match image order. The constructors add no rows, so a
 * box stays empty until its FillItems is called.
 */
#include "foundation/ui/CardinalOrientComboEx.h"

#include <QPainter>
#include <functional>

#include "foundation/ColourPalette.h"
#include "foundation/ui/ResourceBitmaps.h"
#include "platform/core/DC.h"
#include "platform/core/Resources.h"
#include "platform/qt/Wnd.h"
#include "controls/ControlsStrings.h"

namespace {

// Item texts of the picture combos (the program's own table answers first
// when it holds them).
const StringTableEntry kStrings[] = {
    {64290, "North"},
    {64297, "North East"},
    {64296, "East"},
    {64295, "South East"},
    {64294, "South"},
    {64293, "South West"},
    {64292, "West"},
    {64291, "North West"},
    {63967, "Solid Thick"},
    {63968, "Solid Thicker"},
    {63578, "Estimated Position"},
    {63579, "Anchorage"},
    {63580, "Marina"},
    {63581, "Danger"},
    {63582, "Dangerous Wreck"},
    {63583, "North Cardinal"},
    {63584, "East Cardinal"},
    {63585, "South Cardinal"},
    {63586, "West Cardinal"},
    {63587, "Lit Structure"},
    {63588, "Light Float"},
    {63589, "Port Pillar"},
    {63590, "Starboard Pillar"},
    {63591, "Safe Water"},
    {63592, "Special Mark"},
    {63593, "Fishing Ground"},
    {63594, "Scuba Diving"},
    {63599, "Diver Down"},
    {63595, "Port"},
    {63596, "Starboard"},
    {63598, "Point"},
    {63597, "Man Overboard"},
    {64431, "Correction"},
    {63609, "Waypoint"},
};

// The static initialiser registers the local table once, on the first call, and before the lookup
// that may need it. The controls strings are registered as well because the pen and symbol tables
// also use ids from that module.
std::string ItemText(uint32_t id) {
  static const bool registered =
      resources::RegisterStringTable("foundation_ui", kStrings, sizeof kStrings / sizeof kStrings[0]);
  (void)registered;
  controls::RegisterControlsStrings();
  return LoadResString(id);
}

// Listed by orientation index, not by id: after north the ids run downwards, so index 2 gives
// 64296, "East".
constexpr uint32_t kOrientStrings[8] = {64290, 64297, 64296, 64295, 64294, 64293, 64292, 64291};

struct PenItem {
  uint32_t text;
  int style;
  int width;
};
// The row index is what GetItemPen looks up, so reordering entries changes the meaning of a
// selected index. Index 5, for example, is a solid pen 3 wide.
constexpr PenItem kPenItems[6] = {
    {controls::IDS_PEN_SOLID, PS_SOLID, 1}, {controls::IDS_PEN_DASH, PS_DASH, 1},
    {controls::IDS_PEN_DOT, PS_DOT, 1},     {controls::IDS_PEN_DASHDOT, PS_DASHDOT, 1},
    {63967, PS_SOLID, 2},                   {63968, PS_SOLID, 3},
};

// Symbol items; a second part is appended to the text (the two lit
// structures).
struct SymbolItem {
  uint32_t text;
  const char* suffix;
};
// The order follows the columns of the picture strip, which is why the ids are not ascending.
// Entries 11 and 12 share text 63587 and differ only by suffix, giving "Lit Structure 1" and "Lit
// Structure 2". Every entry needs a non-null suffix, since it is appended to a std::string.
constexpr SymbolItem kSymbolItems[CWptSymbolComboEx::kSymbolCount] = {
    {controls::IDS_SYMBOL_NONE, ""}, {controls::IDS_SYMBOL_DEFAULT, ""}, {63578, ""}, {63579, ""}, {63580, ""},
    {63581, ""}, {63582, ""}, {63583, ""}, {63584, ""}, {63585, ""}, {63586, ""}, {63587, " 1"}, {63587, " 2"},
    {63588, ""}, {63589, ""}, {63590, ""}, {63591, ""}, {63592, ""}, {63593, ""}, {63594, ""}, {63599, ""},
    {63595, ""}, {63596, ""}, {63598, ""}, {63597, ""}, {64431, ""}, {63609, ""},
};

constexpr COLORREF kWhite = RGB(255, 255, 255);

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

Qt::PenStyle QtPenStyle(int style) {
  switch (style) {
    case PS_DASH: return Qt::DashLine;
    case PS_DOT: return Qt::DotLine;
    case PS_DASHDOT: return Qt::DashDotLine;
    default: return Qt::SolidLine;
  }
}

// Items with text, and with image i when the list holds it.
void InsertItems(QComboBox* combo, const CImageList& images, int count, const std::function<std::string(int)>& text) {
  // Without this a second fill would append duplicate rows. It also drops the current selection,
  // so a caller that wants to keep it must restore it after the fill.
  combo->clear();
  combo->setIconSize(QSize(images.Width(), images.Height()));
  for (int i = 0; i < count; ++i) {
    const QPixmap picture = images.GetImage(i);
    // A list with fewer images than rows still gives every row its text, so indexes keep their
    // meaning when pictures are missing.
    if (picture.isNull())
      combo->addItem(ToQString(text(i)));
    else
      combo->addItem(QIcon(picture), ToQString(text(i)));
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// CCardinalOrientComboEx

CCardinalOrientComboEx::CCardinalOrientComboEx(QWidget* parent, int id) : QComboBox(parent) {
  if (id) SetControlId(this, id);
}

CCardinalOrientComboEx::~CCardinalOrientComboEx() { m_ImageList.DeleteImageList(); }

void CCardinalOrientComboEx::FillItems() {
  // Emptied before loading: if the picture cannot be loaded, the list stays without images and the
  // rows are inserted as text only.
  m_ImageList.DeleteImageList();
  m_ImageList.Create(16, 16);
  tagPaletteBitmap256 picture{};
  if (LoadResourceBitmap256(&picture, IDB_CARDINAL_ORIENT) == 1) {
    const QImage strip = DibToQImage(picture.bitmap);
    // One call adds the whole strip, which the list divides into cells of its 16 pixel width.
    if (!strip.isNull()) m_ImageList.Add(QPixmap::fromImage(strip), kWhite);
  }
  InsertItems(this, m_ImageList, 8, [](int i) { return ItemText(kOrientStrings[i]); });
}

// ---------------------------------------------------------------------------
// CZARNPenStyleComboEx

CZARNPenStyleComboEx::CZARNPenStyleComboEx(QWidget* parent, int id) : QComboBox(parent) {
  if (id) SetControlId(this, id);
}

CZARNPenStyleComboEx::~CZARNPenStyleComboEx() { m_ImageList.DeleteImageList(); }

bool CZARNPenStyleComboEx::GetItemPen(int item, int* style, int* width) {
  // Also catches -1, the index QComboBox reports when nothing is selected. The outputs are left
  // untouched in that case, and either pointer may be null if the caller does not need that value.
  if (item < 0 || item >= 6) return false;
  if (style) *style = kPenItems[item].style;
  if (width) *width = kPenItems[item].width;
  return true;
}

void CZARNPenStyleComboEx::FillItems() {
  m_ImageList.DeleteImageList();
  m_ImageList.Create(32, 16);
  // The background follows the palette too: only a daylight white is the
  // transparent colour.
  const COLORREF background = MapPaletteColour(kWhite);
  const COLORREF ink = MapPaletteColour(RGB(0, 0, 0));
  for (const PenItem& item : kPenItems) {
    QImage image(32, 16, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the whole area is filled before the line is drawn.
    image.fill(ToQColor(background));
    QPainter p(&image);
    // Flat caps add nothing beyond the end points, so wide pens do not lengthen the line or its
    // dashes.
    QPen pen(ToQColor(ink), item.width, QtPenStyle(item.style), Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(0, 8, 32, 8);
    // Painting has to finish before the image is converted to a pixmap.
    p.end();
    m_ImageList.Add(QPixmap::fromImage(image), kWhite);
  }
  InsertItems(this, m_ImageList, 6, [](int i) { return ItemText(kPenItems[i].text); });
}

// ---------------------------------------------------------------------------
// CWptSymbolComboEx

CWptSymbolComboEx::CWptSymbolComboEx(QWidget* parent, int id) : QComboBox(parent) {
  if (id) SetControlId(this, id);
}

CWptSymbolComboEx::~CWptSymbolComboEx() { m_ImageList.DeleteImageList(); }

bool CWptSymbolComboEx::FillItems() {
  tagPaletteBitmap256 picture{};
  // Every step that can fail works on local objects, so an early return leaves both the rows and
  // m_ImageList as they were.
  if (LoadResourceBitmap256(&picture, IDB_WPT_SYMBOLS) != 1) return false;
  // The palette is applied before the conversion, because the strip takes its colours from this
  // record.
  if (ApplyPaletteToBitmap256(&picture) != 1) return false;
  const QImage strip = DibToQImage(picture.bitmap);
  // The symbols are the 16 rows whose lower edge lies 18 rows above the
  // picture's bottom.
  constexpr int kRows = 16, kBelow = 18;
  // The smallest usable strip is 16 * 27 = 432 wide and 16 + 18 = 34 high. QImage::copy would pad
  // a smaller one with blank pixels instead of failing.
  if (strip.isNull() || strip.height() < kRows + kBelow || strip.width() < 16 * kSymbolCount) return false;
  // A strip 34 high is cut from row 0, one 50 high from row 16.
  const QImage row = strip.copy(0, strip.height() - kBelow - kRows, strip.width(), kRows);
  if (row.isNull()) return false;
  CImageList images;
  images.Create(16, 16);
  // Checks the count as well as the result of Add, so that each of the 27 rows is sure to have its
  // symbol.
  if (images.Add(QPixmap::fromImage(row), kWhite) < 0 || images.GetImageCount() < kSymbolCount) return false;
  m_ImageList = images;
  InsertItems(this, m_ImageList, kSymbolCount,
              [](int i) { return ItemText(kSymbolItems[i].text) + kSymbolItems[i].suffix; });
  return true;
}
