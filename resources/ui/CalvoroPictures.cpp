/*
 * Draws the library's splash, icons and tool bar strips with QPainter and hands the bitmaps to the
 * palette bitmap loader as files. A request runs from the installed resolver to CalvoroBitmapPath,
 * which draws the picture through DrawCalvoroBitmap the first time and afterwards answers from a
 * map guarded by a mutex. Icons take a separate path and are never written to disk.
 * InstallBrandingResources connects all this to the program.
 */
#include "resources/ui/CalvoroPictures.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/core/FileIO.h"
#include "platform/core/Text.h"
#include "resources/CalvoroClient.h"
#include "resources/CalvoroToolBars.h"
#include "resources/ui/ToolBarPictograms.h"
#include "widgets/ExtToolBar.h"
#include "widgets/ResourceBitmaps.h"

namespace {

const QColor kFace(192, 192, 192);

// Compares without regard to case. A null module never matches, and the length check lets one
// index serve both strings.
bool SameModule(const char* module, const char* name) {
  if (!module) return false;
  const std::string a(module), b(name);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The size is in pixels so that the text fits its rectangle at any screen resolution, and
// smoothing is off so that no blended edge colours appear.
QFont PlainFont(int pixels, bool bold = true) {
  QFont font("DejaVu Sans");
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

QImage DrawToolBarStrip(const tagToolBarResource& bar) {
  // The width relies on this count skipping the same zero entries as the loop below; bar 301
  // becomes 17 x 16 = 272 pixels wide and 15 high.
  const int cells = ToolBarImageCount(bar);
  QImage image(bar.width * cells, bar.height, QImage::Format_RGB32);
  image.fill(kFace);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  int x = 0;
  for (uint32_t id : bar.buttons) {
    if (id == 0) continue;
    DrawToolBarPictogram(p, QRect(x, 0, bar.width, bar.height), id);
    // The position advances even when the command has no pictogram, so that cell stays plain grey
    // and later buttons keep their pictures.
    x += bar.width;
  }
  return image;
}

// A compass rose: eight points around a ring.
void DrawRose(QPainter& p, QPointF centre, double radius, const QColor& dark, const QColor& light) {
  p.setPen(QPen(dark, 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(centre, radius * 0.72, radius * 0.72);
  for (int i = 0; i < 8; ++i) {
    // Angles run clockwise from the top, so x takes the sine and y the negated cosine, because y
    // grows downwards: i = 0 points up and i = 2 right.
    const double a = i * M_PI / 4.0;
    const double len = i % 2 ? radius * 0.6 : radius;
    const QPointF tip(centre.x() + std::sin(a) * len, centre.y() - std::cos(a) * len);
    const QPointF left(centre.x() + std::sin(a - M_PI / 2) * radius * 0.12,
                       centre.y() - std::cos(a - M_PI / 2) * radius * 0.12);
    const QPointF right(centre.x() + std::sin(a + M_PI / 2) * radius * 0.12,
                        centre.y() - std::cos(a + M_PI / 2) * radius * 0.12);
    p.setPen(QPen(dark, 1));
    p.setBrush(i % 2 ? light : dark);
    // A point is drawn as two triangles that meet on its axis. The long points get one dark and
    // one light half, the short diagonal ones two light halves.
    p.drawPolygon(QPolygonF({tip, left, centre}));
    p.setBrush(light);
    p.drawPolygon(QPolygonF({tip, right, centre}));
  }
}

QImage DrawSplash() {
  QImage image(630, 400, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  // Sea in bands from deep to shallow.
  for (int band = 0; band < 40; ++band) {
    // Forty bands of 10 pixels cover the full 400, so the image needs no fill. The last band is
    // (86, 157, 213), still within the colour range.
    const QColor c(8 + band * 2, 40 + band * 3, 96 + band * 3);
    p.fillRect(QRect(0, band * 10, 630, 10), c);
  }
  // A stretch of coast with depth contours.
  p.setPen(QPen(QColor(200, 220, 240), 1, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  // The centre lies outside the picture, so only the lower left of the ellipses shows. The
  // smallest contour, 170 x 150, clears the 160 x 140 land drawn next.
  for (int i = 0; i < 4; ++i) p.drawEllipse(QPoint(660, -40), 170 + i * 36, 150 + i * 32);
  p.setPen(QPen(QColor(120, 96, 48), 2));
  p.setBrush(QColor(232, 212, 150));
  p.drawEllipse(QPoint(660, -40), 160, 140);
  DrawRose(p, QPointF(520, 290), 80, QColor(20, 20, 60), QColor(240, 240, 250));
  p.setPen(QColor(255, 255, 255));
  p.setFont(PlainFont(72));
  // Name and tagline stay above y 110, where the splash window writes the
  // version line.
  p.drawText(QRect(40, 4, 400, 78), Qt::AlignLeft | Qt::AlignVCenter, "ZARN");
  p.setFont(PlainFont(18, false));
  p.drawText(QRect(44, 78, 400, 28), Qt::AlignLeft | Qt::AlignVCenter, "charts and navigation");
  return image;
}

QImage DrawIconPicture(int resource, int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor sea = resource == IDI_CALVORO_DOC ? QColor(240, 240, 232) : QColor(24, 72, 150);
  // The outline grows with the icon: 1 pixel at size 16, 1.5 at 32 and 2.5 at 64.
  p.setPen(QPen(QColor(16, 32, 64), size / 32.0 + 0.5));
  p.setBrush(sea);
  if (resource == IDI_CALVORO_DOC)
    p.drawRect(QRectF(size * 0.12, size * 0.06, size * 0.76, size * 0.88));
  else
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
  DrawRose(p, QPointF(size / 2.0, size / 2.0), size * 0.4,
           resource == IDI_CALVORO_DOC ? QColor(24, 72, 150) : QColor(250, 250, 250),
           QColor(200, 40, 40));
  return image;
}

// The empty function that InstallBrandingResources passes on to take the picture module away
// again.
std::function<std::string()>& NoModule() {
  static std::function<std::string()> none;
  return none;
}

}  // namespace

QImage DrawCalvoroBitmap(const std::string& resource) {
  if (resource == IDB_SPLASH_BITMAP) return DrawSplash();
  if (resource.size() > 1 && resource[0] == '#') {
    // For "#301" the number after the sign is 301. Text that is not a number gives 0, which no bar
    // has, so the result is a null image.
    if (const auto* bar = FindCalvoroToolBar(std::atoi(resource.c_str() + 1)))
      return DrawToolBarStrip(*bar);
  }
  return QImage();
}

std::string CalvoroBitmapPath(const std::string& resource) {
  static std::mutex lock;
  static std::map<std::string, std::string> written;
  // Held while drawing and saving too, so two threads cannot write the same file at once.
  std::lock_guard<std::mutex> guard(lock);
  if (auto it = written.find(resource); it != written.end()) return it->second;
  const QImage picture = DrawCalvoroBitmap(resource);
  if (picture.isNull()) return std::string();
  const std::string name = resource[0] == '#' ? "bitmap" + resource.substr(1) : resource;
  const std::string path = SaveImageAsBitmapFile(picture, "calvoro", name);
  // A failed save is not remembered, so the next request tries again.
  if (!path.empty()) written[resource] = path;
  return path;
}

QIcon CalvoroIcon(int resource) {
  if (resource != IDI_CALVORO_MAIN && resource != IDI_CALVORO_DOC) return QIcon();
  QIcon icon;
  if (resource == IDI_CALVORO_MAIN) {
    // The program's icon: the pictures the desktop entry installs.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
      icon.addFile(QString(":/zarn/icons/zarn-%1.png").arg(size), QSize(size, size));
    // If the icon reports no sizes, the drawn pictures below take its place.
    if (!icon.availableSizes().isEmpty()) return icon;
  }
  for (int size : {16, 32, 48, 64})
    icon.addPixmap(QPixmap::fromImage(DrawIconPicture(resource, size)));
  return icon;
}

QIcon LoadIconHandle(const IconHandle& icon) {
  if (!SameModule(icon.module.c_str(), kCalvoroModule)) return QIcon();
  return CalvoroIcon(icon.resource);
}

PaletteBitmapResolver ChainCalvoroBitmaps(PaletteBitmapResolver program) {
  // The program's resolver is captured by value, so it lives as long as the returned one.
  return [program](const std::string& resource, const char* module) -> std::string {
    if (SameModule(module, kCalvoroModule)) return CalvoroBitmapPath(resource);
    if (program) {
      std::string path = program(resource, module);
      if (!path.empty()) return path;
    }
    // An empty module name counts as none. So "#301" without a module, unanswered by the program,
    // reaches the library, while another module's request ends here.
    if (module && *module) return std::string();
    return CalvoroBitmapPath(resource);
  };
}

void InstallBrandingResources(const CClientBase* client) {
  if (!client) {
    SetPaletteBitmapResolver(ChainResourceBitmaps({}));
    CExtToolBar::SetPictureModule(NoModule());
    return;
  }
  SetPaletteBitmapResolver(ChainCalvoroBitmaps(ChainResourceBitmaps({})));
  // The client is asked for its module name when the function is called, not now.
  CExtToolBar::SetPictureModule([client] { return client->GetModuleHandleA(); });
}
