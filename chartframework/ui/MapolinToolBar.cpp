/*
 * Draws the chart commands' pictures and builds the tool bar from one button list. Create takes
 * one of two paths: in a single-document chart frame the bar makes its own actions and reports
 * presses through CommandTriggered; otherwise the MDI main frame gets the icons and CToolBar
 * builds the bar, which a chart frame, if given, then places in its own window. Both paths load
 * the small button size and set m_parent last, so IsCreated stays false after a failed first call.
 */
#include "chartframework/ui/MapolinToolBar.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>

#include "chartframework/ui/ChartFrame.h"
#include "chartframework/ui/MapolinResources.h"
#include "platform/qt/MDIFrameWnd.h"

namespace {

constexpr int kButtonWidth = 21;
constexpr int kButtonHeight = 20;
constexpr int kLargeButtonSize = 32;

// The button size of a tool bar resource; empty for an unknown one.
QSize ResourceButtonSize(uint32_t resource) {
  if (resource == IDR_MAPOLIN_TOOLBAR) return QSize(kButtonWidth, kButtonHeight);
  if (resource == IDR_MAPOLIN_TOOLBAR_LARGE) return QSize(kLargeButtonSize, kLargeButtonSize);
  return QSize();
}

// The picture of a button at one size: drawn on the small button's grid,
// scaled to the size.
QPixmap CommandPicture(uint32_t id, QSize size) {
  QPixmap p(size);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setRenderHint(QPainter::TextAntialiasing);
  // Everything below is in units of the 21 x 20 grid, pen widths included. At 32 x 32 the factors
  // are about 1.52 across and 1.6 down, so circles come out slightly taller than wide.
  g.scale(double(size.width()) / kButtonWidth, double(size.height()) / kButtonHeight);
  const QColor ink(20, 40, 90);
  g.setPen(QPen(ink, 1.6));
  auto magnifier = [&](const char* sign) {
    g.setBrush(QColor(210, 230, 255));
    g.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    g.drawLine(QPointF(12, 12), QPointF(18, 18));
    g.setFont(QFont("DejaVu Sans", 8, QFont::Bold));
    g.drawText(QRectF(2.5, 2.5, 11, 11), Qt::AlignCenter, sign);
  };
  switch (id) {
    case ID_OPEN_MAPOLIN_CHART: {
      g.setBrush(QColor(250, 215, 110));
      QPainterPath folder;
      folder.moveTo(2, 5);
      folder.lineTo(8, 5);
      folder.lineTo(10, 7);
      folder.lineTo(18, 7);
      folder.lineTo(18, 16);
      folder.lineTo(2, 16);
      folder.closeSubpath();
      g.drawPath(folder);
      break;
    }
    case ID_GTIFF_CHART_PROPERTIES:
      g.setBrush(QColor(235, 245, 255));
      g.drawRect(QRectF(3.5, 2.5, 13, 15));
      g.setFont(QFont("DejaVu Serif", 10, QFont::Bold));
      g.drawText(QRectF(3.5, 2.5, 13, 15), Qt::AlignCenter, "i");
      break;
    case ID_TOOLS_FIND_POSITION:
      g.drawEllipse(QRectF(4.5, 4.5, 11, 11));
      g.drawLine(QPointF(10, 1), QPointF(10, 19));
      g.drawLine(QPointF(1, 10), QPointF(19, 10));
      break;
    case ID_FILE_PRINT_SETUP:
      g.setBrush(QColor(200, 200, 200));
      g.drawRect(QRectF(2.5, 8.5, 16, 7));
      g.setBrush(Qt::white);
      g.drawRect(QRectF(5.5, 2.5, 10, 6));
      break;
    case ID_GTIFF_CHART_ZOOM_IN:
      magnifier("+");
      break;
    case ID_GTIFF_CHART_ZOOM_OUT:
      magnifier("-");
      break;
    case ID_ZOOM_HOST:
      magnifier("");
      break;
    case ID_GTIFF_CHART_ZOOM_1TO1:
      g.setFont(QFont("DejaVu Sans", 7, QFont::Bold));
      g.drawText(QRectF(0, 0, kButtonWidth, kButtonHeight), Qt::AlignCenter, "1:1");
      break;
    // An id without a drawing leaves the picture fully transparent.
    default:
      break;
  }
  // The painter must let go of the pixmap before it is returned, because p is handed over before
  // g's destructor would run.
  g.end();
  return p;
}

// The button pictures, drawn here rather than loaded: one for each tool bar
// resource's button size.
QIcon CommandIcon(uint32_t id) {
  QIcon icon;
  // With both sizes in the icon, LoadToolBar can switch between them through setIconSize alone,
  // without making the actions again.
  for (uint32_t resource : {IDR_MAPOLIN_TOOLBAR, IDR_MAPOLIN_TOOLBAR_LARGE})
    icon.addPixmap(CommandPicture(id, ResourceButtonSize(resource)));
  return icon;
}

}  // namespace

