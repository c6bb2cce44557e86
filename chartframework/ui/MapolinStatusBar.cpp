/*
 * Shows the cursor position and the rendering state in a bar of four panes. Create has to come
 * first: it makes the panes, sizes them and gets the bar placed in the frame. The update calls
 * then take the new values and repaint the visible panes at once. Pane 3 is painted by the bar
 * itself: an event filter catches the label's paint event and passes it to DrawItem, which picks
 * the lamp by the stored rendering flag.
 */
#include "chartframework/ui/MapolinStatusBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <cfloat>

#include "chartframework/ui/ChartFrame.h"
#include "chartframework/ui/MapolinResources.h"
#include "foundation/AngleFormat.h"
#include "foundation/PositionText.h"
#include "platform/qt/Wnd.h"

namespace {

constexpr int kLampSize = 16;

// A round lamp of the given colour on a transparent square.
QPixmap MakeLamp(const QColor& colour) {
  QPixmap p(kLampSize, kLampSize);
  p.fill(Qt::transparent);
  QPainter painter(&p);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour.darker(160), 1));
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(1.5, 1.5, kLampSize - 3, kLampSize - 3));
  return p;
}

}  // namespace

CMapolinStatusBar::CMapolinStatusBar(QWidget* parent) : CStatusBar(parent) {
  // The bar exists before it is created in a frame; it stays hidden until then.
  hide();
  m_mask = QPixmap(kLampSize, kLampSize);
  m_mask.fill(Qt::black);
  m_renderingLamp = MakeLamp(QColor(230, 150, 0));
  m_idleLamp = MakeLamp(QColor(40, 170, 60));
}

int CMapolinStatusBar::Create(CWnd* frame) {
  if (m_frame) return 1;
  if (!frame) return -1;
  const std::vector<uint32_t> ids = {0, ID_INDICATOR_CURSOR_LAT, ID_INDICATOR_CURSOR_LON,
                                     ID_INDICATOR_RENDERING};
  std::vector<std::string> texts = {std::string()};
  for (size_t i = 1; i < ids.size(); ++i) texts.push_back(LoadMapolinString(ids[i]));
  // m_frame is set only after this succeeds, so a failed Create can be tried again.
  if (!SetIndicators(ids, texts)) return -1;
  m_frame = frame;
  // Sample texts with all their digits set the widths, so the panes need not change size as the
  // cursor moves.
  SetPaneWidthForText(1, "00° 00'.000 N");
  SetPaneWidthForText(2, "000° 00'.000 W");
  if (QLabel* pane = GetPane(3)) {
    QFontMetrics fm(pane->font());
    // The width is the 16 pixel lamp, the text and 16 pixels of spacing: a 90 pixel text gives
    // 122.
    SetPaneWidth(3, m_mask.width() + fm.horizontalAdvance(ToQString(texts[3])) + 16);
    pane->installEventFilter(this);
  }
  if (auto* chartFrame = dynamic_cast<CChartFrame*>(frame)) {
    chartFrame->PlaceChartBar(this, false);
  } else if (auto* main = qobject_cast<QMainWindow*>(frame->GetWidget())) {
    main->setStatusBar(this);
  } else {
    setParent(frame->GetWidget());
  }
  show();
  return 1;
}

void CMapolinStatusBar::UpdateCursorCoords(const tagXY* position) {
  if (!position) return;
  std::string lat, lon;
  // Only the exact pair (0, 0) blanks both panes; y = 0 with x = 5 still shows both. DBL_MAX
  // blanks just the pane of its own coordinate.
  if (position->y != 0 || position->x != 0) {
    if (position->y != DBL_MAX) lat = FormatPositionAngle(position->y, ANGLE_LATITUDE_DM);
    if (position->x != DBL_MAX) lon = FormatPositionAngle(position->x, ANGLE_LONGITUDE_DM);
  }
  SetPaneText(1, lat);
  SetPaneText(2, lon);
  for (int i = 1; i <= 2; ++i)
    if (QLabel* pane = GetPane(i); pane && pane->isVisible()) pane->repaint();
}

void CMapolinStatusBar::UpdateRenderingStatus(bool on) {
  m_rendering = on;
  if (QLabel* pane = GetPane(3); pane && pane->isVisible()) pane->repaint();
}

void CMapolinStatusBar::DrawItem(QPainter* painter, const QRect& paneRect) {
  QRect r = paneRect.translated(2, 0);
  QLabel* pane = GetPane(3);
  const QString text = pane ? pane->text() : QString();
  painter->setPen(palette().color(QPalette::WindowText));
  painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                    text);
  const int textEnd = r.left() + painter->fontMetrics().horizontalAdvance(text);
  const int side = std::max(1, paneRect.height() - 2);
  // For a 120 x 18 pane at the origin with an 80 pixel text, r runs from 2 to 121, textEnd is 82
  // and side is 16, so left is 82 + 23 / 2 = 93 and top is 1.
  const int left = textEnd + (r.right() - textEnd - side) / 2;
  const int top = paneRect.top() + (paneRect.height() - side) / 2;
  painter->drawPixmap(QRect(left, top, side, side), m_rendering ? m_renderingLamp : m_idleLamp);
}

bool CMapolinStatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && watched == GetPane(3)) {
    QLabel* pane = GetPane(3);
    QPainter painter(pane);
    DrawItem(&painter, pane->rect());
    // Returning true keeps the label from painting itself as well.
    return true;
  }
  return CStatusBar::eventFilter(watched, event);
}
