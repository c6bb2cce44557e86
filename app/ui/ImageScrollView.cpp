#include "app/ui/ImageScrollView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "foundation/ColourPalette.h"
#include "widgets/ResourceBitmaps.h"

namespace {

// The picture, white where the view is larger than it.
class CImageCanvas : public QWidget {
 public:
  CImageCanvas(const QImage* image, QWidget* parent) : QWidget(parent), m_image(image) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_image->isNull()) painter.drawImage(QRect(QPoint(0, 0), size()), *m_image);
  }

 private:
  const QImage* m_image;
};

std::string UpperExtension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  return ext;
}

}  // namespace

CImageScrollView::CImageScrollView(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QString::number(kControlId));
  m_canvas = new CImageCanvas(&m_image, this);
  m_canvas->resize(0, 0);
  setWidget(m_canvas);
  setWidgetResizable(false);
  setBackgroundRole(QPalette::Base);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFocusPolicy(Qt::StrongFocus);
}

CImageScrollView::~CImageScrollView() = default;

int CImageScrollView::LoadImageFile(const std::string& path) {
  if (path.empty()) return -20;
  const std::string ext = UpperExtension(path);
  DIBBlock dib;
  if (ext.find("BMP") != std::string::npos) {
    CDIBImage bmp;
    int result = bmp.LoadBMPFile(path);
    if (result != BMP_LOADED) return result;
    result = bmp.InitSizeAndPalette();
    if (result < 0) return result;
    dib = bmp.GetDIB();
  } else if (ext.find("TIF") != std::string::npos) {
    m_tiff = true;
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return -11;
    // A picture no DIB can hold is an unsupported format, not a want of
    // memory.
    if (GetTIFFDIBKind(tif, nullptr) == TIFF_DIB_UNSUPPORTED) {
      TIFFClose(tif);
      return -22;
    }
    dib = ConvertTIFFToDIB(tif);
    TIFFClose(tif);
    if (dib.empty()) return -1;
    const int mode = GetColourPalette();
    const double factor = mode >= 0 && mode <= 2 ? GetPaletteBrightnessFactors()[mode] : 1.0;
    CPalette palette;
    if (CreateDIBPaletteWithBrightness(dib, &palette, factor) < 0) return -1;
  } else {
    return -21;
  }
  m_image = DibToQImage(dib);
  if (m_image.isNull()) return -1;
  m_size = m_image.size();
  m_index = 1;
  ComputeSizes(false);
  return 1;
}

void CImageScrollView::ZoomIn() {
  if (!m_zoom || m_index >= kMaxIndex) return;
  m_index = m_index == -2 ? 1 : m_index + 1;
  ComputeSizes(true);
}

void CImageScrollView::ZoomOut() {
  if (!m_zoom || m_index <= kMinIndex) return;
  m_index = m_index == 1 ? -2 : m_index - 1;
  ComputeSizes(true);
}

void CImageScrollView::ZoomHome() {
  if (!m_zoom) return;
  m_index = 1;
  ComputeSizes(true);
}

void CImageScrollView::ComputeSizes(bool fit) {
  if (m_index == 1) {
    m_drawn = m_size;
  } else {
    const double diagonal = double(int(std::sqrt(double(m_size.width()) * m_size.width() +
                                                 double(m_size.height()) * m_size.height())));
    const double length = m_index > 1 ? diagonal * m_index : diagonal / std::abs(m_index);
    const double angle = std::atan2(double(m_size.width()), double(m_size.height()));
    // A hair over the exact value keeps whole results whole after the cut.
    m_drawn = QSize(int(length * std::sin(angle) + 1e-9), int(length * std::cos(angle) + 1e-9));
  }
  m_canvas->resize(m_drawn);
  m_canvas->update();
  if (fit && m_fit) m_fit(m_drawn, m_index > 1);
}

QImage CImageScrollView::GetDrawnImage() const {
  if (m_image.isNull()) return QImage();
  return m_image.scaled(m_drawn, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void CImageScrollView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    ZoomIn();
  else if (event->button() == Qt::RightButton)
    ZoomOut();
  QScrollArea::mousePressEvent(event);
}

void CImageScrollView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageUp:
      ZoomIn();
      return;
    case Qt::Key_PageDown:
      ZoomOut();
      return;
    case Qt::Key_Home:
      ZoomHome();
      return;
    default:
      QScrollArea::keyPressEvent(event);
  }
}
