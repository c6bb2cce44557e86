/*
 * Draws the library's button pictures and implements its caption buttons, a colour picker button
 * and a speed unit selector. The caption buttons take text and icon from resource ids. The colour
 * button and the unit selector report a change by posting their registered message to m_notify, if
 * set, with the control id first and the new value second. Listeners compare against the class's
 * Message().
 */
#include "controls/MyButton.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QStyle>

#include "controls/ControlsStrings.h"
#include "platform/core/Messages.h"
#include "platform/core/Resources.h"

// Unknown ids give a null icon, which SetIcon relies on to leave the button's current picture
// alone.
QIcon ControlsIcon(int iconId) {
  // Small pictures of our own: a tick for OK, a cross for Cancel and Close,
  // a circular arrow for Reset.
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  switch (iconId) {
    case 25437:  // OK
      p.setPen(QPen(QColor(0, 140, 0), 2.5));
      p.drawPolyline(QPolygon({QPoint(3, 8), QPoint(7, 12), QPoint(13, 3)}));
      break;
    case 25403:  // Cancel
      p.setPen(QPen(QColor(200, 0, 0), 2.5));
      p.drawLine(4, 4, 12, 12);
      p.drawLine(12, 4, 4, 12);
      break;
    case 25511:  // Reset
      p.setPen(QPen(QColor(0, 0, 160), 2));
      // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. This
      // one starts at the top (90) and sweeps 270 degrees round to the right; the two lines from
      // (8, 3) add the arrowhead at its start.
      p.drawArc(QRect(3, 3, 10, 10), 90 * 16, 270 * 16);
      p.drawLine(8, 3, 11, 1);
      p.drawLine(8, 3, 11, 6);
      break;
    default:
      return QIcon();
  }
  // Painting must end before the pixmap is handed to the icon.
  p.end();
  return QIcon(pm);
}

CMyButton::CMyButton(QWidget* parent, int id) : QPushButton(parent) {
  if (id) SetControlId(this, id);
}

void CMyButton::SetIcon() {
  // A zero string id or an empty loaded string keeps the present caption.
  if (m_stringId) {
    const std::string caption = controls::LoadControlsString(static_cast<uint32_t>(m_stringId));
    if (!caption.empty()) setText(ToQString(caption));
  }
  const QIcon icon = ControlsIcon(m_iconId);
  if (!icon.isNull()) setIcon(icon);
}

COk::COk(QWidget* parent) : CMyButton(parent, 1) {
  SetResources(25437, controls::IDS_OK);
  setText(ToQString(controls::LoadControlsString(controls::IDS_OK)));
}

CCancel::CCancel(QWidget* parent) : CMyButton(parent, 2) {
  SetResources(25403, controls::IDS_CANCEL);
  setText(ToQString(controls::LoadControlsString(controls::IDS_CANCEL)));
}

// ---------------------------------------------------------------------------

uint32_t CColourSelect::Message() {
  // The number is assigned at run time and kept by the static, so registration happens only on the
  // first call.
  static const uint32_t msg =
      RegisterWindowMessage("UM_COLOUR_SELECT-{5998EEFA-A169-4B72-8DF6-D60806A9D1DA}");
  return msg;
}

CColourSelect::CColourSelect(QWidget* parent, int id) : QPushButton(parent), m_id(id) {
  if (id) SetControlId(this, id);
  setMinimumWidth(48);
  connect(this, &QPushButton::clicked, this, [this] { Choose(); });
  Paint();
}

void CColourSelect::SetColour(COLORREF colour) {
  // Drops the top byte, leaving blue, green and red: 0xFF0000FF becomes 0x0000FF, pure red.
  m_colour = colour & 0xFFFFFF;
  Paint();
}

void CColourSelect::Paint() {
  QPixmap pm(32, 12);
  pm.fill(QColor(GetRValue(m_colour), GetGValue(m_colour), GetBValue(m_colour)));
  QPainter p(&pm);
  p.setPen(Qt::black);
  // A one-pixel outline covers one pixel more than the given size, so 31 x 11 exactly frames the
  // 32 x 12 swatch.
  p.drawRect(0, 0, 31, 11);
  p.end();
  setIcon(QIcon(pm));
  setIconSize(pm.size());
}

bool CColourSelect::Choose() {
  const QColor chosen = QColorDialog::getColor(
      QColor(GetRValue(m_colour), GetGValue(m_colour), GetBValue(m_colour)), window());
  // An invalid colour means the dialog was cancelled: the old colour stays and nothing is posted.
  if (!chosen.isValid()) return false;
  // Must precede the post, which sends m_colour. SetColour itself posts nothing, so setting the
  // colour from code is silent.
  SetColour(RGB(chosen.red(), chosen.green(), chosen.blue()));
  if (m_notify)
    m_notify->PostMessage(Message(), static_cast<uintptr_t>(m_id), static_cast<intptr_t>(m_colour));
  return true;
}

// ---------------------------------------------------------------------------

uint32_t CNauticalSpeedPreference::Message() {
  static const uint32_t msg =
      RegisterWindowMessage("UM_SPEED_PREFERENCE-{42740089-829D-49B8-A4BB-891910D61B1B}");
  return msg;
}

CNauticalSpeedPreference::CNauticalSpeedPreference(QWidget* parent, int id)
    : QWidget(parent), m_id(id) {
  if (id) SetControlId(this, id);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const char* names[3] = {"Kts", "MPH", "KPH"};
  for (int i = 0; i < 3; ++i) {
    m_buttons[i] = new QRadioButton(names[i], this);
    m_buttons[i]->setObjectName(QString("unit%1").arg(i));
    layout->addWidget(m_buttons[i]);
    // Radio buttons with the same parent exclude each other, so a change toggles two of them;
    // testing on posts just one message, for the newly checked unit. The signal also fires for
    // changes made by SetCheck, but not when the unit is already checked.
    connect(m_buttons[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on && m_notify) m_notify->PostMessage(Message(), static_cast<uintptr_t>(m_id), i);
    });
  }
  // Starts with one unit checked; clicks can then move the choice but not empty it.
  m_buttons[0]->setChecked(true);
}

void CNauticalSpeedPreference::SetCheck(int unit) {
  // Out-of-range values fall back to the first unit, Kts.
  if (unit < 0 || unit > 2) unit = 0;
  m_buttons[unit]->setChecked(true);
}

int CNauticalSpeedPreference::GetCheck() const {
  for (int i = 0; i < 3; ++i)
    if (m_buttons[i]->isChecked()) return i;
  return 0;
}
