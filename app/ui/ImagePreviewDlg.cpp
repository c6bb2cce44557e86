#include "app/ui/ImagePreviewDlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include "app/ui/ImageScrollView.h"
#include "controls/MyMessageBox.h"
#include "widgets/MessageBox.h"

namespace {

QRect g_workAreaOverride;

QRect WorkArea() {
  if (!g_workAreaOverride.isNull()) return g_workAreaOverride;
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void CImagePreviewDlg::SetWorkAreaOverride(const QRect& area) { g_workAreaOverride = area; }

CImagePreviewDlg::CImagePreviewDlg(const std::string& caption, const std::string& path, bool zoom,
                                   QWidget* parent)
    : QDialog(parent), m_caption(caption), m_path(path), m_zoom(zoom) {
  setObjectName("131");
  setSizeGripEnabled(true);
}

CImagePreviewDlg::~CImagePreviewDlg() = default;

bool CImagePreviewDlg::Initialise() {
  m_view = new CImageScrollView(this);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_view->EnableZoom(m_zoom);
  const int result = m_view->LoadImageFile(m_path);
  QApplication::restoreOverrideCursor();
  if (result != 0 && result != 1) {
    if (result == -11 || result == -12 || result == -20 || result == -21)
      ReportFileError(result, FileName(m_path), nullptr);
    else if (result == -1)
      MemoryErrorMessage(-1, this);
    else
      ErrorMessageBox("Unsupported file format.", nullptr, 0x300010);
    return false;
  }
  m_workArea = WorkArea();
  if (m_workArea.isNull()) return false;
  setWindowTitle(QString::fromStdString(m_caption));
  m_view->setWindowTitle(QString::fromStdString(m_caption));

  // The window is measured by its client area: the picture itself.
  QSize size =
      m_view->GetImageSize(false) + QSize(2 * m_view->frameWidth(), 2 * m_view->frameWidth());
  m_largest = size;
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  if (size.width() < m_workArea.width() && size.height() < m_workArea.height()) {
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    resize(size);
    move(m_workArea.center() - QPoint(size.width() / 2, size.height() / 2));
  } else {
    const bool wide = m_workArea.width() < size.width();
    const bool high = m_workArea.height() < size.height();
    if (wide) size.rheight() += bar;
    if (high) size.rwidth() += bar;
    m_largest = size;
    if (wide && high) {
      m_maximised = true;
      setGeometry(m_workArea);
      setWindowState(windowState() | Qt::WindowMaximized);
    } else {
      size = size.boundedTo(m_workArea.size());
      resize(size);
      move(m_workArea.center() - QPoint(size.width() / 2, size.height() / 2));
    }
  }
  setMaximumSize(m_largest);
  m_view->setGeometry(rect());
  m_view->show();
  m_view->SetFitHandler([this](QSize drawn, bool sizeOnly) { FitToImage(drawn, sizeOnly); });
  if (m_zoom) {
    const QSize client = m_maximised ? m_workArea.size() : this->size();
    while (m_view->GetZoomIndex() > -5 && (m_view->GetImageSize(true).width() > client.width() ||
                                           m_view->GetImageSize(true).height() > client.height()))
      m_view->ZoomOut();
  }
  return true;
}

void CImagePreviewDlg::FitToImage(QSize drawn, bool sizeOnly) {
  m_largest = drawn + QSize(2 * m_view->frameWidth(), 2 * m_view->frameWidth());
  setMaximumSize(m_largest.expandedTo(QSize(1, 1)));
  if (sizeOnly || m_maximised) return;
  QSize size = m_largest;
  const QPoint topLeft = pos();
  size.setWidth(std::min(size.width(), m_workArea.right() + 1 - topLeft.x()));
  size.setHeight(std::min(size.height(), m_workArea.bottom() + 1 - topLeft.y()));
  resize(size.expandedTo(QSize(1, 1)));
}

void CImagePreviewDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (m_view) m_view->setGeometry(rect());
}

int ShowImagePreviewDlg(const std::string& caption, const std::string& path, bool zoom,
                        QWidget* parent) {
  CImagePreviewDlg dialog(caption, path, zoom, parent);
  if (!dialog.Initialise()) return 0;
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}