CMapolinToolBar::CMapolinToolBar(QWidget* parent) : CToolBar(parent) {
  // Exists before it is created in a frame; hidden until then.
  hide();
}

const std::vector<uint32_t>& CMapolinToolBar::Buttons() {
  static const std::vector<uint32_t> buttons = {ID_OPEN_MAPOLIN_CHART,    ID_GTIFF_CHART_PROPERTIES,
                                                ID_TOOLS_FIND_POSITION,   0,
                                                ID_FILE_PRINT_SETUP,      0,
                                                ID_GTIFF_CHART_ZOOM_IN,   ID_ZOOM_HOST,
                                                ID_GTIFF_CHART_ZOOM_1TO1, ID_GTIFF_CHART_ZOOM_OUT};
  return buttons;
}

int CMapolinToolBar::Create(CWnd* parent) {
  if (!parent) return 0;
  // The result is dropped: the call makes sure that the string table is registered before the
  // texts are looked up.
  LoadMapolinString(ID_OPEN_MAPOLIN_CHART);  // the tool tips come from the string table
  auto* frame = dynamic_cast<CChartFrame*>(parent);
  if (frame && !frame->IsMultiDocFrame()) {
    // A stand-alone frame: the bar carries its own buttons.
    setObjectName(QString::number(AFX_IDW_TOOLBAR));
    // A repeated Create starts from an empty bar instead of doubling the buttons.
    clear();
    for (uint32_t id : Buttons()) {
      if (id == 0) {
        addSeparator();
        continue;
      }
      std::string text = LoadMapolinString(id);
      // The part after the newline becomes the button text: "Open a chart\nOpen Chart" splits at
      // index 12 and gives "Open Chart". A text without a newline is used whole.
      size_t nl = text.find('\n');
      QAction* a = addAction(CommandIcon(id),
                             ToQString(nl == std::string::npos ? text : text.substr(nl + 1)));
      // The frame's UpdateCommandUI reads this property to find the command behind each action.
      a->setProperty("commandId", id);
      a->setProperty("toolBarButton", true);
      connect(a, &QAction::triggered, this, [this, id] { emit CommandTriggered(id); });
    }
    LoadToolBar(IDR_MAPOLIN_TOOLBAR);
    frame->PlaceChartBar(this, true);
    show();
    m_parent = parent;
    return 1;
  }
  CMDIFrameWnd* main = CMDIFrameWnd::Instance();
  if (!main) return 0;
  // An icon that the main frame already has for a command is kept.
  for (uint32_t id : Buttons())
    if (id != 0 && main->GetCommandIcon(id).isNull()) main->SetCommandIcon(id, CommandIcon(id));
  if (!CToolBar::Create(main, AFX_IDW_TOOLBAR, "Chart", Buttons(), kButtonWidth)) return 0;
  LoadToolBar(IDR_MAPOLIN_TOOLBAR);
  if (frame) {
    // The bar of one chart window sits above its view.
    main->removeToolBar(this);
    frame->PlaceChartBar(this, true);
    // Removing the bar from the main window also hid it, so it has to be shown again once it is
    // placed.
    show();
  }
  m_parent = parent;
  return 1;
}

int CMapolinToolBar::LoadToolBar(uint32_t resource) {
  QSize size = ResourceButtonSize(resource);
  if (size.isEmpty()) return 0;
  m_resource = resource;
  setIconSize(size);
  return 1;
}

void CMapolinToolBar::ShowButton(uint32_t command, bool show) {
  CToolBar::ShowButton(command, show);
}
