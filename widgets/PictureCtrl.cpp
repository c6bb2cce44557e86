#include "widgets/PictureCtrl.h"

#include <QImage>
#include <QPainter>

#include "foundation/ColourPalette.h"
#include "platform/qt/Wnd.h"
#include "widgets/ResourceBitmaps.h"

bool DrawPicture(QWidget* window, const char* path, int resource, bool stretch, QPainter* painter) {
  if (!window) return false;
  const int frame = 3;  // the dialog frame inset
  const QRect target = window->rect().adjusted(frame, frame, -frame, -frame);
  QImage image;
  if (path && *path) image.load(QString::fromUtf8(path));
  if (image.isNull() && resource != 0) {
    // The resource chain first (the installed resolver: the program's and the
    // libraries' pictures), then the pictures drawn by this library.
    for (const std::string& file :
         {ResolveBitmapResource(resource), ResourceBitmapPath(resource)}) {
      if (!file.empty() && image.load(QString::fromStdString(file))) break;
    }
  }
  if (image.isNull()) return false;
  QPainter own;
  QPainter* p = painter;
  if (!p) {
    if (!own.begin(window)) return true;  // drawn on the next paint
    p = &own;
  }
  if (stretch)
    p->drawImage(target, image);
  else
    p->drawImage(target.topLeft(), image, QRect(0, 0, target.width(), target.height()));
  return true;
}

CPictureCtrl::CPictureCtrl(QWidget* parent, int id) : QWidget(parent) {
  if (id) SetControlId(this, id);
}

void CPictureCtrl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  m_drawn = DrawPicture(this, m_path.c_str(), m_resource, true, &p);
}
