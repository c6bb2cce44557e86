#include "tide/ui/PortComboBoxes.h"

#include <QPainter>
#include <QPixmap>

#include "tide/TidalPort.h"

namespace {

// The two 9 x 9 marks side by side on white (the mask colour): a small
// hollow square for a port, a filled navy diamond for a standard port.
QPixmap MarkStrip() {
  QPixmap strip(18, 9);
  strip.fill(Qt::white);
  QPainter p(&strip);
  p.setPen(QColor(96, 96, 96));
  p.drawRect(2, 2, 4, 4);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 128));
  const QPointF diamond[4] = {{13.5, 0.5}, {17.5, 4.5}, {13.5, 8.5}, {9.5, 4.5}};
  p.drawPolygon(diamond, 4);
  return strip;
}

}  // namespace

CPortNameComboBoxEx::CPortNameComboBoxEx(QWidget* parent, int id) : QComboBox(parent) {
  if (id) setObjectName(QString::number(id));
  setIconSize(QSize(m_flags.Width(), m_flags.Height()));
}

void CPortNameComboBoxEx::SetPorts(const std::vector<CTidalPort*>* ports) {
  if (!ports) {
    clear();
    setEnabled(false);
    return;
  }
  setEnabled(true);
  if (count() != 0) return;
  for (const CTidalPort* port : *ports)
    addItem(QIcon(m_flags.GetImage(GetPortCountryImage(port->m_country))),
            QString::fromStdString(port->m_name));
}

CPortNumberComboBoxEx::CPortNumberComboBoxEx(QWidget* parent, int id) : QComboBox(parent) {
  if (id) setObjectName(QString::number(id));
  m_marks.Create(9, 9);
  m_marks.Add(MarkStrip(), 0x00FFFFFF);
  setIconSize(QSize(9, 9));
}

void CPortNumberComboBoxEx::SetPorts(const std::vector<CTidalPort*>* ports) {
  if (!ports) {
    clear();
    setEnabled(false);
    return;
  }
  setEnabled(true);
  if (count() != 0) return;
  for (const CTidalPort* port : *ports) {
    const int mark = IsStandardPortName(port->m_name) ? 1 : 0;
    addItem(QIcon(m_marks.GetImage(mark)), QString::fromStdString(port->m_number), mark);
  }
}
