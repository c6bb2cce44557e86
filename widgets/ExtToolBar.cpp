/*
 * Loads a 256-colour strip, optionally recolours it for the current palette, and cuts it into
 * button icons with a transparent face. Both public loaders go through LoadPicture and end in
 * SetBitmap, which relies on the picture keeping its loaded colours beside the bitmap's own table.
 * ApplyPaletteMode does nothing until LoadTrueColourToolBar has stored a resource number.
 */
#include "widgets/ExtToolBar.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <algorithm>

#include "foundation/Dib.h"
#include "widgets/ResourceBitmaps.h"

namespace {

// One function shared by all the tool bars, constructed on the first call.
std::function<std::string()>& PictureModule() {
  static std::function<std::string()> module;
  return module;
}

// The colour a tool bar picture marks as the button face.
bool IsFace(const RGBQUAD& c) { return c.rgbRed == 192 && c.rgbGreen == 192 && c.rgbBlue == 192; }

}  // namespace

void CExtToolBar::SetPictureModule(std::function<std::string()> module) {
  PictureModule() = std::move(module);
}

CExtToolBar::CExtToolBar(QWidget* parent) : CToolBar(parent) {}

CExtToolBar::~CExtToolBar() { m_Bitmap.bitmap.clear(); }

int CExtToolBar::LoadPicture() {
  const std::string module = PictureModule() ? PictureModule()() : std::string();
  m_Bitmap = tagPaletteBitmap256{};
  return LoadPaletteBitmap256(&m_Bitmap, m_nResourceID, LR_LOADMAP3DCOLORS | LR_CREATEDIBSECTION,
                              module.empty() ? nullptr : module.c_str());
}

int CExtToolBar::LoadTrueColourToolBar(int resource) {
  if (GetButtons().empty()) return 0;
  // Stored before the load, so after a failed load ApplyPaletteMode still tries this number.
  m_nResourceID = resource;
  const int loaded = LoadPicture();
  if (loaded != 1) return loaded;
  return SetBitmap(m_Bitmap);
}

int CExtToolBar::ApplyPaletteMode() {
  if (GetButtons().empty() || m_nResourceID == 0) return 0;
  // Starts from a freshly loaded picture, not from the one recoloured last time.
  const int loaded = LoadPicture();
  if (loaded != 1) return loaded;
  const int applied = ApplyPaletteToBitmap256(&m_Bitmap);
  if (applied != 1) return applied;
  return SetBitmap(m_Bitmap);
}

int CExtToolBar::SetBitmap(const tagPaletteBitmap256& picture) {
  const QImage shown = DibToQImage(picture.bitmap);
  const int cx = iconSize().width(), cy = iconSize().height();
  if (shown.isNull() || cx <= 0 || shown.width() < cx) return 0;
  // Which pixels are the face: read through the loaded (base) colours, so
  // that a recoloured face is still found.
  DIBBlock baseDib = picture.bitmap;
  const int entries = baseDib.size() >= DIB_INFO_HEADER_SIZE
                          ? std::min(256, GetDIBFullColourCount(baseDib.data()))
                          : 0;
  // A block too short for its colour table is left unpatched, which keeps the writes below inside
  // it. Entries are four bytes in blue, green, red order after the 40-byte header: entry 2 starts
  // at byte 48.
  if (baseDib.size() >= DIB_INFO_HEADER_SIZE + size_t(entries) * 4) {
    for (int i = 0; i < entries; ++i) {
      const RGBQUAD& c = picture.base[i];
      baseDib[40 + 4 * size_t(i)] = c.rgbBlue;
      baseDib[40 + 4 * size_t(i) + 1] = c.rgbGreen;
      baseDib[40 + 4 * size_t(i) + 2] = c.rgbRed;
    }
  }
  const QImage base = DibToQImage(baseDib);
  QImage image = shown.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Only the colour table differs between the two images, so the same x and y name the same
      // pixel.
      const QRgb b = base.isNull() ? image.pixel(x, y) : base.pixel(x, y);
      RGBQUAD q;
      q.rgbRed = uint8_t(qRed(b));
      q.rgbGreen = uint8_t(qGreen(b));
      q.rgbBlue = uint8_t(qBlue(b));
      // Zero is fully transparent in ARGB32.
      if (IsFace(q)) row[x] = 0;
    }
  }
  int cell = 0;
  for (uint32_t id : GetButtons()) {
    if (id == 0) continue;
    // Only real buttons advance the cell. With 16-pixel cells and the ids 5, 0, 7, button 7 takes
    // its picture from x = 16.
    const int x = cell++ * cx;
    if (x + cx > image.width()) break;  // more buttons than pictures: the rest keep theirs
    if (QAction* a = GetButtonAction(id)) {
      const QImage picture = image.copy(x, 0, cx, std::min(cy, image.height()));
      a->setIcon(QIcon(QPixmap::fromImage(picture)));
      // Keeps the cut cell itself for GetButtonImage to return.
      a->setProperty("buttonImage", picture);
    }
  }
  return 1;
}

QImage CExtToolBar::GetButtonImage(uint32_t id) const {
  QAction* a = GetButtonAction(id);
  return a ? a->property("buttonImage").value<QImage>() : QImage();
}
